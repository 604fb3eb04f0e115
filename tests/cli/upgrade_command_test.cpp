/*
 * Runs the command-line program against a writable copy of a database fixture that predates
 * version tracking, and checks how it is upgraded. SetUp copies the fixture into a fresh temporary
 * folder. run() points each command at that copy through --db. contents() turns every user table
 * into text so that an upgrade can be shown to keep each row. schemaChanges() reads SQLite's
 * schema counter so a later run can be shown to change no schema. The tests cover an explicit
 * upgrade, an upgrade done silently by another command, and the refusal of a database newer than
 * the program.
 */
#include "data/error.h"
#include "data/history.h"
#include "data/upgrades.h"
#include "support/command_line.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pension;

namespace {

using pension::testing::CliResult;
using pension::testing::runCli;

// A copy of a database made by the program before databases knew their version: `init`, a demo
// of retirees and heirs, and a month's salary list.
class UpgradeCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copying fails if the fixture cannot be read or the target exists. m_path lies in a new
        // temporary folder, so a failure points at the fixture, and ASSERT stops the test before
        // it runs on nothing.
        ASSERT_TRUE(QFile::copy(QStringLiteral(PENSION_FIXTURES_DIR "/made-before-versions.sqlite"),
                                m_path));
        // Makes the copy writable by its owner, because upgrading writes to the file and copies it
        // aside.
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    CliResult run(const QStringList &words)
    {
        // Every command is aimed at the copy, so the fixture itself is never changed.
        return runCli(QStringList{QStringLiteral("--db"), QStringLiteral("sqlite:") + m_path} +
                      words);
    }

    // Every table's rows, in order, as text; the version and the history (which records the
    // upgrade) apart.
    QString contents()
    {
        // The rows are read through a fresh connection, so they show what the last command left on
        // disk.
        const auto database = data::Database::open(QStringLiteral("sqlite:") + m_path);
        QString text;
        for (const QString &table : database->connection().tables(QSql::Tables)) {
            // These are skipped because the upgrade rewrites the version and records itself in the
            // history by design; SQLite's internal tables are skipped as well.
            if (table == QStringLiteral("schema_version") || table == data::historyTableName() ||
                table.startsWith(QStringLiteral("sqlite_")))
                continue;
            // ORDER BY 1 fixes the row order on the first column, so two snapshots compare equal
            // even if an upgrade rebuilds a table.
            QSqlQuery query = database->exec(QStringLiteral("SELECT * FROM ") +
                                             database->quote(table) + QStringLiteral(" ORDER BY 1"));
            text += table + u'\n';
            while (query.next()) {
                // The column count is not known, so the loop stops at the first index whose value
                // is invalid, which lies past the last column.
                for (int i = 0; query.value(i).isValid(); ++i)
                    text += query.value(i).toString() + u'|';
                text += u'\n';
            }
        }
        return text;
    }

    QString schemaChanges()
    {
        return data::Database::open(QStringLiteral("sqlite:") + m_path)
            ->scalar(QStringLiteral("PRAGMA schema_version"))
            .toString();
    }

    QTemporaryDir m_folder;
    // Declared after m_folder, so it is initialised once the temporary folder exists.
    QString m_path = m_folder.filePath(QStringLiteral("office.sqlite"));
};

TEST_F(UpgradeCommandTest, TheOldDatabaseIsUpgradedAfterACopyWithEveryRowKept)
{
    const QString version = QString::number(data::schemaVersion());
    const QString before = contents();
    // Without a salary-list row, comparing the contents before and after would prove little.
    ASSERT_TRUE(before.contains(QStringLiteral("hoghogh_mahane\n1|"))) << "the fixture has a list";

    // A file without a version reports version 0 and names the upgrade command.
    CliResult result = run({QStringLiteral("version")});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("»: نسخه 0\nباید به‌روز شود: pension-cli upgrade")))
        << result.out.toStdString();

    result = run({QStringLiteral("upgrade")});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out,
              QStringLiteral("پایگاه داده از نسخه 0 به نسخه ") + version + QStringLiteral(" به‌روز شد\n"));
    // Exactly one backup file sits in a backups folder beside the database, made before the
    // upgrade.
    EXPECT_EQ(QDir(m_folder.filePath(QStringLiteral("backups")))
                  .entryList({QStringLiteral("pension-run-*.backup")})
                  .size(),
              1)
        << "copied aside first";
    // Every row of every data table is unchanged by the upgrade.
    EXPECT_EQ(contents(), before);
    // Month 1's salary list was approved before its deductions could be closed with it.
    EXPECT_THROW(data::Database::open(QStringLiteral("sqlite:") + m_path)
                     ->exec(QStringLiteral("DELETE FROM kosorat WHERE mah = '1'")),
                 Error);

    // Once upgraded, the file reports the program's current version.
    result = run({QStringLiteral("version")});
    EXPECT_TRUE(result.out.endsWith(QStringLiteral("»: نسخه ") + version + u'\n'))
        << result.out.toStdString();
    // A second upgrade finds nothing to do and says so.
    result = run({QStringLiteral("upgrade")});
    EXPECT_EQ(result.out, QStringLiteral("پایگاه داده در نسخه ") + version +
                              QStringLiteral(" است؛ به‌روزرسانی لازم نیست\n"));
}

TEST_F(UpgradeCommandTest, AnyCommandUpgradesTheOldFileFirstAndAnEqualOneChangesNoSchema)
{
    // Any command, not only upgrade, first upgrades an old file, reports it on the error stream,
    // and still succeeds.
    CliResult result = run({QStringLiteral("history"), QStringLiteral("--ledger"),
                            QStringLiteral("101")});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("پایگاه داده از نسخه 0 به نسخه ")))
        << result.err.toStdString();

    // On the second run the file is already current, so nothing is printed to the error stream and
    // the schema counter stays equal.
    const QString schema = schemaChanges();
    result = run({QStringLiteral("history"), QStringLiteral("--ledger"), QStringLiteral("101")});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    EXPECT_EQ(schemaChanges(), schema);
}

TEST_F(UpgradeCommandTest, ANewerDatabaseIsRefusedByEveryCommand)
{
    // The file is upgraded first so that it has a version row, which is then set past the
    // program's own version.
    ASSERT_EQ(run({QStringLiteral("upgrade")}).status, 0);
    data::Database::open(QStringLiteral("sqlite:") + m_path)
        ->exec(QStringLiteral("UPDATE schema_version SET version = 99"));
    const QString before = contents();
    // Each command, including upgrade and init, must stop with status 1 before touching the file.
    for (const QStringList &words :
         {QStringList{QStringLiteral("upgrade")}, QStringList{QStringLiteral("version")},
          QStringList{QStringLiteral("init"), QStringLiteral("--year"), QStringLiteral("1398")},
          QStringList{QStringLiteral("history")}}) {
        SCOPED_TRACE(words.first().toStdString());
        const CliResult result = run(words);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("پایگاه داده نسخه 99 است")))
            << result.err.toStdString();
    }
    // None of the refused commands changed a row.
    EXPECT_EQ(contents(), before);
}

} // namespace
