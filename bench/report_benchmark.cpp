/*
 * Times one writing of a 50,000-row list report to a PDF in a temporary folder. The document is
 * built once, outside the timed loop, and each iteration hands it to a new ReportRenderer. The
 * loop runs exactly once, and the page count that writePdf returns is reported both as a count and
 * as a rate.
 */
#include "reports/report_renderer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace pension::reports;

namespace {

constexpr int Rows = 50000;

// A list report the size of a large register: a row number, a name, a ledger number and an amount.
ReportDocument largeList()
{
    ReportDocument document;
    document.title = QStringLiteral("لیست حقوق");
    document.organisationLines = {QStringLiteral("اداره کل بازنشستگی"),
                                  QStringLiteral("استان نمونه")};
    document.date = QStringLiteral("1397/05/12");
    document.showPageCount = true;
    ReportTable table;
    // Only the first, second and fourth columns give a format and alignment; the name column gives
    // just its title and width. The RowNumber column's cell is an empty QVariant in every row.
    table.columns = {{QStringLiteral("ردیف"), 1, CellFormat::RowNumber, Qt::AlignHCenter},
                     {QStringLiteral("شماره دفتر کل"), 2, CellFormat::Text, Qt::AlignHCenter},
                     {QStringLiteral("نام و نام خانوادگی"), 4},
                     {QStringLiteral("حقوق"), 2, CellFormat::Amount, Qt::AlignHCenter, true}};
    table.totalLabel = QStringLiteral("جمع : ");
    const QStringList names{QStringLiteral("علی محمدی"), QStringLiteral("مریم احمدی"),
                            QStringLiteral("رضا کریمی"), QStringLiteral("زهرا حسینی")};
    table.rows.reserve(Rows);
    // Names cycle every four rows and the amount grows by 137 per row: row 2 is ledger 100,002,
    // "رضا کریمی", 12,000,274. The last row is 12,000,000 + 49,999 × 137 = 18,849,863, which fits
    // the qint64 sum.
    for (int i = 0; i < Rows; ++i)
        table.rows << ReportRow{
            {QVariant(), 100000 + i, names[i % names.size()], qint64(12000000) + i * 137}};
    document.sections << table;
    return document;
}

void renderLargeList(benchmark::State &state)
{
    const ReportDocument document = largeList();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.pdf"));
    int pages = 0;
    for (auto _ : state)
        pages = ReportRenderer(document).writePdf(path);
    state.counters["pages"] = pages;
    // Against the wall clock: the pages are painted on every core.
    state.counters["pages_per_second"] =
        benchmark::Counter(double(pages) * state.iterations(), benchmark::Counter::kIsRate);
}

// Iterations(1) gives a single render, timed in seconds on the wall clock.
BENCHMARK(renderLargeList)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
