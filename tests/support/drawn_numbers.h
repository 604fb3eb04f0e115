#pragma once

#include "reports/report_document.h"

#include <QStringList>
#include <vector>

namespace pension::testing {

// Paints `document` (as a PDF, in memory) and checks every number the drawing holds, a text of
// digits and separators: each glyph of it whole inside the rectangle the renderer gave it (a
// table's cell, a field's share of its line), all of it on one line and every character drawn.
// Returns one line for each number that is not, empty when all are; `checked` counts the numbers.
QStringList numbersOutsideTheirCells(const reports::ReportDocument &document,
                                     int *checked = nullptr);

// The texts `document` draws on each page, in the order it draws them.
std::vector<QStringList> drawnPages(const reports::ReportDocument &document);

} // namespace pension::testing
