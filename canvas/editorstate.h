#pragma once
// The editor state that the editor owns and the tools and the window read.
// A plain struct: lower layers receive it by reference.

#include "colour/paletteselection.h"
#include "sti/colourvalue.h"
#include "sti/literalzeros.h"
#include "sti/sti.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

// Pick is the eyedropper: its clicks take colours, they do not paint.
enum class ToolKind
{
    None,
    Eraser,
    Fill,
    Pen,
    Airbrush,
    TextPlace,
    TextTyping,
    Line,
    Box,
    Ellipse,
    Pick,
    Select
};
enum class FillMode
{
    Empty,
    NoBorder,
    FillBorder
};

// A rectangle of the current picture in picture pixels, and the pixels
// lifted out of it while they float over the picture (being moved or
// pasted). The view always shows the picture with the floating pixels in
// place, so a commit at any moment writes what the user sees; putting them
// down only forgets what lifting them kept.
struct PictureSelection
{
    QRect Rect; // empty: nothing is selected
    bool Floating = false;
    QImage Pixels; // Format_RGB32 of Rect's size: the floating pixels
    QImage Under;  // Format_RGB32 of the picture's size: the picture beneath them

    bool active() const { return !Rect.isEmpty(); }
};

// The palette bar's choice (ForeColorIndex, BackColorIndex and their cached
// colours) is a base, so the bar can work on it without knowing the rest.
struct EditorState : PaletteSelection
{
    Sti Document;
    int CurrentPicture = -1; // -1: no document open
    int ShownPicture = -1;
    bool ReloadView = true;
    bool ViewDirty = false;
    // Where the view's pixels keep index 0 as opaque pixels, once a change
    // of the whole picture (mirror, turn, crop, borders, import) has moved
    // them away from the shown picture's own places; the commit hands them
    // to the picture. Empty: the picture's own places hold.
    std::optional<StiCodec::LiteralZeros> ViewPlaces;
    bool Modified = false;
    int Zoom = 1;
    // The open document's full path (a file, or LIB.slf:ENTRY), or only a
    // folder ending in a separator while it has no file of its own.
    QString FileName;
    bool OffsetRunRecorded = false;
    int DisplayOriginX = 0;
    int DisplayOriginY = 0;
    // Pixels of the transparent colour show the background (indexed documents).
    bool ShowTransparency = false;
    // Onion skin: 0 off, 1 the previous picture, 2 the previous and the next.
    int OnionMode = 0;
    // Playback: -1 backwards, 0 stopped, +1 forwards.
    int AnimDirection = 0;
    // Playback of an animation loops over the current picture's group (one
    // direction of a sprite, from its key frame up to the next) only.
    bool PlayDirectionOnly = false;

    // Tools
    ToolKind Tool = ToolKind::None;
    FillMode Fill = FillMode::Empty;
    int TipSize = 1;
    PictureSelection Selection;

    bool documentOpen() const { return CurrentPicture != -1; }
    bool isSinglePage() const { return Document.Header.TypeCode == SinglePage; }
};
