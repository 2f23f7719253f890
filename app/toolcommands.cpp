// Drawing tools, tip size, airbrush and text: selection and mouse protocol.

#include "app/tstimain.h"
#include "canvas/viewimage.h"

#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

void TSTIMain::TBErazorClick()
{
    State.Tool = ToolKind::Eraser;
    I1->setCursor(ToolCursor(CrEra));
}

void TSTIMain::TBFillClick()
{
    State.Tool = ToolKind::Fill;
    I1->setCursor(ToolCursor(CrFill));
}

void TSTIMain::TBPenClick()
{
    State.Tool = ToolKind::Pen;
    I1->setCursor(ToolCursor(CrPen));
}

void TSTIMain::TBTextClick()
{
    State.Tool = ToolKind::TextPlace;
    I1->setCursor(Qt::IBeamCursor);
}

void TSTIMain::TPAirBrushClick()
{
    State.Tool = ToolKind::Airbrush;
    I1->setCursor(ToolCursor(CrAir));
}

void TSTIMain::TBLineClick()
{
    State.Tool = ToolKind::Line;
    I1->setCursor(Qt::CrossCursor);
}

void TSTIMain::TBBoxesClick()
{
    State.Tool = ToolKind::Box;
    I1->setCursor(Qt::CrossCursor);
}

void TSTIMain::TBElipsesClick()
{
    State.Tool = ToolKind::Ellipse;
    I1->setCursor(Qt::CrossCursor);
}

void TSTIMain::FillModeClick()
{
    State.Fill = TBNoBorder->isChecked()     ? FillMode::NoBorder
                 : TBFillBorder->isChecked() ? FillMode::FillBorder
                                             : FillMode::Empty;
}

void TSTIMain::MI5Click(QAction *entry)
{
    const int size = entry->text().mid(1).toInt(); // "x1" .. "x5"
    if (size < 1 || size > 5)
        return;
    State.TipSize = size;
    if (!entry->icon().isNull()) {
        TBLineMen->setIcon(entry->icon());
        TBLineMen->setText(QString());
    }
}

void TSTIMain::TBTextMouseUp(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    // TODO: font dialog for the text tool.
}

void TSTIMain::I1MouseDown(Qt::MouseButton button, const QPoint &position)
{
    if (!State.documentOpen())
        return;
    Q_UNUSED(button);
    Q_UNUSED(position);
    // TODO: the tools' press actions.
}

void TSTIMain::I1MouseMove(const QPoint &position)
{
    if (!State.StrokeActive)
        return;
    Q_UNUSED(position);
    // TODO: the tools' move actions.
}

void TSTIMain::I1MouseUp(Qt::MouseButton button, const QPoint &position)
{
    Q_UNUSED(button);
    Q_UNUSED(position);
    // TODO: the tools' release actions.
    State.StrokeActive = false;
}

void TSTIMain::P1MouseMove(const QPoint &position)
{
    I1MouseMove(position - SB1->pos());
}

void TSTIMain::P1MouseUp(Qt::MouseButton button, const QPoint &position)
{
    I1MouseUp(button, position - SB1->pos());
}

void TSTIMain::FormKeyDown(int key)
{
    if (State.Tool != ToolKind::TextTyping)
        return;
    Q_UNUSED(key);
    // TODO: Enter ends the text, Escape removes it.
}

void TSTIMain::FormKeyPress(QChar character)
{
    if (State.Tool != ToolKind::TextTyping)
        return;
    Q_UNUSED(character);
    // TODO: type the character.
}

void TSTIMain::TSprayTimer()
{
    // TODO: one spray step; stops itself once the stroke has ended.
    if (!State.StrokeActive)
        TSpray->stop();
}
