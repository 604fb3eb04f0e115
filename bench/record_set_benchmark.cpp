// A retiree register of 50,000 rows through RecordSet: opening it (the screen's load) and filtering
// it by name on the client, as the register's search panel does on every keystroke.

#include "cli/demo_data.h"
#include "data/record_set.h"
#include "data/schema.h"
#include "data/year_setup.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace pension;
using namespace Qt::Literals::StringLiterals;

const QString kYear = u"1397"_s;
constexpr int kRetirees = 50000;

// Seeded once and shared by every benchmark of the run.
data::Database &seededDatabase()
{
    static QTemporaryDir folder;
    static const std::unique_ptr<data::Database> database = [] {
        auto opened = data::Database::open(u"sqlite:"_s + folder.filePath(u"bench.sqlite"_s),
                                           data::Database::IfMissing::Create);
        data::initialiseDatabase(*opened, kYear);
        cli::DemoDataGenerator(*opened, kYear, 1).generate(kRetirees, 0);
        return opened;
    }();
    return *database;
}

QString retireeTable()
{
    return data::yearlyTableName(u"moshakhasat_ashkhas"_s, kYear);
}

void BM_OpenRetirees(benchmark::State &state)
{
    data::Database &database = seededDatabase();
    for (auto _ : state) {
        data::RecordSet retirees(database, retireeTable());
        retirees.open();
        if (retirees.count() != kRetirees)
            state.SkipWithError("the register does not hold the seeded rows");
    }
    state.counters["rows"] = kRetirees;
}
BENCHMARK(BM_OpenRetirees)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration applies another pattern, so nothing can be reused from the previous one.
void BM_FilterRetireesByName(benchmark::State &state)
{
    data::RecordSet retirees(seededDatabase(), retireeTable());
    retirees.open();
    const QStringList filters{u"name like '*علی*'"_s, u"name like '*ره*'"_s,
                              u"name like '*سین*'"_s, u"name like '*فاطمه*'"_s};
    qsizetype next = 0;
    qint64 matched = 0;
    for (auto _ : state) {
        retirees.setFilter(filters.at(next++ % filters.size()));
        matched += retirees.count();
    }
    if (matched == 0)
        state.SkipWithError("no retiree matched any filter");
    state.counters["rows"] = kRetirees;
}
BENCHMARK(BM_FilterRetireesByName)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
