#pragma once
// The two chosen colours as the usual pair of overlapping squares under the
// palette bar: the foreground in front at the top left, the background behind
// it at the bottom right. A click on them asks for the two to be exchanged.

#include "colour/paletteselection.h"

#include <QWidget>
#include <functional>

class StiHeader;

class ColourSwatches : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SwatchSize = 22;
    // How far the background square stands out from under the foreground.
    static constexpr int Overlap = 12;

    // Reads the chosen entries of selection in the palette of header; shows
    // empty frames while documentOpen returns false. All must outlive it.
    ColourSwatches(const PaletteSelection &selection, const StiHeader &header,
                   std::function<bool()> documentOpen, QWidget *parent = nullptr);

    // Where the squares stand, in the widget's coordinates.
    static QRect foregroundRect();
    static QRect backgroundRect();

signals:
    void swapRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const PaletteSelection &m_selection;
    const StiHeader &m_header;
    std::function<bool()> m_documentOpen;
};
