/*
 * A line edit beside two stacked arrow buttons, reporting the field's raw text rather than a
 * clamped number. The constructor lays them out, attaches a validator whose pattern followRange
 * rebuilds from the range, and routes the edit's keys through eventFilter. The arrow buttons and
 * the Up and Down keys both end in stepBy, which reads value(), adds the step, clamps to the range
 * and writes the result back through setText. Typed text and text set by the program are never
 * clamped; only stepping keeps to the range.
 */
#include "app/spinedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

SpinEdit::SpinEdit(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_up(new QToolButton(this)),
      m_down(new QToolButton(this)), m_digits(new QRegularExpressionValidator(this))
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_edit);
    auto *arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    // Both buttons are set up alike; auto-repeat makes a held button click again and again, and
    // NoFocus keeps the keyboard in the edit.
    for (QToolButton *button : {m_up, m_down}) {
        button->setArrowType(button == m_up ? Qt::UpArrow : Qt::DownArrow);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(14, 10);
        arrows->addWidget(button);
    }
    outer->addLayout(arrows);
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));

    m_edit->setText(QStringLiteral("0"));
    m_edit->setValidator(m_digits);
    followRange();
    // Up, Down, Return, Enter and Escape pressed in the edit reach eventFilter before the edit
    // itself handles them.
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &SpinEdit::textChanged);
    connect(m_up, &QToolButton::clicked, this, &SpinEdit::stepUp);
    connect(m_down, &QToolButton::clicked, this, &SpinEdit::stepDown);
}

QString SpinEdit::text() const
{
    return m_edit->text();
}

void SpinEdit::setText(const QString &text)
{
    // An equal text is left alone, so this call never causes a textChanged for it.
    if (text != m_edit->text())
        m_edit->setText(text);
}

int SpinEdit::value() const
{
    bool ok = false;
    const int number = m_edit->text().toInt(&ok);
    // An empty field, a lone "-" or any text toInt rejects gives the minimum: with range -5..10,
    // "-" gives -5, so the next step up shows -4.
    return ok ? number : m_minimum;
}

void SpinEdit::setValue(int value)
{
    setText(QString::number(value));
}

void SpinEdit::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // A maximum below the minimum is raised to it: setRange(10, 3) gives the range 10..10.
    m_maximum = qMax(minimum, maximum);
    followRange();
}

void SpinEdit::followRange()
{
    // Nine digits: every number typed fits an int, and the handlers hold it
    // to the range.
    m_digits->setRegularExpression(QRegularExpression(m_minimum < 0 ? QStringLiteral("-?\\d{0,9}")
                                                                    : QStringLiteral("\\d{0,9}")));
}

void SpinEdit::setAlignment(Qt::Alignment alignment)
{
    m_edit->setAlignment(alignment);
}

void SpinEdit::stepUp()
{
    stepBy(1);
}

void SpinEdit::stepDown()
{
    stepBy(-1);
}

void SpinEdit::stepBy(int steps)
{
    if (!isEnabled())
        return;
    // The step is added before clamping: with range 0..100 and the text "250", a step up gives
    // 251, which is clamped to 100.
    setValue(qBound(m_minimum, value() + steps, m_maximum));
}

bool SpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            // Returning true keeps the arrow key away from the edit's own handling.
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // These keys are consumed as well, so the edit never receives them and only
            // editingDone reports them.
            emit editingDone();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
