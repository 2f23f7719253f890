#pragma once
// Where a bitmap imported into a single page goes: scaled down to fit the
// page (never up), keeping its proportions, and centred.

#include <QRect>
#include <QSize>

// The target rectangle on a page of pageSize for a source of sourceSize.
// A source wider than the page is first brought to the page width, then one
// still taller than the page to the page height (each step truncates).
QRect fitToPage(QSize sourceSize, QSize pageSize);
