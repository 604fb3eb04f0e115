// All pay slips of a month in one PDF: 50,000 payees (80 % retirees, 20 % heirs) with 1.2 loans
// and 0.4 share plans each, every plan paid in the month. Reports the time, the pages and the
// process's peak resident memory.

#include "bench_month.h"
#include "data/database.h"
#include "payroll/batch_writer.h"
#include "payroll/pay_slips.h"
#include "payroll/salary_reports.h"

#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

using namespace pension;
using payroll::BatchWriter;

const int Payees = benchPayees();
const QString year = QStringLiteral("1397");
const payroll::SalaryMonth month = payroll::SalaryMonth::parse(QStringLiteral("5"), year);

// The ledger and national code of one row of the month, collected so that loans and shares can
// point at real payees.
struct Owner {
    qint64 ledger;
    qint64 code;
};

// Writes one salary row per payee for the month and returns the owners in row order.
std::vector<Owner> fillList(data::Database &db)
{
    std::vector<Owner> owners;
    BatchWriter rows =
        BatchWriter::insert(db, QStringLiteral("hoghogh_mahane"),
                            {QStringLiteral("mah"),           QStringLiteral("sal"),
                             QStringLiteral("sh_daftar_kol"), QStringLiteral("noe_list"),
                             QStringLiteral("cod_varase"),    QStringLiteral("cod_meli"),
                             QStringLiteral("name"),          QStringLiteral("family"),
                             QStringLiteral("sh_hesab"),      QStringLiteral("onvan_bank"),
                             QStringLiteral("onvan_shahr"),   QStringLiteral("hoghogh"),
                             QStringLiteral("aele_mandi"),    QStringLiteral("hagh_olad"),
                             QStringLiteral("kasr_vam"),      QStringLiteral("bime_takmili"),
                             QStringLiteral("bime_salamat"),  QStringLiteral("tabai_2"),
                             QStringLiteral("kanon_1"),       QStringLiteral("bime_omr"),
                             QStringLiteral("vam_2")});
    for (int i = 0; i < Payees; ++i) {
        const bool heir = i >= Payees * 4 / 5;
        // Retiree i has ledger and code i + 1. Heir i has ledger 100000 + i / 2 and code
        // 5,000,000,000 + i. With 50,000 payees, heirs 40,000 and 40,001 share ledger 120,000,
        // above every retiree ledger.
        const Owner owner{heir ? 100000 + i / 2 : i + 1, heir ? 5'000'000'000LL + i : i + 1};
        rows.add({month.month,
                  month.year,
                  owner.ledger,
                  heir ? 2 : 1,
                  heir ? QVariant(i % 2 + 1) : QVariant(),
                  QStringLiteral("%1").arg(owner.code, 10, 10, QLatin1Char('0')),
                  QString(QStringLiteral("نام ") + QString::number(i)),
                  QStringLiteral("خانوادگی"),
                  QString::number(1'000'000 + i),
                  QStringLiteral("ملی"),
                  QString(QStringLiteral("شهر ") + QString::number(i % 30)),
                  15'000'000 + i,
                  1'200'000,
                  800'000,
                  250'000,
                  250'000,
                  420'000,
                  50'000,
                  20'000,
                  40'000,
                  150'000});
        owners.push_back(owner);
    }
    rows.finish();
    return owners;
}

// Writes count plans, each with one instalment of 100,000 paid in the benchmark month and carrying
// the plan's number, i + 1.
void fillPlans(data::Database &db, const std::vector<Owner> &owners, const QString &table,
               const QString &instalmentTable, int count)
{
    BatchWriter plans = BatchWriter::insert(
        db, table,
        {QStringLiteral("sh_daftar_kol"), QStringLiteral("cod_meli"), QStringLiteral("shnase_vam"),
         QStringLiteral("tarikh"), QStringLiteral("onvan_vam"), QStringLiteral("mablagh_vam"),
         QStringLiteral("mablagh_ghest"), QStringLiteral("tedad_ghest"),
         QStringLiteral("mande_kol"), QStringLiteral("ghest_pardakht_shode")});
    BatchWriter instalments = BatchWriter::insert(
        db, instalmentTable,
        {QStringLiteral("sh_daftar_kol"), QStringLiteral("cod_meli"), QStringLiteral("shnase_vam"),
         QStringLiteral("mablagh"), QStringLiteral("mah"), QStringLiteral("sal")});
    for (int i = 0; i < count; ++i) {
        // Picks owners seven rows apart, wrapping around: plan 3 goes to owner 21.
        const Owner &owner = owners[size_t(i) * 7 % owners.size()];
        plans.add({owner.ledger, owner.code, i + 1, QStringLiteral("1397/01/01"),
                   QStringLiteral("وام مسکن"), 80'000'000, 100'000, 80, 70'000'000, 10});
        instalments.add({owner.ledger, owner.code, i + 1, 100'000, month.month, month.year});
    }
    plans.finish();
    instalments.finish();
}

// ru_maxrss is the process's peak so far, so it never falls; dividing kilobytes by 1024 gives
// megabytes.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024; // kilobytes on Linux
}

void allPaySlips(benchmark::State &state)
{
    // The temporary database and its data are set up before the loop, so they are not timed.
    BenchSqlite bench(year);
    data::Database &db = *bench.database;
    {
        data::Transaction transaction(db);
        const std::vector<Owner> owners = fillList(db);
        // 1.2 loans and 0.4 share plans per payee, written in the same transaction as the month's
        // rows.
        fillPlans(db, owners, QStringLiteral("vam_kasr"), QStringLiteral("zir_kasr_vam"),
                  Payees * 6 / 5);
        fillPlans(db, owners, QStringLiteral("saham"), QStringLiteral("zir_saham"), Payees * 2 / 5);
        transaction.commit();
    }
    // The heading is read once, outside the timed round.
    const reports::OrganisationHeading heading = reports::OrganisationHeading::read(db, year);
    // The peak after setup, so a larger peak_rss_mb afterwards means the pay slips raised it.
    const double before = peakMegabytes();
    int pages = 0;
    for (auto _ : state) {
        // Each round reads the whole month's rows and writes them to one PDF. pages keeps the
        // count returned by the last round.
        const QList<payroll::SalaryRow> rows =
            payroll::readSalaryRows(db, payroll::SalaryListSelection::wholeMonth(month));
        pages = payroll::writePaySlips(db, heading, month, rows,
                                       bench.folder.filePath(QStringLiteral("slips.pdf")));
    }
    state.counters["pages"] = pages;
    state.counters["peak_rss_mb"] = peakMegabytes();
    state.counters["peak_rss_mb_before"] = before;
    // The PDF's size in mebibytes.
    state.counters["pdf_mb"] =
        double(QFileInfo(bench.folder.filePath(QStringLiteral("slips.pdf"))).size()) /
        (1024 * 1024);
    // PENSION_BENCH_PDF keeps the file, to look at what was written.
    if (const QString kept = qEnvironmentVariable("PENSION_BENCH_PDF"); !kept.isEmpty()) {
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(kept);
        QFile::copy(bench.folder.filePath(QStringLiteral("slips.pdf")), kept);
    }
}

// A single round timed by the wall clock, reported in seconds.
BENCHMARK(allPaySlips)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
