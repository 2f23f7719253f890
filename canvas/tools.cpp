#include "canvas/tools.h"

#include "canvas/tooltable.h"
#include "canvas/wholecells.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Room around a shape's box in the rubber band's saved area, in view pixels:
// enough for a pen 20 pixels wide.
constexpr int BandMargin = 10;

constexpr QPoint NoAnchor(-1, -1);

bool anchorSet(QPoint anchor)
{
    return anchor.x() != -1;
}

QRect lineBounds(QPoint a, QPoint b, int width)
{
    const int m = std::max(width, 1);
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
        .adjusted(-m, -m, m, m);
}

// One event of a tool (press, move, release, spray tick, key): collects what
// it repaints and at its end, when the context asks for it, makes the cells
// of that area whole in the colours the commit keeps.
class ToolEvent
{
public:
    explicit ToolEvent(ToolContext &ctx) : m_ctx(ctx) { ctx.touched = QRect(); }
    ~ToolEvent()
    {
        if (m_ctx.keptColour && !m_ctx.touched.isEmpty()) {
            m_ctx.keptColour->follow(m_ctx.state.Document.Header);
            // Whole cells reach past the drawn pixels; the repaint follows.
            const QRect cells =
                MakeCellsWhole(m_ctx.view, m_ctx.state.Zoom, m_ctx.touched, *m_ctx.keptColour);
            if (m_ctx.viewChanged && !cells.isEmpty())
                m_ctx.viewChanged(cells);
        }
        m_ctx.touched = QRect();
    }
    ToolEvent(const ToolEvent &) = delete;
    ToolEvent &operator=(const ToolEvent &) = delete;

private:
    ToolContext &m_ctx;
};

} // namespace

ToolCursor cursorForTool(ToolKind tool)
{
    const ToolRow *row = toolRow(tool);
    if (!row)
        return {QString(), Qt::ArrowCursor};
    return {QLatin1String(row->cursor), row->shape};
}

int tipSizeFromCaption(const QString &caption)
{
    QString digits;
    for (const QChar c : caption)
        if (c.isDigit())
            digits.append(c);
    bool ok = false;
    const int size = digits.toInt(&ok);
    return ok && size >= 1 && size <= 5 ? size : 0;
}

QPoint snapToCell(QPoint p, int zoom)
{
    // Division truncates toward zero, also left of and above the view.
    return QPoint(p.x() / zoom * zoom + zoom / 2, p.y() / zoom * zoom + zoom / 2);
}

void ToolController::viewReplaced()
{
    m_canvas = drawing::CanvasState();
    m_text.resetFont();
}

void ToolController::endStroke(EditorState &state)
{
    m_text.finish(state);
    m_stroke.active = false;
}

bool ToolController::sprayTick(ToolContext &ctx)
{
    if (!m_stroke.active)
        return false;
    const ToolEvent event(ctx);
    m_airbrush.tick(ctx, m_stroke.point);
    return true;
}

bool ToolController::handleKey(ToolContext &ctx, int key, const QString &text)
{
    const ToolEvent event(ctx);
    return m_text.handleKey(ctx, key, text);
}

void ToolController::eraseAt(ToolContext &ctx, QPoint p)
{
    const int e = 4 * ctx.state.Zoom * ctx.state.TipSize;
    const QRect square(p.x() - e, p.y() - e, 2 * e, 2 * e);
    if (!m_canvas.brush.hollow)
        drawing::fillRect(ctx.view, square, m_canvas.brush.colour);
    ctx.changed(square.intersected(ctx.view.rect()));
}

void ToolController::press(ToolContext &ctx, Qt::MouseButton button, QPoint position)
{
    const ToolEvent event(ctx);
    EditorState &state = ctx.state;
    if (!state.documentOpen())
        return;
    const QPoint p = snapToCell(position, state.Zoom);

    // The right button swaps the roles of the two colours.
    if (button == Qt::RightButton) {
        m_canvas.pen.colour = state.BackColor;
        m_canvas.setBrushColour(state.ForeColor);
    } else {
        m_canvas.pen.colour = state.ForeColor;
        m_canvas.setBrushColour(state.BackColor);
    }
    m_stroke.anchor = NoAnchor;
    m_canvas.pen.width = state.TipSize * state.Zoom;

    // The selection tool works in the editor, which never hands it here.
    if (state.Tool == ToolKind::Select)
        return;
    if (state.Tool != ToolKind::None && state.Tool != ToolKind::Pick && ctx.pushUndo)
        ctx.pushUndo(); // before anything is drawn

    switch (state.Tool) {
    case ToolKind::None:
    case ToolKind::Pick: // the window takes its clicks before they get here
    case ToolKind::Select:
        break;
    case ToolKind::Eraser:
        m_canvas.setBrushColour(ctx.transparentColour);
        eraseAt(ctx, p);
        m_stroke.active = true;
        break;
    case ToolKind::Fill:
        drawing::floodFill(ctx.view, p, m_canvas.brush.colour);
        ctx.changed(ctx.view.rect());
        break;
    case ToolKind::Pen:
        m_canvas.moveTo(p);
        m_stroke.active = true;
        break;
    case ToolKind::Airbrush:
        if (ctx.startSpray)
            ctx.startSpray();
        m_stroke.point = p;
        m_stroke.active = true;
        break;
    case ToolKind::TextPlace:
        m_text.place(ctx, p, m_canvas.pen.colour);
        break;
    case ToolKind::TextTyping:
        // Ends the text as drawn; this press places no new one.
        m_text.finish(state);
        break;
    case ToolKind::Line:
    case ToolKind::Box:
    case ToolKind::Ellipse:
        m_stroke.anchor = p;
        m_stroke.saveUnder = QImage();
        m_stroke.active = true;
        break;
    }
    state.ViewDirty = true;
}

void ToolController::move(ToolContext &ctx, QPoint position)
{
    const ToolEvent event(ctx);
    EditorState &state = ctx.state;
    if (!m_stroke.active)
        return;
    const QPoint p = snapToCell(position, state.Zoom);
    if (anchorSet(m_stroke.anchor))
        rubberBand(ctx, p);

    switch (state.Tool) {
    case ToolKind::Eraser:
        eraseAt(ctx, p); // squares, not joined
        break;
    case ToolKind::Pen: {
        const QPoint from = m_canvas.position;
        m_canvas.lineTo(ctx.view, p);
        ctx.changed(lineBounds(from, p, m_canvas.pen.width).intersected(ctx.view.rect()));
        break;
    }
    case ToolKind::Airbrush:
        m_stroke.point = p;
        break;
    case ToolKind::Line:
    case ToolKind::Box:
    case ToolKind::Ellipse:
        if (anchorSet(m_stroke.anchor))
            drawShape(ctx, p);
        break;
    default:
        break;
    }
}

void ToolController::release(ToolContext &ctx, Qt::MouseButton, QPoint position)
{
    const ToolEvent event(ctx);
    if (m_stroke.active) {
        switch (ctx.state.Tool) {
        case ToolKind::Pen: {
            // To the point where the button came up, not to its cell centre.
            const QPoint from = m_canvas.position;
            m_canvas.lineTo(ctx.view, position);
            ctx.changed(
                lineBounds(from, position, m_canvas.pen.width).intersected(ctx.view.rect()));
            break;
        }
        case ToolKind::Line:
        case ToolKind::Box:
        case ToolKind::Ellipse:
            m_stroke.anchor = NoAnchor; // the last preview stays
            break;
        default:
            break;
        }
    }
    m_stroke.active = false;
}

void ToolController::rubberBand(ToolContext &ctx, QPoint p)
{
    const QPoint a = m_stroke.anchor;
    QImage &saveUnder = m_stroke.saveUnder;
    QRect touched;
    // Put back what the previous preview covered.
    if (saveUnder.width() > 0) {
        const QPoint corner(std::min(m_stroke.point.x(), a.x() - BandMargin),
                            std::min(m_stroke.point.y(), a.y() - BandMargin));
        drawing::copyRect(ctx.view, corner, saveUnder, saveUnder.rect());
        touched = QRect(corner, saveUnder.size());
    }
    // Save the area the new preview will cover.
    const QRect area(std::min(a.x(), p.x()) - BandMargin, std::min(a.y(), p.y()) - BandMargin,
                     std::abs(p.x() - a.x()) + 2 * BandMargin,
                     std::abs(p.y() - a.y()) + 2 * BandMargin);
    saveUnder = QImage(area.size(), QImage::Format_RGB32);
    saveUnder.fill(0);
    drawing::copyRect(saveUnder, QPoint(0, 0), ctx.view, area);
    m_stroke.point = p - QPoint(BandMargin, BandMargin);
    ctx.changed(touched.united(area).intersected(ctx.view.rect()));
}

void ToolController::drawShape(ToolContext &ctx, QPoint p)
{
    const EditorState &state = ctx.state;
    const QPoint a = m_stroke.anchor;
    const int left = std::min(a.x(), p.x());
    const int top = std::min(a.y(), p.y());
    const int right = std::max(a.x(), p.x());
    const int bottom = std::max(a.y(), p.y());
    switch (state.Tool) {
    case ToolKind::Line:
        m_canvas.moveTo(a);
        m_canvas.lineTo(ctx.view, p);
        break;
    case ToolKind::Box:
        if (state.Fill == FillMode::NoBorder)
            m_canvas.pen.colour = m_canvas.brush.colour;
        // A hollow brush stays until the next press chooses a colour again.
        if (state.Fill == FillMode::Empty)
            m_canvas.brush.hollow = true;
        drawing::drawRectangle(ctx.view, left, top, right, bottom, m_canvas.pen, m_canvas.brush);
        break;
    case ToolKind::Ellipse:
        if (state.Fill == FillMode::NoBorder)
            m_canvas.pen.colour = m_canvas.brush.colour;
        else if (state.Fill == FillMode::Empty)
            m_canvas.brush.hollow = true;
        drawing::drawEllipse(ctx.view, left, top, right, bottom, m_canvas.pen, m_canvas.brush);
        m_canvas.brush.hollow = false;
        break;
    default:
        break;
    }
}
