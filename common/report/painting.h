#pragma once
// Painting laid-out pages on a printer, a PDF writer or the preview.
//
//   paintPages(pages, printer);       // sets the paper, draws every page; false on failure
//   paintPage(painter, page, scale);  // one page; scale = device dots per twip
//
// Texts print in their box from its top edge, clipped at its sides, in the
// font that fonts.h gives for the face. A barcode prints as its text in its own
// font where that font is installed, otherwise as Code 39 bars filling its box
// (the "*" around the digits are the symbol's start and stop).

#include "common/report/layout.h"

class QPagedPaintDevice;
class QPainter;

namespace folium::report {

void paintPage(QPainter& painter, const Page& page, double dotsPerTwipX, double dotsPerTwipY);
// false when the device could not be painted on (a file that cannot be written).
bool paintPages(const LaidOutReport& report, QPagedPaintDevice& device);

}  // namespace folium::report
