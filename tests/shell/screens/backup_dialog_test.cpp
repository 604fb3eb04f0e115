/*
 * Checks BackupDialog. allowed() lets only an administrator through. backUpTo writes a backup that
 * verifyBackup accepts and reports the file as information, and a folder that does not exist gives
 * one failure and no file. The list of automatic backups shows each file's name, Solar Hijri date
 * and size in kilobytes in Persian digits. proposedBackupFile names a file by the day's Solar
 * Hijri date. Each test signs in userWithAll(true), which the first test shows passes as an
 * administrator.
 */
#include "shell/screens/backup_dialog.h"

#include "data/backup.h"
#include "data/year_setup.h"
#include "shell/automatic_backups.h"
#include "support/screen_testing.h"
#include "support/signed_in_user.h"
#include "support/test_database.h"

#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>

namespace pension::app {
namespace {

using pension::testing::userWithAll;

class BackupDialogTest : public testing::DatabaseTest {
protected:
    void SetUp() override
    {
        // The dialogs are widgets, which need an application object to exist.
        pension::testing::ensureApplication();
        data::initialiseDatabase(db(), QStringLiteral("1397"));
        m_session.setUser(userWithAll(true));
    }

    Session m_session{db()};
    // Records every message the dialog shows, sorted into failures, warnings and information.
    pension::testing::RecordingPrompts m_prompts;
    QTemporaryDir m_folder;
};

TEST_P(BackupDialogTest, OnlyAnAdministratorMayBackUp)
{
    EXPECT_TRUE(BackupDialog::allowed(m_session, m_prompts, nullptr));
    EXPECT_TRUE(m_prompts.shown.isEmpty());

    m_session.setUser(userWithAll(false));
    EXPECT_FALSE(BackupDialog::allowed(m_session, m_prompts, nullptr));
    // A user without administrator standing gets exactly this one failure message.
    EXPECT_EQ(m_prompts.failures,
              QStringList{QStringLiteral("پشتیبان گیری فقط برای مدیر سیستم مجاز است")});
}

TEST_P(BackupDialogTest, BacksUpToTheChosenFileAndSaysWhere)
{
    // No automatic backups are given, so backing up to a chosen file works without them.
    BackupDialog dialog(m_session, nullptr, m_prompts, nullptr);
    const QString file = m_folder.filePath(QStringLiteral("office.backup"));

    ASSERT_TRUE(dialog.backUpTo(file));
    EXPECT_FALSE(data::verifyBackup(file).isEmpty());
    // Success is information, not a warning.
    EXPECT_TRUE(m_prompts.warnings.isEmpty());
    ASSERT_EQ(m_prompts.informed.size(), 1);
    // The information names the file in guillemets.
    EXPECT_TRUE(m_prompts.informed.first().contains(u'«' + file + u'»'));
    EXPECT_TRUE(m_prompts.failures.isEmpty());
}

TEST_P(BackupDialogTest, AFolderThatDoesNotExistIsRefusedAndNothingIsWritten)
{
    BackupDialog dialog(m_session, nullptr, m_prompts, nullptr);
    // The "missing" folder is never made.
    const QString file = m_folder.filePath(QStringLiteral("missing/office.backup"));

    EXPECT_FALSE(dialog.backUpTo(file));
    EXPECT_EQ(m_prompts.failures.size(), 1);
    EXPECT_TRUE(m_prompts.warnings.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_P(BackupDialogTest, ListsTheAutomaticBackupsWithTheirDatesAndSizes)
{
    // Automatic backups are taken only on the SQLite backend.
    if (GetParam() != pension::testing::Backend::Sqlite)
        GTEST_SKIP() << "automatic backups are the embedded database's only";
    AutomaticBackups automatic(db(), {m_folder.filePath(QStringLiteral("backups")), 30});
    // Two copies, so the list must show two rows.
    ASSERT_FALSE(automatic.takeNow().isEmpty());
    ASSERT_FALSE(automatic.takeNow().isEmpty());

    BackupDialog dialog(m_session, &automatic, m_prompts, nullptr);
    const QTableWidget &list = dialog.automaticList();
    const QList<BackupFile> files = automatic.files();
    ASSERT_EQ(list.rowCount(), 2);
    for (int row = 0; row < list.rowCount(); ++row) {
        // Rows follow the order of files().
        EXPECT_EQ(list.item(row, 0)->text(), QFileInfo(files.at(row).path).fileName());
        // Solar Hijri in Persian digits: the year begins with ۱۴.
        EXPECT_TRUE(list.item(row, 1)->text().startsWith(QStringLiteral("۱۴")))
            << list.item(row, 1)->text().toStdString();
        EXPECT_TRUE(list.item(row, 2)->text().endsWith(QStringLiteral("کیلوبایت")));
        // Sizes use Persian digits only, with no Latin digit anywhere.
        EXPECT_FALSE(list.item(row, 2)->text().contains(QRegularExpression(QStringLiteral("[0-9]"))));
    }
    dialog.show();
    pension::testing::screenshot(dialog, QStringLiteral("backup-dialog"));
}

// "پشتیبان گیری" proposes a file named by the day's Solar Hijri date.
TEST(ProposedBackupFile, IsNamedByTheSolarDate)
{
    // 2026-12-13 is 22 Azar 1405 and Azar is the ninth month, giving 1405-09-22.
    EXPECT_EQ(proposedBackupFile(QStringLiteral("/home/ali"), QDate(2026, 12, 13)),
              QStringLiteral("/home/ali/pension-1405-09-22.backup"));
}

PENSION_BACKEND_TESTS(BackupDialogTest);

} // namespace
} // namespace pension::app
