// Moving an office in: 50,000 retirees, 5,000 movazafin cases, their dependants and heirs, and a
// year of salary lists (about 700,000 rows), exported to CSV as the old server's tools write it
// and imported into a fresh SQLite database: the check pass and the write pass together.

#include "cli/demo_data.h"
#include "data/year_setup.h"
#include "import/csv_folder.h"
#include "import/database_import.h"
#include "payroll/salary_list_builder.h"
#include "support/csv_export.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace pension;
using namespace Qt::Literals::StringLiterals;

const QString kYear = u"1397"_s;
constexpr int kRetirees = 50000;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The exported folder, written once.
QString exportedFolder()
{
    static const QString csv = [] {
        auto source = data::Database::open(u"sqlite:"_s + folder().filePath(u"old.sqlite"_s),
                                           data::Database::IfMissing::Create);
        data::initialiseDatabase(*source, kYear);
        cli::DemoDataGenerator(*source, kYear, 1).generate(kRetirees, kRetirees / 10);
        for (int month = 1; month <= 12; ++month)
            payroll::SalaryListBuilder(
                *source, {payroll::SalaryMonth::parse(QString::number(month), kYear), kYear,
                          std::nullopt, true})
                .build();
        const QString path = folder().filePath(u"csv"_s);
        QDir().mkpath(path);
        testing::exportCsv(*source, path, {kYear});
        return path;
    }();
    return csv;
}

void BM_ImportFromCsv(benchmark::State &state)
{
    const QString csv = exportedFolder();
    import::ImportReport report;
    int run = 0;
    for (auto _ : state) {
        auto target = data::Database::open(
            u"sqlite:"_s + folder().filePath(u"new-%1.sqlite"_s.arg(++run)),
            data::Database::IfMissing::Create);
        data::initialiseDatabase(*target, kYear);
        import::CsvFolder source(csv);
        report = import::importDatabase(source, *target, {});
    }
    qint64 rows = 0;
    for (const import::TableCount &table : report.tables)
        rows += table.written;
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ImportFromCsv)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
