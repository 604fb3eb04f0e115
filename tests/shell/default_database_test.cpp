/*
 * Checks how openDefaultDatabase prepares the SQLite file at a given path. On the first start it
 * has to make the folder, the file and the schema. It has to initialise a file left empty or
 * without a schema, and leave a database that already has one as it is. If initialisation fails,
 * every table it made must be taken away again, so that a later start can succeed. expectReady
 * holds what every started database must have: one sal_load row, that year's organisation table
 * with one row, and user_pas.
 */
#include "data/error.h"
#include "data/schema.h"
#include "data/year_setup.h"
#include "shell/default_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace pension;

namespace {

using data::Database;

qint64 count(Database &database, const QString &sql)
{
    return database.scalar(sql).toLongLong();
}

// Counts tables whose names begin with "masolin_"; the underscore is escaped because LIKE would
// otherwise let it match any one character.
qint64 organisationTables(Database &database)
{
    return count(database, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                          "AND name LIKE 'masolin\\_%' ESCAPE '\\'"));
}

class DefaultDatabaseTest : public ::testing::Test {
protected:
    // The "app" folder does not exist at first, so the first start has to create it.
    QString path() const { return m_folder.filePath(QStringLiteral("app/didedazedirido.sqlite")); }

    // Leaves at the path what an earlier start or an administrator left there.
    void prepare(const std::function<void(Database &)> &earlier)
    {
        // The folder has to exist before SQLite can create the file in it.
        QDir().mkpath(QFileInfo(path()).absolutePath());
        auto database =
            Database::open(QStringLiteral("sqlite:") + path(), Database::IfMissing::Create);
        // The connection is dropped when prepare returns, so the start under test opens the file
        // anew.
        earlier(*database);
    }

    // The database the start opens: one year with its organisation record, named by sal_load.
    void expectReady(Database &database, const QString &year = {})
    {
        // The year is read first because the following checks use it to name the organisation
        // table.
        const QString loaded =
            database.scalar(QStringLiteral("SELECT sal FROM sal_load")).toString();
        EXPECT_EQ(count(database, QStringLiteral("SELECT COUNT(*) FROM sal_load")), 1);
        if (!year.isEmpty())
            EXPECT_EQ(loaded, year);
        ASSERT_TRUE(database.tableExists(QStringLiteral("masolin_") + loaded));
        EXPECT_EQ(count(database, QStringLiteral("SELECT COUNT(*) FROM masolin_") + loaded), 1);
        EXPECT_TRUE(database.tableExists(QStringLiteral("user_pas")));
        // Exactly one organisation table, so only one year was set up.
        EXPECT_EQ(organisationTables(database), 1);
    }

    QTemporaryDir m_folder;
};

TEST_F(DefaultDatabaseTest, TheFirstStartMakesTheFolderTheFileAndTheSchema)
{
    auto database = app::openDefaultDatabase(path());
    expectReady(*database);
}

TEST_F(DefaultDatabaseTest, AFileLeftWithoutItsSchemaIsInitialisedOnTheNextStart)
{
    const struct {
        const char *what;
        std::function<void()> earlier;
    } cases[] = {
        {"an empty file",
         [&] {
             // The file is made by opening it and then cut to zero bytes.
             prepare([](Database &) {});
             QFile(path()).resize(0);
         }},
        {"a file opened but never given its schema", [&] { prepare([](Database &) {}); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the app folder or anything left in it by the case before.
        QDir(m_folder.filePath(QStringLiteral("app"))).removeRecursively();
        c.earlier();
        auto database = app::openDefaultDatabase(path());
        expectReady(*database);
    }
}

TEST_F(DefaultDatabaseTest, AnInitialisedDatabaseIsLeftAsItIs)
{
    // 1390 must survive, not be replaced by a newly made year.
    prepare([](Database &database) { data::initialiseDatabase(database, QStringLiteral("1390")); });
    auto database = app::openDefaultDatabase(path());
    expectReady(*database, QStringLiteral("1390"));
}

TEST_F(DefaultDatabaseTest, AFailedInitialisationLeavesNoTableBehind)
{
    // An index holding the name of the last table to be made: the schema cannot be completed.
    const QList<data::TableDef> &tables = data::Schema::instance().plainTables();
    // Both the first and the last table are checked, so a failure halfway cannot go unnoticed.
    const QString first = tables.first().name;
    const QString last = tables.last().name;
    prepare([&](Database &database) {
        database.exec(QStringLiteral("CREATE TABLE blocker (x INTEGER)"));
        // SQLite keeps table and index names in one namespace, so the last table cannot be created
        // under that name.
        database.exec(QStringLiteral("CREATE INDEX ") + database.quote(last) +
                      QStringLiteral(" ON blocker (x)"));
    });
    EXPECT_THROW(app::openDefaultDatabase(path()), Error);
    {
        // Reopened without Create; the file was left by the failed start.
        auto database = Database::open(QStringLiteral("sqlite:") + path());
        // Neither the first table nor sal_load remains, so all of the failed initialisation was
        // undone.
        EXPECT_FALSE(database->tableExists(first));
        EXPECT_FALSE(database->tableExists(QStringLiteral("sal_load")));
        // With the blocker gone, the next start can complete the schema.
        database->exec(QStringLiteral("DROP TABLE blocker"));
    }
    auto database = app::openDefaultDatabase(path());
    expectReady(*database);
}

} // namespace
