#pragma once
// The drawing tools behind one small interface: press, move and release in
// view pixels on a ToolContext. Owns the canvas settings of the view bitmap
// (pen, brush, current position), the airbrush and the text tool.

#include "canvas/airbrush.h"
#include "canvas/drawing.h"
#include "canvas/texttool.h"
#include "canvas/toolcontext.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <Qt>

// The cursor of the view for a tool: a cursor resource by name, or a stock
// shape when the name is empty.
struct ToolCursor
{
    QString resource;
    Qt::CursorShape shape = Qt::ArrowCursor;
};
ToolCursor cursorForTool(ToolKind tool);

// The tip-size menu (MI5Click): "x1".."x5" give 1..5; anything else 0.
int tipSizeFromCaption(const QString &caption);

// A view position moved to the centre of its Zoom x Zoom cell.
QPoint snapToCell(QPoint p, int zoom);

class ToolController
{
public:
    // The mouse on the view: press, move, release.
    void press(ToolContext &ctx, Qt::MouseButton button, QPoint position);
    void move(ToolContext &ctx, QPoint position);
    void release(ToolContext &ctx, Qt::MouseButton button, QPoint position);

    // One step of the airbrush's timer; false means stop the timer.
    bool sprayTick(ToolContext &ctx);

    // A key for the text tool; true when the text took the key (it takes
    // every key while typing).
    bool handleKey(ToolContext &ctx, int key, const QString &text);
    static bool isTyping(const EditorState &state) { return TextTool::isTyping(state); }

    // The view bitmap was replaced (rebuild, zoom change, commit): its canvas
    // starts again from the defaults, and so does the text font.
    void viewReplaced();
    // Ends a stroke and any text being typed, leaving the view as drawn.
    void endStroke(EditorState &state);
    // Whether a press started a stroke that moves and the release end.
    bool strokeActive() const { return m_stroke.active; }

    TextTool &text() { return m_text; }
    const TextTool &text() const { return m_text; }

private:
    void rubberBand(ToolContext &ctx, QPoint p);
    void drawShape(ToolContext &ctx, QPoint p);
    void eraseAt(ToolContext &ctx, QPoint p);

    // The present stroke: the press point of a shape (none: -1, -1), the view
    // under its last preview and where that lies, or the airbrush centre.
    struct Stroke
    {
        bool active = false;
        QPoint anchor{-1, -1};
        QPoint point{0, 0};
        QImage saveUnder;
    };

    Stroke m_stroke;
    drawing::CanvasState m_canvas;
    Airbrush m_airbrush;
    TextTool m_text;
};
