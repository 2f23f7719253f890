// Drawing tools, tip size, airbrush and text: selection and mouse protocol.
// The tools themselves work in the editor; these handlers choose the tool
// and hand each event on.

#include "app/tstimain.h"
#include "canvas/viewimage.h"
#include "colour/tfcolselect.h"
#include "resources/resources.h"

#include <QAction>
#include <QGuiApplication>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

QCursor TSTIMain::ViewCursor() const
{
    const ::ToolCursor cursor = cursorForTool(Edit.State.Tool);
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

// The tool and its cursor over the view.
void TSTIMain::chooseTool(ToolKind tool)
{
    Edit.chooseTool(tool);
    I1->setCursor(ViewCursor());
}

void TSTIMain::ToolButtonClick(ToolKind tool)
{
    chooseTool(tool);
    // Putting floating pixels down changes the selection's outline.
    RefreshStatus();
}

void TSTIMain::FillModeClick()
{
    Edit.setFillMode(TBNoBorder->isChecked()     ? FillMode::NoBorder
                     : TBFillBorder->isChecked() ? FillMode::FillBorder
                                                 : FillMode::Empty);
}

void TSTIMain::MI5Click(QAction *entry)
{
    const int size = entry ? tipSizeFromCaption(entry->text()) : 0;
    if (size == 0)
        return;
    Edit.setTipSize(size);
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
    TextTool &text = Edit.Tools.text();
    const std::optional<QFont> chosen = Modal().font(this, text.font());
    if (!chosen)
        return;
    QColor colour = text.fontColour();
    if (Edit.State.documentOpen() && Edit.State.isSinglePage()) {
        FColSelect->ChosenColor = fromQRgb(colour.rgb());
        Modal().exec(*FColSelect);
        colour = QColor(toQRgb(FColSelect->ChosenColor));
    }
    text.setFont(*chosen, colour);
}

void TSTIMain::I1MouseDown(Qt::MouseButton button, const QPoint &position)
{
    // A number field that had the keyboard lets go of it.
    GiveKeysToPicture();
    if (!Edit.State.documentOpen() || PickFromView(button, position))
        return;
    // Shift with the fill tool replaces a colour everywhere, not only the
    // connected area.
    if (Edit.State.Tool == ToolKind::Fill &&
        QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)) {
        if (button == Qt::LeftButton || button == Qt::RightButton)
            RefreshFor(Edit.replaceColour(button, position));
        return;
    }
    RefreshFor(Edit.press(button, position));
}

// Moves of a painting tool need no refresh; the selection's show in the
// status bar, and its first move records the undo entry of the lift.
void TSTIMain::I1MouseMove(const QPoint &position)
{
    const EditorChanges changes = Edit.move(position);
    if (changes & (EditorChange::Selection | EditorChange::History))
        RefreshFor(changes);
}

void TSTIMain::I1MouseUp(Qt::MouseButton button, const QPoint &position)
{
    const EditorChanges changes = Edit.release(button, position);
    if (changes & (EditorChange::Selection | EditorChange::History))
        RefreshFor(changes);
}

// The window sees every key first. While text is being typed the key belongs
// to the text alone (true: the key is taken); otherwise it passes on.
bool TSTIMain::FormKeyDown(int key, const QString &text)
{
    return Edit.textKey(key, text);
}

void TSTIMain::TSprayTimer()
{
    if (!Edit.sprayTick())
        TSpray->stop();
}
