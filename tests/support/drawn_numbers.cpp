#include "support/drawn_numbers.h"

#include "reports/report_renderer.h"

#include <QBuffer>
#include <QPdfWriter>

namespace pension::testing {

namespace {

constexpr double Tolerance = 0.5; // pixels of the 600 dpi drawing: rounding, not ink

bool isNumber(const QString &text)
{
    bool digits = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digits = true;
        else if (!QStringView(u"\u066C\u066B,./-").contains(c))
            return false;
    }
    return digits;
}

QString described(const reports::ReportRenderer::DrawnText &drawn, const QString &fault)
{
    const QRectF &cell = drawn.cell;
    return QStringLiteral("page %1: %2 %3 (cell %4,%5 %6×%7)")
        .arg(drawn.page)
        .arg(drawn.text, fault)
        .arg(cell.left())
        .arg(cell.top())
        .arg(cell.width())
        .arg(cell.height());
}

std::vector<reports::ReportRenderer::DrawnText> drawing(const reports::ReportDocument &document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    return reports::ReportRenderer(document).renderTraced(writer);
}

} // namespace

std::vector<QStringList> drawnPages(const reports::ReportDocument &document)
{
    std::vector<QStringList> pages;
    for (const auto &drawn : drawing(document)) {
        pages.resize(std::max<size_t>(pages.size(), size_t(drawn.page)));
        pages[size_t(drawn.page - 1)] << drawn.text;
    }
    return pages;
}

QStringList numbersOutsideTheirCells(const reports::ReportDocument &document, int *checked)
{
    QStringList faults;
    int numbers = 0;
    for (const auto &drawn : drawing(document)) {
        if (!isNumber(drawn.text))
            continue;
        ++numbers;
        const QRectF inside = drawn.cell.adjusted(-Tolerance, -Tolerance, Tolerance, Tolerance);
        if (drawn.lines != 1)
            faults << described(drawn, QStringLiteral("on %1 lines").arg(drawn.lines));
        if (drawn.glyphBoxes.size() != drawn.text.size())
            faults << described(
                drawn, QStringLiteral("drawn with %1 glyphs").arg(drawn.glyphBoxes.size()));
        for (const QRectF &glyph : drawn.glyphBoxes) {
            if (!inside.contains(glyph)) {
                faults << described(drawn, QStringLiteral("has a glyph at %1,%2 %3×%4")
                                               .arg(glyph.left())
                                               .arg(glyph.top())
                                               .arg(glyph.width())
                                               .arg(glyph.height()));
                break;
            }
        }
    }
    if (checked)
        *checked = numbers;
    return faults;
}

} // namespace pension::testing
