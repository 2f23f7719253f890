#pragma once
// A spin edit that keeps the raw text the user typed: a line edit with up and
// down arrow buttons. Handlers read text() to decide what a partial entry
// such as "-" or "1a2" means; value() is the text's number, or the minimum
// when the text is no number.

#include <QWidget>

class QLineEdit;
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stepBy(int steps);

    QLineEdit *m_edit;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_minimum = 0;
    int m_maximum = 100;
};
