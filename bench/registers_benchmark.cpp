// The registers' work behind their screens on SQLite: 50,000 retirees with 100,000 dependants,
// 10,000 movazafin cases with 25,000 heirs.

#include "data/database.h"
#include "data/history.h"
#include "data/record_set.h"
#include "data/schema.h"
#include "people/register_store.h"
#include "people/register_tables.h"
#include "read_floor.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using pension::data::Database;
using pension::data::RecordSet;
using pension::people::Record;

// Every table name here gets this year suffix through yearlyTableName, so all the benchmarks touch
// the same year's tables.
const QString kYear = QStringLiteral("1397");
constexpr int kRetirees = 50'000;
constexpr int kCases = 10'000;
constexpr int kHeirsPerCase = 2; // and every other case one more: 25,000 heirs

QString table(const char *base)
{
    return pension::data::yearlyTableName(QString::fromLatin1(base), kYear);
}

// Each row goes through the register store's storeRecord, one call per row. The seeding runs this
// about 185,000 times inside a single transaction.
void insert(Database &db, const char *base, const Record &row)
{
    pension::people::storeRecord(db, table(base), row);
}

// Names repeat every 500 indexes and families every 2,000, so a family search matches many rows.
// For example, i = 12 gives family "خانواده12", cod_meli "0000000012" and khales_hoghogh
// 10,000,012.
Record person(qint64 ledger, int i)
{
    return {{QStringLiteral("sh_daftar_kol"), ledger},
            {QStringLiteral("name"), QStringLiteral("نام%1").arg(i % 500)},
            {QStringLiteral("family"), QStringLiteral("خانواده%1").arg(i % 2000)},
            {QStringLiteral("name_pedar"), QStringLiteral("پدر")},
            {QStringLiteral("sh_sh"), i},
            {QStringLiteral("onvan_shahr"), QStringLiteral("تبریز")},
            {QStringLiteral("cod_meli"), QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'))},
            {QStringLiteral("t_tavalod"), QStringLiteral("1330/01/01")},
            {QStringLiteral("vaziyat_hayati"), QStringLiteral("عادی")},
            {QStringLiteral("vaziyat_jesmani"), QStringLiteral("عادی")},
            {QStringLiteral("khales_hoghogh"), qint64(10'000'000 + i)},
            {QStringLiteral("ersal_bime"), QStringLiteral("بله")}};
}

// The folder is declared before db. It therefore exists when the database file is created in it,
// and it is destroyed only after db, since members are destroyed in reverse order.
struct Year {
    QTemporaryDir folder;
    std::unique_ptr<Database> db;

    Year()
    {
        db = Database::open(QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("year.db")),
                            Database::IfMissing::Create);
        // Every yearly table of the schema is created for kYear, along with the history table,
        // before any row is stored.
        for (const pension::data::TableDef &definition :
             pension::data::Schema::instance().yearlyTables())
            db->exec(db->dialect().createTable(
                pension::data::yearlyTableName(definition.name, kYear), definition));
        pension::data::createHistoryTable(*db);
        // All 50,000 retirees, 100,000 dependants, 10,000 cases and 25,000 heirs are committed
        // together at the end, rather than row by row.
        pension::data::Transaction transaction(*db);
        for (int i = 0; i < kRetirees; ++i) {
            insert(*db, "moshakhasat_ashkhas", person(i + 1, i));
            // Each retiree gets a spouse and a child under its own ledger i + 1.
            // BM_FollowDetailRows narrows on that ledger and finds two rows.
            for (const char *relation : {"همسر", "فرزند"})
                insert(*db, "farzandan", {{QStringLiteral("sh_daftar_kol"), i + 1},
                                          {QStringLiteral("noe"), QString::fromUtf8(relation)},
                                          {QStringLiteral("cod_meli"), QStringLiteral("1")}});
        }
        for (int i = 0; i < kCases; ++i) {
            // Case ledgers start at 100,000, above the retirees' 1 to 50,000, so the two registers
            // never share a ledger.
            const qint64 ledger = 100'000 + i;
            insert(*db, "moshakhasat_movazafin", person(ledger, i));
            // Even cases get two heirs and odd cases three: 5,000 × 2 + 5,000 × 3 = 25,000.
            for (int h = 0; h < kHeirsPerCase + i % 2; ++h)
                insert(*db, "zir_form_movazafin",
                       {{QStringLiteral("sh_daftar_kol"), ledger},
                        {QStringLiteral("noe"), QStringLiteral("همسر1")},
                        {QStringLiteral("name"), QStringLiteral("وارث%1").arg(h)},
                        {QStringLiteral("cod_meli"), QStringLiteral("%1").arg(h + 1)},
                        {QStringLiteral("vaziyat_hayati"), QStringLiteral("فعال")}});
        }
        transaction.commit();
    }
};

Year &year()
{
    // The year is built on the first call, shared by every benchmark, and removed with its folder
    // at program exit.
    static Year shared;
    return shared;
}

void BM_OpenRegister(benchmark::State &state)
{
    // Arg 0 opens the retiree register and Arg 1 the movazafin register.
    const char *base = state.range(0) ? "moshakhasat_movazafin" : "moshakhasat_ashkhas";
    // Calling year() first keeps the seeding out of the clock started below.
    year(); // made once, outside the timing
    // This clock covers the whole loop. reportFloor divides it by the iteration count before
    // comparing it with the floor.
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        RecordSet rows(*year().db, table(base));
        rows.setSort(QStringLiteral("ID"));
        rows.open();
        // The register is moved to its last row, just as the floor's query steps through every row
        // in ID order.
        rows.last();
        benchmark::DoNotOptimize(rows.count());
    }
    const double totalMs = double(clock.nsecsElapsed()) / 1e6;
    // The floor is the best of three bare SQLite reads of the same sorted query.
    pension::bench::reportFloor(state,
                                pension::bench::sqliteReadFloorMs(
                                    *year().db, QStringLiteral("SELECT * FROM ") + table(base) +
                                                    QStringLiteral(" ORDER BY ID")),
                                totalMs);
}
BENCHMARK(BM_OpenRegister)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The year's retirees four times over, as the next year's register: 200,000 rows.
const QString &fourfoldRegister()
{
    // The table is built on first use, which only Arg 1 of BM_SearchKeystroke triggers. It is
    // named for 1398 but uses the 1397 register's definition.
    static const QString name = [] {
        Database &db = *year().db;
        const QString fourfold = pension::data::yearlyTableName(
            QStringLiteral("moshakhasat_ashkhas"), QStringLiteral("1398"));
        const pension::data::TableDef &definition =
            pension::data::Schema::instance().table(table("moshakhasat_ashkhas"));
        db.exec(db.dialect().createTable(fourfold, definition));
        QStringList columns;
        for (const pension::data::Column &column : definition.columns) {
            // ID is left out so the new table assigns its own. Copying it would repeat each ID
            // four times.
            if (column.name != QLatin1String("ID"))
                columns << db.quote(column.name);
        }
        const QString list = columns.join(u',');
        // Four copies of 50,000 rows give 200,000.
        for (int copy = 0; copy < 4; ++copy)
            db.exec(QStringLiteral("INSERT INTO ") + fourfold + u'(' + list +
                    QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM ") +
                    table("moshakhasat_ashkhas"));
        return fourfold;
    }();
    return name;
}

// One keystroke in the search: the filter built again over the loaded rows, of the year's
// 50,000 retirees or of 200,000.
void BM_SearchKeystroke(benchmark::State &state)
{
    RecordSet rows(*year().db, state.range(0) ? fourfoldRegister() : table("moshakhasat_ashkhas"));
    // The register is opened once, so only setFilter and count are timed.
    rows.open();
    bool longer = false;
    for (auto _ : state) {
        // A family contains "خانواده1" when its number starts with 1: 1, 10–19, 100–199 and
        // 1000–1999, which is 1,111 of the 2,000 numbers. "خانواده12" matches only 12, 120–129 and
        // 1200–1299, which is 111. Alternating means no two iterations in a row apply the same
        // pattern.
        rows.setFilter(longer ? QStringLiteral("family like '*خانواده12*'")
                              : QStringLiteral("family like '*خانواده1*'"));
        longer = !longer;
        benchmark::DoNotOptimize(rows.count());
    }
}
BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StoreRetireeWithFill(benchmark::State &state)
{
    pension::people::RegisterStore store(*year().db, kYear);
    // Made once: the benchmark runs this function several times.
    static Record retiree = store.saveRetiree(person(kRetirees + 1, 7));
    // Every iteration saves a changed amount. The record that saveRetiree returns replaces the
    // held one, so the next save starts from what was stored.
    qint64 pension = 12'000'000;
    for (auto _ : state) {
        retiree.insert(QStringLiteral("khales_hoghogh"), ++pension);
        retiree = store.saveRetiree(retiree);
    }
}
BENCHMARK(BM_StoreRetireeWithFill)->Unit(benchmark::kMillisecond);

// Moving to another record: its dependants or heirs read again.
void BM_FollowDetailRows(benchmark::State &state)
{
    const char *base = state.range(0) ? "zir_form_movazafin" : "farzandan";
    // Heir ledgers start where the seeding put the first case. Dependant ledgers start at the
    // first retiree.
    const qint64 first = state.range(0) ? 100'000 : 1;
    RecordSet rows(*year().db, table(base));
    qint64 ledger = first;
    for (auto _ : state) {
        // Each iteration closes the register, narrows it to the next ledger and opens it again.
        // Each read is therefore of rows that the previous iteration did not read.
        rows.close();
        rows.setNarrowing(QStringLiteral("sh_daftar_kol = ") + QString::number(ledger++));
        rows.open();
        benchmark::DoNotOptimize(rows.count());
    }
}
BENCHMARK(BM_FollowDetailRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
