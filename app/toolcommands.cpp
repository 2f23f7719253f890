// Drawing tools, tip size, airbrush and text: selection and mouse protocol.
// The tools themselves live behind ToolController; these handlers choose the
// tool, build the context of each event and hand the event on.

#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "canvas/viewimage.h"
#include "colour/tfcolselect.h"
#include "resources/resources.h"

#include <QAction>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

QCursor TSTIMain::ViewCursor() const
{
    const ::ToolCursor cursor = cursorForTool(State.Tool);
    if (cursor.resource.isEmpty())
        return QCursor(cursor.shape);
    int slot = CrPen;
    if (cursor.resource == QLatin1String("CRERA"))
        slot = CrEra;
    else if (cursor.resource == QLatin1String("CRFILL"))
        slot = CrFill;
    else if (cursor.resource == QLatin1String("CRAIR"))
        slot = CrAir;
    return ToolCursor(slot);
}

namespace {

// The tool and its cursor over the view; nothing else changes (a text being
// typed stays as drawn when another tool takes over).
void chooseTool(TSTIMain &window, ToolKind tool)
{
    window.State.Tool = tool;
    window.I1->setCursor(window.ViewCursor());
}

} // namespace

void TSTIMain::TBErazorClick()
{
    chooseTool(*this, ToolKind::Eraser);
}

void TSTIMain::TBFillClick()
{
    chooseTool(*this, ToolKind::Fill);
}

void TSTIMain::TBPenClick()
{
    chooseTool(*this, ToolKind::Pen);
}

void TSTIMain::TBTextClick()
{
    chooseTool(*this, ToolKind::TextPlace);
}

void TSTIMain::TPAirBrushClick()
{
    chooseTool(*this, ToolKind::Airbrush);
}

void TSTIMain::TBLineClick()
{
    chooseTool(*this, ToolKind::Line);
}

void TSTIMain::TBBoxesClick()
{
    chooseTool(*this, ToolKind::Box);
}

void TSTIMain::TBElipsesClick()
{
    chooseTool(*this, ToolKind::Ellipse);
}

void TSTIMain::FillModeClick()
{
    State.Fill = TBNoBorder->isChecked()     ? FillMode::NoBorder
                 : TBFillBorder->isChecked() ? FillMode::FillBorder
                                             : FillMode::Empty;
}

void TSTIMain::MI5Click(QAction *entry)
{
    const int size = entry ? tipSizeFromCaption(entry->text()) : 0;
    if (size == 0)
        return;
    State.TipSize = size;
    const QIcon picture = varneloIcon(QStringLiteral("tip%1").arg(size));
    if (!picture.isNull()) {
        TBLineMen->setIcon(picture);
        TBLineMen->setText(QString());
    } else {
        TBLineMen->setText(entry->text());
    }
}

// The right button chooses the text font; it does not select the tool. The
// platform's font dialog offers no colour, so in a single page, whose text
// keeps the font's own colour, the colour picker asks for it next.
void TSTIMain::TBTextMouseUp(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    TextTool &text = Tools.text();
    const std::optional<QFont> chosen = Modal().font(this, text.font());
    if (!chosen)
        return;
    QColor colour = text.fontColour();
    if (State.documentOpen() && State.isSinglePage()) {
        FColSelect->ChosenColor = fromQRgb(colour.rgb());
        Modal().exec(*FColSelect);
        colour = QColor(toQRgb(FColSelect->ChosenColor));
    }
    text.setFont(*chosen, colour);
}

void TSTIMain::I1MouseDown(Qt::MouseButton button, const QPoint &position)
{
    if (!State.documentOpen() || PickFromView(button, position))
        return;
    ToolContext ctx = toolContext();
    Tools.press(ctx, button, position);
}

void TSTIMain::I1MouseMove(const QPoint &position)
{
    if (!State.StrokeActive)
        return;
    ToolContext ctx = toolContext();
    Tools.move(ctx, position);
}

void TSTIMain::I1MouseUp(Qt::MouseButton button, const QPoint &position)
{
    if (!State.documentOpen()) {
        State.StrokeActive = false;
        return;
    }
    ToolContext ctx = toolContext();
    Tools.release(ctx, button, position);
}

// The window sees every key first. While text is being typed the key belongs
// to the text alone (true: the key is taken); otherwise it passes on.
bool TSTIMain::FormKeyDown(int key, const QString &text)
{
    if (!ToolController::isTyping(State))
        return false;
    ToolContext ctx = toolContext();
    Tools.handleKey(ctx, key, text);
    return true;
}

void TSTIMain::TSprayTimer()
{
    ToolContext ctx = toolContext();
    if (!Tools.sprayTick(ctx))
        TSpray->stop();
}
