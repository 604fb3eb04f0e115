// The salary list screen's work on a month of 50,000 rows, on SQLite: opening the month (the rows
// read once, in list order), the totals, one search keystroke and final approval.

#include "data/database.h"
#include "data/record_set.h"
#include "data/year_setup.h"
#include "lists/search_filter.h"
#include "payroll/batch_writer.h"
#include "payroll/salary_list_operations.h"
#include "read_floor.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace pension;

// The working year for the seeded schema and the sal value of every row.
const QString kYear = QStringLiteral("1397");
// 50,000 rows, so kRows * 4 / 5 makes rows 1 to 40,000 list type 1 and the last 10,000 type 2.
constexpr int kRows = 50'000;

// Month 1 of 1397, its rows as a creation leaves them: 80 % retirees, then heirs.
void fillMonth(data::Database &db)
{
    // Order matters: each value passed to rows.add below goes to the column at the same position
    // here.
    const QStringList columns{QStringLiteral("mah"),          QStringLiteral("sal"),
                              QStringLiteral("noe_list"),     QStringLiteral("sh_daftar_kol"),
                              QStringLiteral("name"),         QStringLiteral("family"),
                              QStringLiteral("cod_meli"),     QStringLiteral("onvan_shahr"),
                              QStringLiteral("hoghogh"),      QStringLiteral("bime_takmili"),
                              QStringLiteral("bime_salamat"), QStringLiteral("bime_omr"),
                              QStringLiteral("kasr_vam"),     QStringLiteral("vam"),
                              QStringLiteral("kanon_1"),      QStringLiteral("aele_mandi"),
                              QStringLiteral("hagh_olad"),    QStringLiteral("vam_2"),
                              QStringLiteral("mande_ghest"),  QStringLiteral("daryafti_sazman"),
                              QStringLiteral("jam_kosor")};
    // All inserts share one transaction, committed once at the end.
    data::Transaction transaction(db);
    payroll::BatchWriter rows =
        payroll::BatchWriter::insert(db, QStringLiteral("hoghogh_mahane"), columns);
    for (qint64 i = 1; i <= kRows; ++i) {
        // For i = 40,001: list type 2, cod_meli "0000040001" (zero-padded to 10 digits) and
        // hoghogh 15,400,010.
        rows.add({QStringLiteral("1"),
                  kYear,
                  i <= kRows * 4 / 5 ? 1 : 2,
                  i,
                  QString(QStringLiteral("نام ") + QString::number(i)),
                  QStringLiteral("خانوادگی"),
                  QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')),
                  QStringLiteral("شهر"),
                  15'000'000 + i * 10,
                  250'000,
                  420'000,
                  40'000,
                  300'000,
                  300'000,
                  20'000,
                  1'200'000,
                  800'000,
                  150'000,
                  2'000'000,
                  14'450'000 + i * 10,
                  630'000});
    }
    // finish() runs while the transaction is still open, so whatever it writes is committed with
    // the rest.
    rows.finish();
    transaction.commit();
}

// Seeded on the first call only; every benchmark shares this database.
data::Database &seededDatabase()
{
    // Made before the database, so as statics are destroyed in reverse order the database is
    // closed before the folder goes.
    static QTemporaryDir folder;
    static const std::unique_ptr<data::Database> database = [] {
        auto opened = data::Database::open(QStringLiteral("sqlite:") +
                                               folder.filePath(QStringLiteral("bench.sqlite")),
                                           data::Database::IfMissing::Create);
        data::initialiseDatabase(*opened, kYear);
        fillMonth(*opened);
        return opened;
    }();
    return *database;
}

// The month narrowed by SalaryMonth's condition, sorted by list type and then ID (the list order),
// opened and moved to its first row as the screen does.
std::unique_ptr<data::RecordSet> openMonth(const QString &month)
{
    auto rows =
        std::make_unique<data::RecordSet>(seededDatabase(), QStringLiteral("hoghogh_mahane"));
    rows->setNarrowing(payroll::SalaryMonth::condition(), {month, kYear});
    rows->setSort(QStringLiteral("noe_list, ID"));
    rows->open();
    rows->first();
    return rows;
}

void OpenMonth(benchmark::State &state)
{
    // Seeds outside the clock, so the one-time fill is not part of the measured time.
    seededDatabase();
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(openMonth(QStringLiteral("1"))->count());
    // The whole loop's wall time across its three iterations, nanoseconds to milliseconds: 1.5e9
    // ns is 1500 ms.
    const double totalMs = double(clock.nsecsElapsed()) / 1e6;
    // Handed over together with the time sqliteReadFloorMs gives for a plain SQL read of the same
    // month.
    pension::bench::reportFloor(
        state,
        pension::bench::sqliteReadFloorMs(
            seededDatabase(),
            QStringLiteral(
                "SELECT * FROM hoghogh_mahane WHERE mah = '1' AND sal = '1397' ORDER BY ID")),
        totalMs);
}

void Totals(benchmark::State &state)
{
    // Opened once outside the loop; each iteration times the totals alone.
    const auto rows = openMonth(QStringLiteral("1"));
    for (auto _ : state)
        benchmark::DoNotOptimize(payroll::salaryListTotals(*rows));
}

// One more letter typed in the name box, then taken back.
void SearchKeystroke(benchmark::State &state)
{
    const auto rows = openMonth(QStringLiteral("1"));
    int n = 0;
    for (auto _ : state) {
        // n cycles through 0 to 9: n = 0 types "نام 120", n = 13 types "نام 123".
        const QString typed = QStringLiteral("نام 12") + QString::number(n++ % 10);
        rows->setFilter(lists::searchFilter({{QStringLiteral("name"), typed}}));
        benchmark::DoNotOptimize(rows->count());
    }
}

// Each iteration approves a fresh copy of the month.
void Approval(benchmark::State &state)
{
    data::Database &db = seededDatabase();
    // Month 1 holds the seeded rows, so the copies are months 2, 3 and 4 over the three
    // iterations.
    int month = 2;
    for (auto _ : state) {
        // The copy is untimed; only the approval between ResumeTiming and the loop's end is
        // measured.
        state.PauseTiming();
        const QString label = QString::number(month++);
        // Copies only six columns of month 1's rows under the new month label.
        db.exec(QStringLiteral("INSERT INTO hoghogh_mahane (mah, sal, noe_list, sh_daftar_kol, "
                               "name, hoghogh) SELECT ?, sal, noe_list, sh_daftar_kol, name, "
                               "hoghogh FROM hoghogh_mahane WHERE mah = '1'"),
                {label});
        state.ResumeTiming();
        payroll::approveSalaryList(db, payroll::SalaryMonth::parse(label, kYear));
    }
}

// The two slow runs have three fixed iterations; the others let the library choose, and all four
// measure wall time.
BENCHMARK(OpenMonth)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Totals)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Approval)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
