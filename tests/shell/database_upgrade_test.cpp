/*
 * Checks what a workstation does on connecting to a database whose stored schema version reads as
 * 0. On SQLite, upgradeOnConnecting takes one copy through AutomaticBackups, upgrades to
 * schemaVersion() and reports it once. On PostgreSQL it throws a message telling the administrator
 * to run the upgrade command, and the version stays 0.
 */
#include "data/error.h"
#include "data/year_setup.h"
#include "shell/database_upgrade.h"
#include "support/error_message.h"
#include "support/test_database.h"

#include <QDir>
#include <QTemporaryDir>

using namespace pension;
using pension::testing::Backend;

namespace {

// A database as the programs before versions left it, met by a workstation starting the new one.
class DatabaseUpgradeTest : public pension::testing::DatabaseTest {
protected:
    void SetUp() override
    {
        data::initialiseDatabase(db(), QStringLiteral("1397"));
        // With schema_version dropped, databaseVersion reports 0, as the checks below show.
        db().exec(QStringLiteral("DROP TABLE schema_version"));
    }

    QTemporaryDir m_copies;
};

TEST_P(DatabaseUpgradeTest, TheEmbeddedDatabaseIsCopiedAndUpgradedAServersIsLeftToItsAdministrator)
{
    // Only the folder is given; the rest of the policy keeps its defaults.
    app::AutomaticBackups copies(db(), {m_copies.path()});
    if (GetParam() == Backend::Postgres) {
        EXPECT_EQ(pension::testing::messageOf([&] { app::upgradeOnConnecting(db(), &copies); }),
                  QStringLiteral(
                      "پایگاه داده باید به‌روز شود؛ مدیر سیستم pension-cli upgrade را اجرا کند"));
        // The refusal happens before any change, so the version is still 0.
        EXPECT_EQ(data::databaseVersion(db()), 0) << "a clerk's connection changes nothing";
        return;
    }
    const std::optional<data::Upgrade> upgrade = app::upgradeOnConnecting(db(), &copies);
    ASSERT_TRUE(upgrade);
    EXPECT_EQ(app::upgradedMessage(*upgrade), QStringLiteral("پایگاه داده از نسخه 0 به نسخه ") +
                                                  QString::number(data::schemaVersion()) +
                                                  QStringLiteral(" به‌روز شد"));
    // Exactly one copy, taken before the upgrade.
    EXPECT_EQ(QDir(m_copies.path()).entryList(QDir::Files).size(), 1) << "copied first";
    EXPECT_EQ(data::databaseVersion(db()), data::schemaVersion());
    // A second connection finds the schema current, returns no upgrade and takes no further copy.
    EXPECT_FALSE(app::upgradeOnConnecting(db(), &copies)) << "nothing to do the second time";
    EXPECT_EQ(QDir(m_copies.path()).entryList(QDir::Files).size(), 1);
}

PENSION_BACKEND_TESTS(DatabaseUpgradeTest);

} // namespace
