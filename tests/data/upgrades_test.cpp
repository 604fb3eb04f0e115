/*
 * Tests the schema upgrade path on each backend the fixture is parameterised with. A new database
 * starts at schemaVersion(). A database stripped back to version 0 is upgraded with its rows kept
 * and one history entry written. A failing step leaves everything as it was, and a database newer
 * than the program is refused untouched. Two connections upgrading at once run each step only
 * once. rows() snapshots the seeded tables as text, so a before/after comparison catches any
 * changed value. Steps appended to upgradeSteps() at schemaVersion() + 1 let tests drive
 * upgradeDatabase past the shipped version.
 */
#include "data/error.h"
#include "data/history.h"
#include "data/upgrades.h"
#include "data/year_setup.h"
#include "support/error_message.h"
#include "support/test_database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <thread>

using namespace pension;
using namespace pension::data;
using pension::testing::Backend;

namespace {

// The working year the fixture initialises; the year-suffixed tables written in SetUp and read in
// rows() (moshakhasat_ashkhas_1397, masolin_1397) must match it.
const QString kYear = QStringLiteral("1397");

using pension::testing::messageOf;

class UpgradesTest : public pension::testing::DatabaseTest {
protected:
    void SetUp() override
    {
        // Builds the schema at the program's current version, so every test starts current;
        // makeItAsBeforeVersions() strips it back when a test needs version 0.
        initialiseDatabase(db(), kYear);
        // Rows for months 5 and 6, but only month 5 gets a hoghogh_mahane row below. Once that row
        // is approved, month 5's kosorat rows become closed while month 6's stay free.
        db().exec(QStringLiteral("INSERT INTO kosorat (mah, sal, onvan, mablagh) VALUES "
                                 "('5', '1397', 'کانون', 1500), ('6', '1397', 'بیمه', 2500)"));
        db().exec(QStringLiteral("INSERT INTO hoghogh_mahane (mah, sal, sh_daftar_kol, "
                                 "hoghogh) VALUES ('5', '1397', 101, 26417000)"));
        db().exec(QStringLiteral("INSERT INTO moshakhasat_ashkhas_1397 (sh_daftar_kol, name) "
                                 "VALUES (101, 'رضا')"));
    }

    // The database as the programs before versions left it: no version, no deductions' guard.
    void makeItAsBeforeVersions()
    {
        // With the schema_version table gone, databaseVersion() reads 0, as the upgrade test
        // asserts before upgrading.
        db().exec(QStringLiteral("DROP TABLE schema_version"));
        if (GetParam() == Backend::Sqlite) {
            for (const char *event : {"insert", "update", "delete"})
                db().exec(QStringLiteral("DROP TRIGGER kosorat_closed_month_") +
                          QLatin1String(event));
            db().exec(QStringLiteral("PRAGMA user_version = 0"));
        } else {
            db().exec(QStringLiteral("DROP TRIGGER kosorat_closed_month ON kosorat"));
            db().exec(QStringLiteral("DROP TRIGGER kosorat_closed_month_truncate ON kosorat"));
        }
    }

    // Every row of the tables the fixture wrote.
    QString rows()
    {
        QString text;
        // Values are joined by '|' and rows by newlines, so any changed, added or removed value in
        // these five tables makes a different string.
        for (const char *table : {"kosorat", "hoghogh_mahane", "moshakhasat_ashkhas_1397",
                                  "masolin_1397", "sal_load"}) {
            QSqlQuery query = db().exec(QStringLiteral("SELECT * FROM ") + QLatin1String(table));
            while (query.next()) {
                for (int i = 0; i < query.record().count(); ++i)
                    text += query.value(i).toString() + u'|';
                text += u'\n';
            }
        }
        return text;
    }

    // Counts history rows whose action is the upgrade action, that is, how many upgrades have been
    // recorded.
    int upgradesRecorded()
    {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db().quote(historyTableName()) +
                    QStringLiteral(" WHERE amal = 'به‌روزرسانی ساختار پایگاه داده'"))
            .toInt();
    }
};

TEST_P(UpgradesTest, ANewDatabaseIsMadeAtTheProgramsVersion)
{
    EXPECT_EQ(databaseVersion(db()), schemaVersion());
    EXPECT_FALSE(needsUpgrade(db()));
    // A fresh database needs no upgrade, so no history entry may have been written.
    EXPECT_EQ(upgradesRecorded(), 0) << "nothing was upgraded";
    if (GetParam() == Backend::Sqlite)
        EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), schemaVersion());
}

TEST_P(UpgradesTest, ADatabaseMadeBeforeVersionsIsUpgradedWithEveryRowKept)
{
    makeItAsBeforeVersions();
    // The user name the upgrade's history entry must record.
    db().setUserName(QStringLiteral("مدیر سیستم"));
    // Approves the one hoghogh_mahane row (month 5) before upgrading, so the guard the upgrade
    // re-creates must block month 5 and let month 6 through.
    db().exec(QStringLiteral("UPDATE hoghogh_mahane SET taid_nahai = 1"));
    const QString before = rows();
    ASSERT_EQ(databaseVersion(db()), 0);
    ASSERT_TRUE(needsUpgrade(db()));

    // from and to give the version before and after the run, here 0 and schemaVersion().
    const Upgrade upgrade = upgradeDatabase(db());
    EXPECT_EQ(upgrade.from, 0);
    EXPECT_EQ(upgrade.to, schemaVersion());
    EXPECT_EQ(databaseVersion(db()), schemaVersion());
    // An identical snapshot shows the upgrade changed structure only.
    EXPECT_EQ(rows(), before);
    // Month 5's salary list is approved: its deductions are closed now.
    EXPECT_THROW(db().exec(QStringLiteral("DELETE FROM kosorat WHERE mah = '5'")), Error);
    db().exec(QStringLiteral("DELETE FROM kosorat WHERE mah = '6'"));
    // The history names both versions and who ran the upgrade.
    const QList<HistoryEntry> history = readHistory(db(), {});
    ASSERT_FALSE(history.isEmpty());
    // Takes the first entry read with an empty filter as the upgrade's own entry.
    const HistoryEntry &entry = history.first();
    EXPECT_EQ(entry.action, QStringLiteral("به‌روزرسانی ساختار پایگاه داده"));
    EXPECT_EQ(entry.user, QStringLiteral("مدیر سیستم"));
    QStringList changes;
    // Each change is rendered as column=after, so the version columns appear as e.g. the
    // from-version column followed by =0.
    for (const HistoryChange &change : entry.changes)
        changes << change.column + u'=' + change.after.toString();
    EXPECT_TRUE(changes.contains(QStringLiteral("از نسخه=0")));
    EXPECT_TRUE(changes.contains(QStringLiteral("به نسخه=") + QString::number(schemaVersion())));

    // Once current, nothing runs again.
    EXPECT_FALSE(needsUpgrade(db()));
    // A second call on a current database reports from == schemaVersion() and records nothing,
    // leaving the count at 1.
    EXPECT_EQ(upgradeDatabase(db()).from, schemaVersion());
    EXPECT_EQ(upgradesRecorded(), 1);
}

TEST_P(UpgradesTest, AStepThatFailsLeavesTheDatabaseAtTheVersionItHad)
{
    // Appends a step one past the current version that writes and then throws. upgradeDatabase
    // must undo the new table and the inserted row, keep the version, and record no history.
    QList<UpgradeStep> steps = upgradeSteps();
    const int next = schemaVersion() + 1;
    steps.append({next, [](Database &database) {
                      database.exec(QStringLiteral("CREATE TABLE made_half_way (x INTEGER)"));
                      database.exec(QStringLiteral("INSERT INTO kosorat (mah, sal) VALUES "
                                                   "('7', '1397')"));
                      // Thrown after both writes, so what is tested is the undoing of partial
                      // work.
                      throw Error(QStringLiteral("injected fault"));
                  }});
    const QString before = rows();
    // The step's own message reaches the caller unchanged.
    EXPECT_EQ(messageOf([&] { upgradeDatabase(db(), steps); }), QStringLiteral("injected fault"));
    EXPECT_EQ(databaseVersion(db()), schemaVersion());
    EXPECT_FALSE(db().tableExists(QStringLiteral("made_half_way")));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(upgradesRecorded(), 0);
}

TEST_P(UpgradesTest, ADatabaseNewerThanTheProgramIsRefusedAndLeftAsItIs)
{
    // Makes the database look as if a newer program had already upgraded it.
    db().exec(QStringLiteral("UPDATE schema_version SET version = 99"));
    const QString before = rows();
    const QString newer = QStringLiteral("پایگاه داده نسخه 99 است و این برنامه فقط تا نسخه ") +
                          QString::number(schemaVersion()) +
                          QStringLiteral(" را می‌شناسد؛ برنامه را به‌روز کنید");
    // needsUpgrade, upgradeDatabase and initialiseDatabase all refuse with the same message,
    // naming 99 and schemaVersion().
    EXPECT_EQ(messageOf([&] { needsUpgrade(db()); }), newer);
    EXPECT_EQ(messageOf([&] { upgradeDatabase(db()); }), newer);
    EXPECT_EQ(messageOf([&] { initialiseDatabase(db(), QStringLiteral("1398")); }), newer);
    // Initialising a new working year must refuse before creating that year's table.
    EXPECT_FALSE(db().tableExists(QStringLiteral("moshakhasat_ashkhas_1398")));
    EXPECT_EQ(databaseVersion(db()), 99);
    EXPECT_EQ(rows(), before);
}

// Two workstations starting a new version at once: the second waits for the first's lock, then
// finds the work done.
TEST_P(UpgradesTest, TwoConnectionsUpgradingAtOnceRunEachStepOnce)
{
    // The extra step records each run in step_runs and sleeps 300 ms while still inside the
    // upgrade. The second connection, started 50 ms later, therefore arrives while the first holds
    // the lock.
    QList<UpgradeStep> steps = upgradeSteps();
    const int next = schemaVersion() + 1;
    steps.append({next, [](Database &database) {
                      database.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS step_runs (x "
                                                   "INTEGER)"));
                      database.exec(QStringLiteral("INSERT INTO step_runs (x) VALUES (1)"));
                      QThread::msleep(300); // long enough for the other to come in meanwhile
                  }});
    // Each thread opens its own connection from the test database URL, as separate workstations
    // would.
    const QString url = m_test.url();
    QString failures[2];
    Upgrade upgrades[2];
    // An exception escaping a std::thread's function would call std::terminate, so each thread
    // stores its error for the checks after join.
    const auto workstation = [&](int number) {
        try {
            const auto database = Database::open(url);
            upgrades[number] = upgradeDatabase(*database, steps);
        } catch (const Error &e) {
            failures[number] = e.message();
        }
    };
    std::thread first(workstation, 0);
    QThread::msleep(50);
    std::thread second(workstation, 1);
    first.join();
    second.join();

    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(upgrades[0].to, next);
    EXPECT_EQ(upgrades[1].to, next);
    // One thread upgrades from schemaVersion() and the other then finds the database already at
    // next, so the from values sum to schemaVersion() + next. For example, if schemaVersion() were
    // 3 the sum would be 3 + 4 = 7.
    EXPECT_EQ(upgrades[0].from + upgrades[1].from, schemaVersion() + next) << "one did the work";
    // A single step_runs row proves the step body ran once.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM step_runs")).toInt(), 1);
    EXPECT_EQ(databaseVersion(db()), next);
    EXPECT_EQ(upgradesRecorded(), 1);
}

PENSION_BACKEND_TESTS(UpgradesTest);

} // namespace
