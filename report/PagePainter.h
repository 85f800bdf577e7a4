#pragma once

#include "report/ReportLayout.h"

class QPainter;

namespace report {

// Makes the report fonts known to the font database: Arial and Tahoma, or their metric twins.
void ensureReportFonts();

// Paints one laid-out page with the painter's origin at the page's top-left corner; `dotsPerMm` is the
// device's resolution. Items listed in `marked` get a highlight (search hits of the preview).
void paintPage(QPainter& painter, const Page& page, double dotsPerMm, const std::vector<const PageItem*>& marked = {});

} // namespace report
