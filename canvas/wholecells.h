#pragma once
// What you see is what the commit keeps. Drawing at zoom 2 and more leaves
// cells of several colours, and the commit keeps one sample pixel per cell,
// matched to the palette. The whole-cell step paints every cell an action
// touched in that kept colour at once, so the view shows the picture the
// commit will write; the commit of the result gives the same picture.

#include <QImage>
#include <QRect>

#include <array>
#include <memory>
#include <optional>

class PaletteMatcher;
class StiHeader;

// The colour the commit keeps of a view pixel: the colour of the nearest
// palette entry in an indexed document, the pixel's own colour on a single
// page (which the commit copies as true colour).
class KeptColour
{
public:
    KeptColour();
    ~KeptColour();
    KeptColour(const KeptColour &) = delete;
    KeptColour &operator=(const KeptColour &) = delete;

    // Follows the document: cheap while its kind and palette stay as they
    // were, a new matcher when they changed.
    void follow(const StiHeader &header);

    // The kept colour of a pixel, opaque.
    QRgb operator()(QRgb pixel);
    // The palette index the commit gives a pixel; -1 on a single page.
    int indexOf(QRgb pixel);

private:
    bool m_trueColour = true;
    std::array<QRgb, 256> m_colours{}; // the palette as the view shows it
    std::unique_ptr<PaletteMatcher> m_matcher;
};

// Makes every cell of the zoom x zoom grid that meets touched (view pixels)
// one colour: the kept colour of the pixel the commit samples from it. Cells
// outside touched are left alone. Returns the area repainted (whole cells),
// empty when nothing was.
QRect MakeCellsWhole(QImage &view, int zoom, const QRect &touched, KeptColour &kept);

// The pixel the commit samples from the cell under position (view pixels);
// nullopt outside the picture.
std::optional<QRgb> CellSample(const QImage &view, int zoom, QPoint position);
