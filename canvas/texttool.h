#pragma once
// The text tool: a press places the text (with a "|" caret), typed characters
// are written at the anchor in the text font, backspace redraws from the saved
// area, Enter keeps the text and Escape removes it. While text is being typed
// the keys belong to the text alone: the key methods say whether they took the
// key, so that the window keeps it from the focused control.

#include "canvas/toolcontext.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

class TextTool
{
public:
    TextTool();

    // The press of TextPlace at the snapped point: saves the view right of and
    // below it, starts typing and shows the caret. penColour is the pen colour
    // the press chose; indexed documents write the text in it.
    void place(ToolContext &ctx, QPoint anchor, ColourValue penColour);

    // Key-down: Enter keeps the text, Escape removes it. Returns true while
    // text is being typed (the key is the text's), false otherwise.
    bool keyDown(ToolContext &ctx, int key);
    // Typed characters ("\b" is backspace). Returns true while typing.
    bool keyPress(ToolContext &ctx, const QString &text);
    // Both for one key event, key-down first; returns true when the text took
    // the key. A backspace key without text counts as "\b".
    bool handleKey(ToolContext &ctx, int key, const QString &text);
    // Ends the typing, the text staying as drawn; nothing while not typing.
    void finish(EditorState &state);

    // The text being typed ("|" alone: the caret before the first key) and
    // where it stands in the view (-1, -1 while not typing).
    const QString &typedText() const { return m_typed; }
    QPoint anchor() const { return m_anchor; }

    static bool isTyping(const EditorState &state) { return state.Tool == ToolKind::TextTyping; }

    // The text font: as the font dialog chose it (QFont carries no colour, so
    // the colour comes separately). resetFont brings back the default, which
    // the window does whenever the view bitmap is replaced.
    const QFont &font() const { return m_font; }
    const QColor &fontColour() const { return m_fontColour; }
    void setFont(const QFont &font, const QColor &colour);
    void resetFont();

    // The font the text is drawn with at zoom: the height scaled, the pixels
    // left unblended so that an indexed picture gets only the text colour.
    QFont drawingFont(int zoom) const;

private:
    void typeCharacter(ToolContext &ctx, QChar c);
    void backspace(ToolContext &ctx);
    void restoreSaveUnder(ToolContext &ctx) const;
    void drawText(ToolContext &ctx) const;
    QRect textArea(const ToolContext &ctx) const;

    QFont m_font;
    QColor m_fontColour;
    ColourValue m_penColour = 0;
    QPoint m_anchor{-1, -1};
    QImage m_saveUnder; // the view right of and below the anchor
    QString m_typed;
};
