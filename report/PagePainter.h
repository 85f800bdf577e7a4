#pragma once

#include "report/ReportLayout.h"

class QPainter;

namespace report {

// Makes the report fonts known to the font database: Arial and Tahoma, or their metric twins.
void ensureReportFonts();

class TextRuns;

// Paints one laid-out page with the painter's origin at the page's top-left corner; `dotsPerMm` is the
// device's resolution. Items listed in `marked` get a highlight (search hits of the preview). With `runs`,
// texts are drawn from the layouts it keeps across the pages of one document.
void paintPage(QPainter& painter, const Page& page, double dotsPerMm, const std::vector<const PageItem*>& marked = {},
               TextRuns* runs = nullptr);

} // namespace report
