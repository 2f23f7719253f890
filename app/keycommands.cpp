// Keys as pixel editors have them, the eyedropper and the colour exchange.
// Tool letters choose tools through their buttons; the letters stay with the
// text while it is typed and with a number field that has the focus.

#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "canvas/tooltable.h"
#include "canvas/viewimage.h"
#include "colour/palettebar.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QToolButton>

namespace {

// A hint that names its keys, e.g. "Stift (B)".
QString withKeys(const QString &hint, const QList<QKeySequence> &keys)
{
    QStringList names;
    for (const QKeySequence &key : keys)
        names << key.toString(QKeySequence::NativeText);
    return QStringLiteral("%1 (%2)").arg(hint, names.join(QStringLiteral(", ")));
}

} // namespace

void TSTIMain::buildKeys()
{
    const auto makeAction = [this](const QString &name, const QList<QKeySequence> &keys,
                                   auto &&handler) {
        auto *action = new QAction(this);
        action->setObjectName(name);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // A letter chooses its tool as a click on the tool's button would, and
    // only while that button can be clicked.
    const std::span<const ToolRow> tools = toolTable();
    for (std::size_t i = 0; i < tools.size(); ++i) {
        QToolButton *button = ToolButtons[qsizetype(i)]; // a plain variable: lambdas capture it
        const QList<QKeySequence> keys{QKeySequence(tools[i].key)};
        makeAction(QStringLiteral("AKey") + button->objectName(), keys, [button] {
            if (button->isEnabled())
                button->click();
        });
        button->setToolTip(withKeys(button->toolTip(), keys));
    }

    ASwapColours = makeAction(QStringLiteral("ASwapColours"), {QKeySequence(Qt::Key_X)},
                              &TSTIMain::SwapColoursClick);
    ANew = makeAction(QStringLiteral("ANew"), {QKeySequence(Qt::CTRL | Qt::Key_N)},
                      &TSTIMain::TBNewStiClick);
    ASaveAs =
        makeAction(QStringLiteral("ASaveAs"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                   [this] { TBSaveAsClick(); });
    for (const auto &[button, action] : std::initializer_list<std::pair<QToolButton *, QAction *>>{
             {TBNewSti, ANew}, {TBSaveAs, ASaveAs}, {TBUndo, AUndo}, {TBRedo, ARedo}}) {
        if (!button->toolTip().isEmpty())
            button->setToolTip(withKeys(button->toolTip(), action->shortcuts()));
    }
}

bool TSTIMain::letterKeysHeld(QEvent *event) const
{
    // While the text tool types, plain keys are characters of the text: the
    // window's letter shortcuts must not take them first.
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return ToolController::isTyping(Edit.State) && !(key->modifiers() & commands);
}

void TSTIMain::SwapColoursClick()
{
    Edit.swapColours();
    ShowChosenColours();
}

bool TSTIMain::PickFromView(Qt::MouseButton button, const QPoint &position)
{
    const bool wanted = Edit.State.Tool == ToolKind::Pick ||
                        QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
    if (!wanted)
        return false;
    if (button == Qt::LeftButton || button == Qt::RightButton) {
        if (Edit.pickColour(position, button == Qt::LeftButton))
            ShowChosenColours();
    }
    return true;
}
