/*
 * Draws typed text straight into the view bitmap at an anchor, after copying the view right of and
 * below the anchor. Any change can then be undone by copying that back and redrawing. place saves
 * the copy and shows a "|" caret. Each character is drawn over the previous text, backspace
 * restores the copy and redraws the shorter string, and Escape restores it and stops. Whether
 * typing is under way is read from EditorState::Tool (TextTyping or TextPlace), not from the
 * tool's own members.
 */
#include "canvas/texttool.h"

#include "canvas/drawing.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

// Character 8, the form in which keyPress receives a backspace.
constexpr QChar Backspace(8);

} // namespace

TextTool::TextTool()
{
    resetFont();
}

void TextTool::setFont(const QFont &font, const QColor &colour)
{
    m_font = font;
    m_fontColour = colour;
}

void TextTool::resetFont()
{
    m_font = QFont();
    m_fontColour = Qt::black;
}

QFont TextTool::drawingFont(int zoom) const
{
    // Only zoom above 1 scales; a pixel-sized font scales in pixels, for example 12 at zoom 3
    // becomes 36, otherwise the point size scales.
    QFont f = m_font;
    if (zoom > 1) {
        if (f.pixelSize() > 0)
            f.setPixelSize(f.pixelSize() * zoom);
        else
            f.setPointSizeF(f.pointSizeF() * zoom);
    }
    // NoAntialias is added to the strategy flags the font already has.
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoAntialias));
    return f;
}

void TextTool::place(ToolContext &ctx, QPoint anchor, ColourValue penColour)
{
    m_penColour = penColour;
    m_anchor = anchor;
    // Runs from the anchor to the view's last pixel. Example: view 100x80, anchor (30, 20) gives
    // 70x60. An anchor past the edge gives a negative size, held at 0.
    const QRect area(anchor, QPoint(ctx.view.width() - 1, ctx.view.height() - 1));
    m_saveUnder =
        QImage(std::max(area.width(), 0), std::max(area.height(), 0), QImage::Format_RGB32);
    m_saveUnder.fill(0);
    drawing::copyRect(m_saveUnder, QPoint(0, 0), ctx.view, area);
    // Typing starts before the caret is drawn, so the window hands the following keys to this
    // tool.
    ctx.state.Tool = ToolKind::TextTyping;
    m_typed.clear();
    typeCharacter(ctx, QLatin1Char('|'));
}

bool TextTool::keyDown(ToolContext &ctx, int key)
{
    EditorState &state = ctx.state;
    if (!isTyping(state))
        return false;
    // Other keys also return true with no action, so while typing no key reaches the focused
    // control.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        finish(state);
    } else if (key == Qt::Key_Escape) {
        // Restored and reported before finish resets m_anchor, because textArea is computed from
        // it.
        restoreSaveUnder(ctx);
        ctx.changed(textArea(ctx));
        finish(state);
    }
    return true;
}

void TextTool::finish(EditorState &state)
{
    if (!isTyping(state))
        return;
    state.Tool = ToolKind::TextPlace;
    // The saved area and the typed text are kept; only the anchor marks that typing ended.
    m_anchor = QPoint(-1, -1);
}

bool TextTool::keyPress(ToolContext &ctx, const QString &text)
{
    if (!isTyping(ctx.state))
        return false;
    for (const QChar c : text) {
        if (c == Backspace)
            backspace(ctx);
        else if (c.category() != QChar::Other_Control)
            typeCharacter(ctx, c); // other control characters would draw as boxes
    }
    return true;
}

bool TextTool::handleKey(ToolContext &ctx, int key, const QString &text)
{
    if (!isTyping(ctx.state))
        return false;
    // Key-down runs first: after Enter or Escape, keyPress finds typing ended and draws nothing of
    // the key's text.
    keyDown(ctx, key);
    // A backspace key with empty text becomes "\b". When the text already holds it, it is not
    // added a second time.
    if (key == Qt::Key_Backspace && !text.contains(Backspace))
        keyPress(ctx, QString(Backspace));
    else
        keyPress(ctx, text);
    return true;
}

void TextTool::typeCharacter(ToolContext &ctx, QChar c)
{
    // The caret is erased by restoring the saved area before the first real character.
    if (m_typed == QLatin1String("|")) {
        // Only the caret is shown: it makes room for the first character.
        m_typed.clear();
        restoreSaveUnder(ctx);
    }
    m_typed.append(c);
    // Drawn over the old text, which is the new one's beginning.
    drawText(ctx);
    // Drawing over the old text suffices because the new string begins with it.
    ctx.changed(textArea(ctx));
}

void TextTool::backspace(ToolContext &ctx)
{
    // Chopping an empty string leaves it empty; drawText then draws nothing.
    m_typed.chop(1);
    restoreSaveUnder(ctx);
    drawText(ctx);
    ctx.changed(textArea(ctx));
}

QRect TextTool::textArea(const ToolContext &ctx) const
{
    // Example: anchor (30, 20) with a saved area of 70x60 gives QRect(30, 20, 70, 60), clipped to
    // the view.
    return QRect(m_anchor, m_saveUnder.size()).intersected(ctx.view.rect());
}

void TextTool::restoreSaveUnder(ToolContext &ctx) const
{
    // Null until the first place.
    if (m_saveUnder.isNull())
        return;
    drawing::copyRect(ctx.view, m_anchor, m_saveUnder, m_saveUnder.rect());
}

void TextTool::drawText(ToolContext &ctx) const
{
    const EditorState &state = ctx.state;
    if (m_typed.isEmpty() || ctx.view.isNull())
        return;
    // Without a background box; the colour follows the kind of document.
    const QColor colour = state.isSinglePage() ? m_fontColour : QColor(toQRgb(m_penColour));
    const QFont font = drawingFont(state.Zoom);
    QPainter painter(&ctx.view);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(colour);
    painter.setBrush(Qt::NoBrush);
    const QFontMetricsF metrics(font, &ctx.view);
    // drawText takes the baseline, so adding the ascent puts the top of the text at the anchor.
    // Example: anchor y 20, ascent 11, baseline 31.
    painter.drawText(QPointF(m_anchor.x(), m_anchor.y() + metrics.ascent()), m_typed);
}
