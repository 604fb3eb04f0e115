// Salary list creation over a large register: a new month and a rebuilt month, on SQLite and,
// when PENSION_BENCH_PG_URL names a server, on PostgreSQL.
//
// Each payee count gets its own database: 80 % retirees, 20 % heirs (two per case), 1.2 loans and
// 0.4 share plans per payee.

#include "data/database.h"
#include "data/year_setup.h"
#include "payroll/batch_writer.h"
#include "payroll/salary_list_builder.h"
#include "read_floor.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <optional>

namespace {

using pension::data::Database;
using pension::data::Transaction;
using pension::payroll::BatchWriter;
using pension::payroll::SalaryListBuilder;
using pension::payroll::SalaryMonth;

// The table names below carry 1397 literally, so this value passed to initialiseDatabase and
// SalaryListBuilder has to match them.
const QString year = QStringLiteral("1397");

// The number is zero-padded to ten digits, so 42 becomes "0000000042". Heir codes from
// 5,000,000,000 upward already have ten digits.
QString nationalCode(qint64 n)
{
    return QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
}

// The payee's ledger number and, for an heir, the national code its plans are kept under.
struct PlanOwner {
    // Ledger is the sh_daftar_kol the plan rows are filed under.
    qint64 ledger;
    // Code is written as the plan's cod_meli. For a retiree it equals the ledger.
    qint64 code;
};

// With 50,000 payees this gives 10,000 heirs and 40,000 retirees (ledgers 1–40,000), plus 5,000
// cases (ledgers 40,001–45,000). It adds 60,000 loans and 20,000 share plans, and owners lists all
// 50,000 payees in order.
void fillRegisters(Database &db, int payees)
{
    const int heirs = payees / 5;
    const int retirees = payees - heirs;
    std::vector<PlanOwner> owners;
    owners.reserve(payees);

    BatchWriter retireeRows = BatchWriter::insert(db, QStringLiteral("moshakhasat_ashkhas_1397"),
                                                  {QStringLiteral("sh_daftar_kol"),
                                                   QStringLiteral("name"),
                                                   QStringLiteral("family"),
                                                   QStringLiteral("cod_meli"),
                                                   QStringLiteral("vaziyat_hayati"),
                                                   QStringLiteral("khales_hoghogh"),
                                                   QStringLiteral("aele_mandi"),
                                                   QStringLiteral("hagh_olad"),
                                                   QStringLiteral("kasr_vam"),
                                                   QStringLiteral("bime_takmili"),
                                                   QStringLiteral("bime_salamat"),
                                                   QStringLiteral("tabai_2_mablagh"),
                                                   QStringLiteral("tabai_3_mablagh"),
                                                   QStringLiteral("kanon1"),
                                                   QStringLiteral("kanon2"),
                                                   QStringLiteral("cod_shahr_khedmat"),
                                                   QStringLiteral("onvan_shahr_khedmat"),
                                                   QStringLiteral("sh_hesab"),
                                                   QStringLiteral("bime_omr"),
                                                   QStringLiteral("bime_omr_dastgah")});
    for (qint64 i = 1; i <= retirees; ++i) {
        // Values are given in the order of the column list above. Amounts grow by 10 per ledger,
        // and the service city code cycles through 0–29.
        retireeRows.add({i,
                         QString(QStringLiteral("نام ") + QString::number(i)),
                         QStringLiteral("خانوادگی"),
                         nationalCode(i),
                         QStringLiteral("عادی"),
                         15'000'000 + i * 10,
                         1'200'000,
                         800'000,
                         0,
                         250'000,
                         420'000,
                         0,
                         50'000,
                         20'000,
                         0,
                         int(i % 30),
                         QStringLiteral("شهر"),
                         QString::number(1'000'000 + i),
                         40'000,
                         80'000});
        owners.push_back({i, i});
    }
    retireeRows.finish();

    BatchWriter deceasedRows = BatchWriter::insert(
        db, QStringLiteral("moshakhasat_movazafin_1397"),
        {QStringLiteral("sh_daftar_kol"), QStringLiteral("name"), QStringLiteral("family"),
         QStringLiteral("aele_mandi"), QStringLiteral("vaziyat_hayati")});
    BatchWriter heirRows = BatchWriter::insert(
        db, QStringLiteral("zir_form_movazafin_1397"),
        {QStringLiteral("sh_daftar_kol"), QStringLiteral("noe"), QStringLiteral("cod"),
         QStringLiteral("name"), QStringLiteral("family"), QStringLiteral("cod_meli"),
         QStringLiteral("vaziyat_hayati"), QStringLiteral("hoghogh_nakhales"),
         QStringLiteral("bime_takmili"), QStringLiteral("bime_salamat"), QStringLiteral("kanon1"),
         QStringLiteral("sh_hesab"), QStringLiteral("onvan_bank")});
    for (int h = 0; h < heirs; ++h) {
        // Pairs of heirs share a case: h = 0 and 1 go to ledger retirees + 1, h = 2 and 3 to
        // retirees + 2. Only the even heir writes the deceased row, so each case is written once.
        const qint64 ledger = retirees + 1 + h / 2;
        if (h % 2 == 0)
            deceasedRows.add({ledger, QStringLiteral("متوفی"), QString::number(ledger), 1'200'000,
                              QStringLiteral("فوت")});
        // Heir codes start at 5,000,000,000, far above any retiree index, so a heir's plans never
        // sit under a retiree's code.
        const qint64 code = 5'000'000'000LL + h;
        heirRows.add({ledger, h % 2 == 0 ? QStringLiteral("همسر1") : QStringLiteral("فرزند پسر"),
                      h % 2 + 1, QString(QStringLiteral("وارث ") + QString::number(h)),
                      QStringLiteral("خانوادگی"), nationalCode(code), QStringLiteral("فعال"),
                      7'000'000, 250'000, 200'000, 20'000, QString::number(2'000'000 + h),
                      QStringLiteral("ملی")});
        owners.push_back({ledger, code});
    }
    deceasedRows.finish();
    heirRows.finish();

    const QStringList planColumns{
        QStringLiteral("sh_daftar_kol"), QStringLiteral("cod_meli"),
        QStringLiteral("shnase_vam"),    QStringLiteral("tarikh"),
        QStringLiteral("mablagh_vam"),   QStringLiteral("mablagh_ghest"),
        QStringLiteral("mande_kol"),     QStringLiteral("ghest_pardakht_shode")};
    BatchWriter loans = BatchWriter::insert(db, QStringLiteral("vam_kasr"), planColumns);
    // For 50,000 payees this gives 60,000 loans. The index wraps over owners, so the first 10,000
    // owners get a second loan.
    const int loanCount = payees * 6 / 5;
    for (int i = 0; i < loanCount; ++i) {
        const PlanOwner &owner = owners[size_t(i) % owners.size()];
        loans.add({owner.ledger, owner.code, i + 1, QStringLiteral("1397/01/01"), 80'000'000,
                   100'000 + (i % 7) * 10'000, 80'000'000, 0});
    }
    loans.finish();
    BatchWriter shares = BatchWriter::insert(db, QStringLiteral("saham"), planColumns);
    for (int i = 0; i < payees * 2 / 5; ++i) {
        // Share i goes to owner i × 5 / 2: 0, 2, 5, 7, and so on. For 20,000 shares the largest
        // index is 49,997, so nothing wraps and no owner gets two.
        const PlanOwner &owner = owners[size_t(i) * 5 / 2 % owners.size()];
        shares.add({owner.ledger, owner.code, i + 1, QStringLiteral("1397/01/01"), 1'000'000,
                    50'000, 1'000'000, 0});
    }
    shares.finish();
}

// One database per backend and payee count, filled once and kept for every run.
class BenchDatabase {
public:
    BenchDatabase(const QString &serverUrl, int payees)
    {
        // An empty URL means a SQLite file in this object's own folder. A server URL gets a new
        // database created on it, and the URL's path is pointed at that database.
        if (serverUrl.isEmpty()) {
            m_url = QStringLiteral("sqlite:") + m_folder.filePath(QStringLiteral("bench.sqlite"));
        } else {
            m_server = serverUrl;
            // Id128 gives 32 hex digits and half are kept, so each BenchDatabase gets its own name
            // on the server.
            m_name = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
            Database::open(serverUrl)->exec(QStringLiteral("CREATE DATABASE ") + m_name);
            QUrl url(serverUrl);
            url.setPath(QLatin1Char('/') + m_name);
            m_url = url.toString();
        }
        m_db = Database::open(m_url, Database::IfMissing::Create);
        pension::data::initialiseDatabase(*m_db, year);
        // Initialisation happens first, then all registers are filled in one transaction that is
        // committed once.
        Transaction transaction(*m_db);
        fillRegisters(*m_db, payees);
        transaction.commit();
    }
    ~BenchDatabase()
    {
        // The connection is closed before the drop. WITH (FORCE) lets the drop go ahead even while
        // other sessions are still connected. SQLite has no name, and its file goes away with
        // m_folder.
        m_db.reset();
        if (!m_name.isEmpty())
            Database::open(m_server)->exec(QStringLiteral("DROP DATABASE ") + m_name +
                                           QStringLiteral(" WITH (FORCE)"));
    }
    Database &db() { return *m_db; }
    // A month label not built before: 1–12 of 1397, then of later years.
    SalaryMonth nextMonth()
    {
        const int n = m_months++;
        // n = 0 gives month 1 of 1397, n = 11 month 12 of 1397, and n = 12 month 1 of 1398.
        return SalaryMonth::parse(QString::number(n % 12 + 1), QString::number(1397 + n / 12));
    }

private:
    // This folder is declared first, so it outlives m_db during destruction.
    QTemporaryDir m_folder;
    QString m_server;
    QString m_name;
    QString m_url;
    std::unique_ptr<Database> m_db;
    int m_months = 0;
};

BenchDatabase &database(const QString &serverUrl, int payees)
{
    // The map is keyed by server URL and payee count, and it is kept until exit. Repetitions reuse
    // the filled database, and NewMonth and RebuiltMonth of the same size share it, so nextMonth
    // keeps counting across both.
    static std::map<std::pair<QString, int>, std::unique_ptr<BenchDatabase>> databases;
    auto &slot = databases[{serverUrl, payees}];
    if (!slot)
        slot = std::make_unique<BenchDatabase>(serverUrl, payees);
    return *slot;
}

void build(Database &db, const SalaryMonth &month, bool replace)
{
    // The last field set to true builds again a month that already has a list.
    SalaryListBuilder(db, {month, year, std::nullopt, replace}).build();
}

// The month's rows written bare beside the run's time (the run writes its list rows and
// instalments; the floor counts the list rows only).
void reportWriteFloor(benchmark::State &state, BenchDatabase &bench, const SalaryMonth &month,
                      double runMs)
{
    state.counters["payees"] = double(state.range(0));
    // The month and year are quoted as text to select this month's rows of hoghogh_mahane.
    const QString where = QStringLiteral("mah = '") + month.month +
                          QStringLiteral("' AND sal = '") + month.year + u'\'';
    // Both floors share one signature, so the dialect kind picks which to call.
    const auto floorMs = bench.db().dialect().kind() == pension::data::Dialect::Kind::Sqlite
                             ? pension::bench::sqliteWriteFloorMs
                             : pension::bench::postgresWriteFloorMs;
    pension::bench::reportFloor(state, floorMs(bench.db(), QStringLiteral("hoghogh_mahane"), where),
                                runMs);
}

void newMonth(benchmark::State &state, const QString &serverUrl)
{
    BenchDatabase &bench = database(serverUrl, int(state.range(0)));
    std::optional<SalaryMonth> month;
    double runMs = 0;
    for (auto _ : state) {
        // The month's choice is paused out of the library's timing. The separate clock measures
        // only build, so runMs leaves it out as well.
        state.PauseTiming();
        month = bench.nextMonth();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        build(bench.db(), *month, false);
        runMs += double(clock.nsecsElapsed()) / 1e6;
    }
    // With Iterations(1), month holds the one month that was built.
    reportWriteFloor(state, bench, *month, runMs);
}

void rebuiltMonth(benchmark::State &state, const QString &serverUrl)
{
    BenchDatabase &bench = database(serverUrl, int(state.range(0)));
    const SalaryMonth month = bench.nextMonth();
    // The month is built once outside the loop, so every timed build replaces an existing list.
    build(bench.db(), month, false);
    double runMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        build(bench.db(), month, true);
        runMs += double(clock.nsecsElapsed()) / 1e6;
    }
    reportWriteFloor(state, bench, month, runMs);
}

void registerAll(const QString &backend, const QString &serverUrl)
{
    const auto add = [&](const char *name, void (*run)(benchmark::State &, const QString &),
                         int payees, int repetitions) {
        // The name is "backend/name". Arg becomes state.range(0), the payee count, and each
        // repetition runs one build.
        benchmark::RegisterBenchmark(
            (backend + QLatin1Char('/') + QLatin1String(name)).toUtf8().constData(),
            [=](benchmark::State &state) { run(state, serverUrl); })
            ->Arg(payees)
            ->Iterations(1)
            ->Repetitions(repetitions)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    add("NewMonth", newMonth, 50'000, 5);
    add("RebuiltMonth", rebuiltMonth, 50'000, 5);
    add("NewMonth", newMonth, 200'000, 3);
    add("RebuiltMonth", rebuiltMonth, 200'000, 3);
}

// The benchmarks are registered during static initialisation, before the run starts. The
// PostgreSQL set is added only when the variable is set.
const bool registered = [] {
    registerAll(QStringLiteral("Sqlite"), QString());
    const QString server = qEnvironmentVariable("PENSION_BENCH_PG_URL");
    if (!server.isEmpty())
        registerAll(QStringLiteral("Postgres"), server);
    return true;
}();

} // namespace
