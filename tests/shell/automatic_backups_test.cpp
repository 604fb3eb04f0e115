/*
 * Checks the automatic backups taken on an SQLite database kept in a temporary folder. A backup is
 * expected just before a salary month is rebuilt over an existing one, and none on a first build.
 * Daily copies and per-run copies follow separate pruning rules. readBackupPolicy is expected to
 * take folder, keep and runDays from connection.ini, with defaults beside the database. Each test
 * starts from a fresh office.sqlite initialised for 1397, with policy() sending backups to a
 * "backups" subfolder of the temporary folder.
 */
#include "data/backup.h"
#include "data/error.h"
#include "data/year_setup.h"
#include "payroll/salary_list_builder.h"
#include "shell/automatic_backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pension;

namespace {

// Serves both as the database's year and as the year of the salary month built.
const QString kYear = QStringLiteral("1397");

class AutomaticBackupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary folder is new, so the file has to be created.
        m_database = data::Database::open(
            QStringLiteral("sqlite:") + m_folder.filePath(QStringLiteral("office.sqlite")),
            data::Database::IfMissing::Create);
        data::initialiseDatabase(*m_database, kYear);
    }

    // Only folder and keep are given; the policy's other fields keep their defaults.
    app::BackupPolicy policy(int keep) const
    {
        return {m_folder.filePath(QStringLiteral("backups")), keep};
    }

    // Returns the row count that verifyBackup lists for the table, or -1 when the backup does not
    // hold that table, so a missing table can never match a real count.
    qint64 rowsIn(const QString &backup, const QString &table)
    {
        for (const data::TableRows &rows : data::verifyBackup(backup)) {
            if (rows.table == table)
                return rows.rows;
        }
        return -1;
    }

    // Builds month 7 of 1397; replace asks the builder to rewrite a month already built.
    void buildMonth(bool replace)
    {
        payroll::SalaryListBuilder(
            *m_database,
            {payroll::SalaryMonth::parse(QStringLiteral("7"), kYear), kYear, std::nullopt, replace})
            .build();
    }

    QTemporaryDir m_folder;
    std::unique_ptr<data::Database> m_database;
};

TEST_F(AutomaticBackupsTest, ABackupIsTakenRightBeforeAMonthIsReplaced)
{
    m_database->exec(QStringLiteral("INSERT INTO moshakhasat_ashkhas_1397 (sh_daftar_kol, name, "
                                    "family, khales_hoghogh) VALUES (101, 'علی', 'رضایی', 1000)"));
    // The backups object exists before both builds, so it is in place when the replacing build
    // runs.
    app::AutomaticBackups backups(*m_database, policy(30));
    buildMonth(false); // nothing there to rewrite yet
    // A first build rewrites nothing, so no backup is expected.
    EXPECT_TRUE(backups.files().isEmpty());

    m_database->exec(QStringLiteral("INSERT INTO moshakhasat_ashkhas_1397 (sh_daftar_kol, name, "
                                    "family, khales_hoghogh) VALUES (102, 'مریم', 'کاظمی', 2000)"));
    // The month now holds one retiree; the rebuild will hold two.
    buildMonth(true);
    const QList<app::BackupFile> files = backups.files();
    ASSERT_EQ(files.size(), 1);
    // The backup holds the month as it stood before the replacement.
    EXPECT_EQ(rowsIn(files.first().path, QStringLiteral("hoghogh_mahane")), 1);
    // The live table shows both retirees after the replacement, while the backup still had one.
    EXPECT_EQ(m_database->scalar(QStringLiteral("SELECT COUNT(*) FROM hoghogh_mahane")).toInt(), 2);
    EXPECT_GT(files.first().size, 0);
}

TEST_F(AutomaticBackupsTest, DailyCopiesAndCopiesBeforeRunsAreKeptApart)
{
    // keep is 3, fewer than the copies made below, so pruning comes into play.
    app::AutomaticBackups backups(*m_database, policy(3));
    const QString daily = backups.takeDaily();
    // The first daily copy of the day is taken and its path returned.
    EXPECT_FALSE(daily.isEmpty());
    // A second request on the same day takes nothing and returns an empty path.
    EXPECT_TRUE(backups.takeDaily().isEmpty());
    // Copies of earlier days, as they would have been left.
    const auto pathOf = [&](const char *name) -> QString {
        return policy(3).folder + u'/' + QString::fromLatin1(name);
    };
    // Copies today's backup under an older timestamped name; run copies carry "pension-run-",
    // daily ones only "pension-", each followed by date, time and milliseconds.
    const auto earlier = [&](const char *name) {
        EXPECT_TRUE(QFile::copy(daily, pathOf(name)));
        return pathOf(name);
    };
    const QString oldRun = earlier("pension-run-20200105-093000-000.backup");
    const QStringList oldDaily{earlier("pension-20200103-080000-000.backup"),
                               earlier("pension-20200102-080000-000.backup"),
                               earlier("pension-20200101-080000-000.backup")};

    // prepend keeps the newest run first, the order that files() is expected to list in.
    QStringList runs;
    for (int i = 0; i < 4; ++i)
        runs.prepend(backups.takeNow());
    QStringList kept;
    for (const app::BackupFile &file : backups.files())
        kept << file.path;
    // However many runs a day holds, its daily copy stays; runs of past days go.
    EXPECT_EQ(kept, runs + QStringList{daily} + oldDaily);
    // The run of an earlier day was removed by the later runs.
    EXPECT_FALSE(QFile::exists(oldRun));

    // A new day's copy pushes out only the oldest daily one.
    ASSERT_TRUE(QFile::rename(daily, pathOf("pension-20200104-080000-000.backup")));
    const QString next = backups.takeDaily();
    // The 20200101 copy, the oldest daily one, is the one removed.
    EXPECT_FALSE(QFile::exists(oldDaily.last()));
    EXPECT_TRUE(QFile::exists(next));
    // The 20200103 copy, newest of the old ones, stays.
    EXPECT_TRUE(QFile::exists(oldDaily.first()));
}

TEST_F(AutomaticBackupsTest, ThePolicyComesFromTheSettingsOrSitsBesideTheDatabase)
{
    // The settings folder is made first so the ini file can be written into it.
    const QString settings = m_folder.filePath(QStringLiteral("settings"));
    ASSERT_TRUE(QDir().mkpath(settings));
    // The database sits in a data subfolder, so the default backup folder is data/backups.
    const QString database = m_folder.filePath(QStringLiteral("data/office.sqlite"));
    // Rewrites connection.ini with the given text on each call and reads the policy back.
    const auto withIni = [&](const QByteArray &text) {
        QFile ini(settings + QStringLiteral("/connection.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text);
        ini.close();
        return app::readBackupPolicy(settings, database);
    };

    // With no ini file yet, the defaults apply: a backups folder beside the database, keep 30,
    // runDays 7.
    app::BackupPolicy policy = app::readBackupPolicy(settings, database);
    EXPECT_EQ(policy.folder, m_folder.filePath(QStringLiteral("data/backups")));
    EXPECT_EQ(policy.keep, 30);
    EXPECT_EQ(policy.runDays, 7);
    policy = withIni("[backups]\nfolder=saved\nkeep=7\nrunDays=2\n");
    // A relative folder in the ini is resolved against the settings folder, not the database's.
    EXPECT_EQ(policy.folder, settings + QStringLiteral("/saved"));
    EXPECT_EQ(policy.keep, 7);
    EXPECT_EQ(policy.runDays, 2);
    // Both keep and runDays refuse zero and non-numeric text with an Error.
    for (const QByteArray &setting : {QByteArray("keep"), QByteArray("runDays")}) {
        for (const QByteArray &value : {QByteArray("0"), QByteArray("many")})
            EXPECT_THROW(withIni("[backups]\n" + setting + '=' + value + "\n"), Error);
    }
}

} // namespace
