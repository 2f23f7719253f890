/*
 * Keeps one constant array of tool rows in tool-bar order. It hands the rows out whole, or finds
 * one row by tool kind.
 */
#include "canvas/tooltable.h"

#include <QCoreApplication>

#include <array>

namespace {

// QT_TRANSLATE_NOOP only marks each hint for translation extraction and leaves the German text as
// the stored value. An empty cursor name sends the view to the row's stock shape instead.
constexpr std::array<ToolRow, 10> Rows{{
    {ToolKind::Eraser, "TBErazor", Qt::Key_E, "CRERA", Qt::ArrowCursor,
     QT_TRANSLATE_NOOP("TSTIMain", "Radiergummi")},
    {ToolKind::Fill, "TBFill", Qt::Key_G, "CRFILL", Qt::ArrowCursor,
     QT_TRANSLATE_NOOP("TSTIMain", "füllen ([Umschalt+Klick]: die Farbe im ganzen Bild ersetzen)")},
    {ToolKind::Pen, "TBPen", Qt::Key_B, "CRPEN", Qt::ArrowCursor,
     QT_TRANSLATE_NOOP("TSTIMain", "Stift")},
    {ToolKind::TextPlace, "TBText", Qt::Key_T, "", Qt::IBeamCursor,
     QT_TRANSLATE_NOOP("TSTIMain", "Textwerkzeug ([Rechtsklick] für Textoptionen)")},
    {ToolKind::Airbrush, "TPAirBrush", Qt::Key_A, "CRAIR", Qt::ArrowCursor,
     QT_TRANSLATE_NOOP("TSTIMain", "Airbrush")},
    {ToolKind::Line, "TBLine", Qt::Key_L, "", Qt::CrossCursor,
     QT_TRANSLATE_NOOP("TSTIMain", "Linien zeichnen")},
    {ToolKind::Box, "TBBoxes", Qt::Key_R, "", Qt::CrossCursor,
     QT_TRANSLATE_NOOP("TSTIMain", "Boxen zeichnen")},
    {ToolKind::Ellipse, "TBElipses", Qt::Key_O, "", Qt::CrossCursor,
     QT_TRANSLATE_NOOP("TSTIMain", "Elipsen und Kreise zeichnen")},
    {ToolKind::Pick, "TBPick", Qt::Key_I, "", Qt::CrossCursor,
     QT_TRANSLATE_NOOP("TSTIMain", "Farbe aus dem Bild aufnehmen")},
    {ToolKind::Select, "TBSelect", Qt::Key_M, "", Qt::CrossCursor,
     QT_TRANSLATE_NOOP("TSTIMain", "Auswahl")},
}};

} // namespace

std::span<const ToolRow> toolTable()
{
    return Rows;
}

const ToolRow *toolRow(ToolKind kind)
{
    // Typing text has no row of its own, so it shares the text-placing row, with its button, key
    // and I-beam cursor.
    if (kind == ToolKind::TextTyping)
        kind = ToolKind::TextPlace;
    // A linear search over the ten rows; any kind without a row gets nullptr.
    for (const ToolRow &row : Rows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}
