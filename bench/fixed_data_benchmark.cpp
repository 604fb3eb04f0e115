// Applying the fixed data to a year of 40,000 retirees and 10,000 movazafin cases on SQLite, and
// the history rows it writes.

#include "data/database.h"
#include "data/history.h"
#include "data/schema.h"
#include "payroll/fixed_data_updates.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using pension::data::Database;

// Suffix of every yearly table name built by table().
const QString kYear = QStringLiteral("1397");
constexpr int kRetirees = 40'000;
constexpr int kCases = 10'000;
// Case ledgers run from 100,001 upward, above the retiree ledgers 1 to 40,000, so the two
// registers never share a ledger.
constexpr qint64 kCaseLedgers = 100'000;

QString table(const char *base)
{
    return pension::data::yearlyTableName(QString::fromLatin1(base), kYear);
}

// A prepared INSERT of the named columns, run once per row.
class Inserter {
public:
    // Builds, for example, INSERT INTO t (a, b) VALUES (?, ?), with one placeholder per column and
    // each name quoted by the database. The statement is prepared once and reused for every row.
    Inserter(Database &db, const QString &tableName, const QStringList &columns) : m_db(db)
    {
        QStringList quoted;
        QStringList marks;
        for (const QString &column : columns) {
            quoted << db.quote(column);
            marks << QStringLiteral("?");
        }
        m_query =
            db.prepare(QStringLiteral("INSERT INTO ") + db.quote(tableName) + QStringLiteral(" (") +
                       quoted.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                       marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    // Values are bound by position, so they must come in the order of the constructor's column
    // list.
    void insert(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        m_db.run(m_query);
    }

private:
    Database &m_db;
    QSqlQuery m_query;
};

QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result << QString::fromLatin1(name);
    return result;
}

void createYear(Database &db)
{
    // Creates every yearly table of the schema for kYear, then the history table, then the single
    // fixed-data row that applyToAll reads.
    for (const pension::data::TableDef &definition :
         pension::data::Schema::instance().yearlyTables())
        db.exec(db.dialect().createTable(pension::data::yearlyTableName(definition.name, kYear),
                                         definition));
    pension::data::createHistoryTable(db);
    db.exec(QStringLiteral("INSERT INTO ") + db.quote(table("Data_sabet")) +
                QStringLiteral(
                    " (zarib_salane, emtiyaz_aele, emtiyaz_hagh_olad, tabai_2, tabai_3, "
                    "bime_takmili, bime_omr, bime_omr_dastgah) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {1000, 300, 50, 7000, 9000, 11000, 2500, 5000});

    // Every register row below is written in one transaction, which is committed once all of them
    // are inserted.
    pension::data::Transaction transaction(db);
    Inserter retirees(
        db, table("moshakhasat_ashkhas"),
        names({"sh_daftar_kol", "name", "family", "name_pedar", "khales_hoghogh", "ersal_bime",
               "tabai_2_tedad", "tabai_3_tedad", "bime_takmili_tedad", "hagh_olad"}));
    Inserter dependants(db, table("farzandan"),
                        names({"sh_daftar_kol", "noe", "name_family", "cod_meli"}));
    const QString spouse = QStringLiteral("همسر");
    const QString child = QStringLiteral("فرزند");
    for (int i = 1; i <= kRetirees; ++i) {
        // Retiree i gets a pension of 5,000,000 + 37i, so i = 10 gets 5,000,370. Multiples of 5
        // get the other ersal_bime value. The three counts are i % 3, i % 2 and i % 4. hagh_olad
        // is 400,000 for multiples of 7 and null otherwise.
        retirees.insert({qint64(i), QStringLiteral("نام"), QStringLiteral("خانوادگی"),
                         QStringLiteral("پدر"), qint64(5'000'000 + i * 37),
                         i % 5 == 0 ? QStringLiteral("خیر") : QStringLiteral("بله"), i % 3, i % 2,
                         i % 4, i % 7 == 0 ? QVariant(qint64(400'000)) : QVariant()});
        // Retiree i has i % 4 dependants: a spouse first, then children. For example, i = 7 has
        // three, with codes 70, 71 and 72.
        for (int d = 0; d < i % 4; ++d)
            dependants.insert({qint64(i), d == 0 ? spouse : child, QStringLiteral("وابسته"),
                               QString::number(i * 10 + d)});
    }

    Inserter cases(db, table("moshakhasat_movazafin"),
                   names({"sh_daftar_kol", "name", "family", "name_pedar", "cod_meli",
                          "khales_hoghogh", "kasr_vam", "ersal_bime", "bime_takmili_tedad"}));
    Inserter heirs(db, table("zir_form_movazafin"),
                   names({"sh_daftar_kol", "noe", "name", "cod_meli", "kasr_bime", "vaziyat_hayati",
                          "tabai_3_tedad", "vaziyat_olad"}));
    const QStringList relations{QStringLiteral("همسر1"), QStringLiteral("فرزند پسر"),
                                QStringLiteral("فرزند دختر")};
    for (int i = 1; i <= kCases; ++i) {
        const qint64 ledger = kCaseLedgers + i;
        cases.insert({ledger, QStringLiteral("نام"), QStringLiteral("خانوادگی"),
                      QStringLiteral("پدر"), QString::number(ledger), qint64(9'000'000 + i * 11),
                      i % 3 == 0 ? QVariant(qint64(600'000)) : QVariant(), QStringLiteral("بله"),
                      i % 2});
        // Each case has three heirs, one for each relation, with codes ledger × 10 + h. The third
        // heir of every fourth case and the second heir of every fifth case get the other status
        // values.
        for (int h = 0; h < relations.size(); ++h)
            heirs.insert(
                {ledger, relations.at(h), QStringLiteral("وارث"), QString::number(ledger * 10 + h),
                 QStringLiteral("بله"),
                 h == 2 && i % 4 == 0 ? QStringLiteral("غیر فعال") : QStringLiteral("فعال"), h,
                 h == 1 && i % 5 == 0 ? QStringLiteral("ندارد") : QString()});
    }
    transaction.commit();
    // A database in use has its pages in the file, not all in the write-ahead log.
    db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// One year of data for every repetition, generated on first use.
Database &yearDatabase()
{
    static QTemporaryDir folder;
    // The lambda runs once, on the first call. The folder is static too, so the database file
    // lasts as long as the process.
    static const std::unique_ptr<Database> db = [] {
        auto opened = Database::open(
            QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("bench.sqlite")),
            Database::IfMissing::Create);
        createYear(*opened);
        return opened;
    }();
    return *db;
}

void BM_ApplyFixedDataToAll(benchmark::State &state)
{
    Database &db = yearDatabase();
    // Static, so the coefficient keeps rising across all five repetitions and each round sets a
    // value not used before.
    static qint64 coefficient = 1000;
    const auto historyRows = [&] {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") +
                         db.quote(pension::data::historyTableName()))
            .toLongLong();
    };
    qint64 recorded = 0;
    for (auto _ : state) {
        // A new coefficient each round, so that the allowances change and are written again.
        state.PauseTiming();
        coefficient += 10;
        db.exec(QStringLiteral("UPDATE ") + db.quote(table("Data_sabet")) +
                    QStringLiteral(" SET zarib_salane = ?"),
                {coefficient});
        // History rows are counted while timing is paused, so only applyToAll is measured.
        const qint64 before = historyRows();
        state.ResumeTiming();
        pension::payroll::FixedDataUpdates(db, kYear).applyToAll();
        state.PauseTiming();
        // Only the last round's count of new history rows is kept for the counter.
        recorded = historyRows() - before;
        state.ResumeTiming();
    }
    // A fixed sum of the generated registers, 50,000, not counted from the database.
    state.counters["records"] = kRetirees + kCases;
    state.counters["history rows"] = double(recorded);
}

// Each repetition is one round timed by the wall clock, and five repetitions are reported.
BENCHMARK(BM_ApplyFixedDataToAll)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

} // namespace
