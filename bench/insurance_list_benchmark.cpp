// The insurance list of 50,000 payees (80 % retirees, 20 % heirs): creating a new month,
// rebuilding it, and writing the insurer's sheet of its retirees, on SQLite.

#include "data/database.h"
#include "data/year_setup.h"
#include "insurance/insurance_list_builder.h"
#include "insurance/insurance_sheet.h"
#include "payroll/batch_writer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using pension::data::Database;
using pension::insurance::InsuranceListBuilder;
using pension::payroll::BatchWriter;
using pension::payroll::SalaryMonth;

const QString year = QStringLiteral("1397");
constexpr int kPayees = 50'000;

// Pads to ten digits: 42 gives 0000000042.
QString nationalCode(qint64 n)
{
    return QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
}

void fillRegisters(Database &db)
{
    // With 50,000 payees there are 10,000 heirs and 40,000 retirees.
    const int heirs = kPayees / 5;
    const int retirees = kPayees - heirs;
    BatchWriter retireeRows = BatchWriter::insert(
        db, QStringLiteral("moshakhasat_ashkhas_1397"),
        {QStringLiteral("sh_daftar_kol"), QStringLiteral("name"), QStringLiteral("family"),
         QStringLiteral("cod_meli"), QStringLiteral("vaziyat_hayati"),
         QStringLiteral("vaziyat_jesmani"), QStringLiteral("khales_hoghogh"),
         QStringLiteral("tabai_1_tedad"), QStringLiteral("tabai_2_tedad"),
         QStringLiteral("tabai_3_tedad")});
    // Retiree i has ledger i and the national code i padded to ten digits.
    for (qint64 i = 1; i <= retirees; ++i)
        retireeRows.add({i, QString(QStringLiteral("نام ") + QString::number(i)),
                         QStringLiteral("خانوادگی"), nationalCode(i), QStringLiteral("عادی"),
                         QStringLiteral("سالم"), 15'000'000 + i * 10, int(i % 4), int(i % 2),
                         int(i % 3)});
    retireeRows.finish();
    BatchWriter heirRows = BatchWriter::insert(
        db, QStringLiteral("zir_form_movazafin_1397"),
        {QStringLiteral("sh_daftar_kol"), QStringLiteral("name"), QStringLiteral("family"),
         QStringLiteral("cod_meli"), QStringLiteral("vaziyat_hayati"),
         QStringLiteral("kasr_bime"), QStringLiteral("hoghogh_nakhales"),
         QStringLiteral("tabai_3_tedad")});
    // Heir h belongs to ledger retirees + 1 + h / 2, so heirs come two per ledger: heirs 0 and 1
    // share ledger 40,001. Heir codes start at 5,000,000,000, so they never clash with retiree
    // codes.
    for (int h = 0; h < heirs; ++h)
        heirRows.add({retirees + 1 + h / 2, QString(QStringLiteral("وارث ") + QString::number(h)),
                      QStringLiteral("خانوادگی"), nationalCode(5'000'000'000LL + h),
                      QStringLiteral("فعال"), QStringLiteral("بله"), 7'000'000, h % 2});
    heirRows.finish();
}

// Opens the database in its own temporary folder, then fills both registers in one transaction.
// folder is declared before db, so db is destroyed before its folder is removed.
struct BenchDatabase {
    BenchDatabase()
    {
        db = Database::open(QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("b.sqlite")),
                            Database::IfMissing::Create);
        pension::data::initialiseDatabase(*db, year);
        pension::data::Transaction transaction(*db);
        fillRegisters(*db);
        transaction.commit();
    }
    // Each call returns a month not returned before: call 0 gives month 1 of 1397, and call 12
    // gives month 1 of 1398.
    SalaryMonth nextMonth()
    {
        const int n = months++;
        return SalaryMonth::parse(QString::number(n % 12 + 1), QString::number(1397 + n / 12));
    }

    QTemporaryDir folder;
    std::unique_ptr<Database> db;
    int months = 0;
};

// Created once and shared by the three benchmarks, so their months follow one another from the
// same counter.
BenchDatabase &bench()
{
    static BenchDatabase database;
    return database;
}

void build(const SalaryMonth &month, bool replace)
{
    InsuranceListBuilder(*bench().db, {.month = month, .workingYear = year, .replace = replace})
        .build();
}

// The month is chosen while timing is paused, and each round builds a month that does not exist
// yet.
void NewMonth(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const SalaryMonth month = bench().nextMonth();
        state.ResumeTiming();
        build(month, false);
    }
}

// The month is first built before the loop, so every timed round rebuilds a month that is already
// there.
void RebuiltMonth(benchmark::State &state)
{
    const SalaryMonth month = bench().nextMonth();
    build(month, false);
    for (auto _ : state)
        build(month, true);
}

// The list is built before the loop, and each round writes the retirees' sheet to the same path.
void RetireesSheet(benchmark::State &state)
{
    const SalaryMonth month = bench().nextMonth();
    build(month, false);
    const QString path = bench().folder.filePath(QStringLiteral("retirees.xls"));
    for (auto _ : state)
        pension::insurance::writeInsuranceSheet(*bench().db, month,
                                                pension::insurance::PayeeKind::Retirees, path);
}

// Each repetition is one round timed by the wall clock, and five repetitions are reported.
BENCHMARK(NewMonth)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RebuiltMonth)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RetireesSheet)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
