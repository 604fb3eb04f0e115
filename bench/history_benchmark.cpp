// What the history and the backups cost, on SQLite, over a register of 50,000 retirees and a year
// of salary lists built from it:
// - a register save, which reads the row before and after and writes one history row;
// - the history row of a salary run, next to the run itself (the run writes nothing else for it);
// - a backup of the whole database.

#include "cli/demo_data.h"
#include "data/backup.h"
#include "data/history.h"
#include "data/year_setup.h"
#include "payroll/operation_history.h"
#include "payroll/salary_list_builder.h"
#include "people/register_store.h"
#include "people/register_tables.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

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

data::Database &seededDatabase()
{
    static const std::unique_ptr<data::Database> database = [] {
        auto opened = data::Database::open(u"sqlite:"_s + folder().filePath(u"bench.sqlite"_s));
        data::initialiseDatabase(*opened, kYear);
        cli::DemoDataGenerator(*opened, kYear, 1).generate(kRetirees, kRetirees / 10);
        return opened;
    }();
    return *database;
}

payroll::SalaryMonth month(int n)
{
    return payroll::SalaryMonth::parse(QString::number(n), kYear);
}

// Built anew, or rebuilt when the month is there already.
payroll::SalaryListSummary buildMonth(data::Database &database, int n)
{
    return payroll::SalaryListBuilder(database, {month(n), kYear, std::nullopt, true}).build();
}

// The year's twelve lists, built once for the backup.
data::Database &databaseWithAYearOfLists()
{
    static data::Database &database = [&]() -> data::Database & {
        data::Database &seeded = seededDatabase();
        for (int n = 1; n <= 12; ++n)
            buildMonth(seeded, n);
        return seeded;
    }();
    return database;
}

void BM_RegisterSaveWithHistory(benchmark::State &state)
{
    data::Database &database = seededDatabase();
    people::RegisterStore store(database, kYear);
    const QString retirees = data::yearlyTableName(u"moshakhasat_ashkhas"_s, kYear);
    QStringList columns = data::Schema::instance().table(retirees).columnNames();
    columns.removeAll(u"ID"_s);
    people::Record retiree =
        people::readRows(database, retirees, columns, u"sh_daftar_kol"_s, 100 + kRetirees / 2)
            .value(0);
    qint64 pension = 10'000'000;
    for (auto _ : state) {
        retiree.insert(u"khales_hoghogh"_s, ++pension);
        store.saveRetiree(retiree);
    }
}
BENCHMARK(BM_RegisterSaveWithHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

// One retiree's pension changed in its own transaction, with (1) and without (0) its history: the
// two reads by ID and the history row are all the history adds to a save.
void BM_OneRowChange(benchmark::State &state)
{
    data::Database &database = seededDatabase();
    const QString retirees = data::yearlyTableName(u"moshakhasat_ashkhas"_s, kYear);
    const qint64 id = kRetirees / 2;
    qint64 pension = 20'000'000;
    for (auto _ : state) {
        data::Transaction transaction(database);
        std::optional<data::RowHistory> history;
        if (state.range(0) == 1)
            history.emplace(database, retirees, id);
        database.exec(u"UPDATE "_s + database.quote(retirees) +
                          u" SET khales_hoghogh = ? WHERE \"ID\" = ?"_s,
                      {++pension, id});
        if (history)
            history->write(id);
        transaction.commit();
    }
}
BENCHMARK(BM_OneRowChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The run over the register; its one history row is measured on its own below.
void BM_SalaryRun(benchmark::State &state)
{
    data::Database &database = seededDatabase();
    int n = 0;
    payroll::SalaryListSummary summary;
    for (auto _ : state)
        summary = buildMonth(database, ++n);
    state.counters["rows"] = summary.retireeRows + summary.heirRows;
}
BENCHMARK(BM_SalaryRun)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SalaryRunHistoryRow(benchmark::State &state)
{
    data::Database &database = seededDatabase();
    const payroll::SalaryListSummary summary{0, kRetirees, kRetirees / 5, kRetirees, 0};
    for (auto _ : state) {
        data::Transaction transaction(database);
        payroll::recordSalaryListCreation(database, month(1), std::nullopt, summary);
        transaction.commit();
    }
}
BENCHMARK(BM_SalaryRunHistoryRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BackupOfAYear(benchmark::State &state)
{
    data::Database &database = databaseWithAYearOfLists();
    const QString file = folder().filePath(u"bench.backup"_s);
    for (auto _ : state)
        data::backupDatabase(database, file);
    state.counters["salary rows"] =
        double(database.scalar(u"SELECT COUNT(*) FROM hoghogh_mahane"_s).toLongLong());
}
BENCHMARK(BM_BackupOfAYear)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
