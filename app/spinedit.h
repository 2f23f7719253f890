#pragma once
// A spin edit that keeps the raw text the user typed: a line edit with up and
// down arrow buttons. Typing takes digits only, and a leading minus where the
// range goes below 0; handlers read text() to decide what a partial entry
// such as "-" means (text set by the program is taken as it is); value() is
// the text's number, or the minimum when the text is no number. Enter and
// Escape end the typing (editingDone).

#include <QWidget>

class QLineEdit;
class QRegularExpressionValidator;
class QToolButton;

class SpinEdit : public QWidget
{
    Q_OBJECT
public:
    explicit SpinEdit(QWidget *parent = nullptr);

    QString text() const;
    // Replaces the text; emits textChanged when it differs, as typing does.
    void setText(const QString &text);

    int value() const;
    // Shows value as it is; only the arrows keep to the range.
    void setValue(int value);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    void setRange(int minimum, int maximum);
    void setMinimum(int minimum) { setRange(minimum, qMax(minimum, m_maximum)); }
    void setMaximum(int maximum) { setRange(qMin(m_minimum, maximum), maximum); }

    void setAlignment(Qt::Alignment alignment);
    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

public slots:
    void stepUp();
    void stepDown();

signals:
    void textChanged(const QString &text);
    // Enter or Escape in the field: the keyboard may go back to where it was.
    void editingDone();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stepBy(int steps);
    // Digits as many as an int holds, and the minus where the range has room.
    void followRange();

    QLineEdit *m_edit;
    QToolButton *m_up;
    QToolButton *m_down;
    QRegularExpressionValidator *m_digits;
    int m_minimum = 0;
    int m_maximum = 100;
};
