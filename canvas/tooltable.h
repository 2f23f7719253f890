#pragma once
// The drawing tools as one table: for each its kind, the name of its button
// (and of the button's image), its key, its cursor over the view and its
// hint. The window builds its tool buttons, their keys and the view's cursor
// from these rows.

#include "canvas/editorstate.h"

#include <Qt>

#include <span>

struct ToolRow
{
    ToolKind kind;
    const char *button; // object name of the button
    Qt::Key key;
    const char *cursor;    // cursor resource; empty: the stock shape
    Qt::CursorShape shape; // used when there is no cursor resource
    const char *hint;      // German; translated in the context "TSTIMain"
};

// The rows in the order of the tool bar.
std::span<const ToolRow> toolTable();
// The row of a tool (text typing shares the text tool's); nullptr for none.
const ToolRow *toolRow(ToolKind kind);
