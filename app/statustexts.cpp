/*
 * Turns a StatusFacts snapshot into the status bar texts, reading nothing but the facts. With no
 * open document every text stays empty. The pixel, selection, selected-pictures and modified texts
 * each stay empty while their fact is absent.
 */
#include "app/statustexts.h"

#include <QCoreApplication>

namespace {

QString hexColour(QRgb colour)
{
    // Only the low 24 bits are shown, so alpha is dropped: 0xFF1A2B3C becomes "#1A2B3C", padded to
    // six digits and upper-cased.
    return QStringLiteral("#%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

StatusTexts StatusBarTexts(const StatusFacts &facts)
{
    StatusTexts texts;
    if (!facts.documentOpen)
        return texts;
    if (facts.pixel) {
        const PixelReadout &pixel = *facts.pixel;
        texts.position = QStringLiteral("x: %1, y: %2").arg(pixel.pixel.x()).arg(pixel.pixel.y());
        // A negative palette index means the pixel has no palette entry, so only the hex colour is
        // shown.
        texts.colour = pixel.paletteIndex < 0
                           ? hexColour(pixel.colour)
                           : QCoreApplication::translate("StatusBar", "Index %1  %2")
                                 .arg(pixel.paletteIndex)
                                 .arg(hexColour(pixel.colour));
    }
    // The picture index counts from 0 and the text from 1: index 2 of 10 reads "Bild 3 / 10".
    texts.picture = QCoreApplication::translate("StatusBar", "Bild %1 / %2")
                        .arg(facts.picture + 1)
                        .arg(facts.count);
    texts.zoom = QCoreApplication::translate("StatusBar", "Zoom %1:1").arg(facts.zoom);
    // The count of selected pictures appears only once two or more are selected.
    if (facts.picturesSelected > 1)
        texts.pictures = QCoreApplication::translate("StatusBar", "%1 Bilder gewählt")
                             .arg(facts.picturesSelected);
    if (!facts.selection.isEmpty())
        texts.selection = QCoreApplication::translate("StatusBar", "Auswahl %1, %2: %3 x %4")
                              .arg(facts.selection.x())
                              .arg(facts.selection.y())
                              .arg(facts.selection.width())
                              .arg(facts.selection.height());
    if (facts.modified)
        texts.modified = QCoreApplication::translate("StatusBar", "geändert");
    return texts;
}
