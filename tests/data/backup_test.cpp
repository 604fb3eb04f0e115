#include "data/backup.h"
#include "data/error.h"
#include "data/history.h"
#include "data/record_set.h"
#include "data/year_setup.h"
#include "support/error_message.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/file.h>
#include <sys/stat.h>

using namespace pension;
using namespace pension::data;
using pension::testing::Backend;
using pension::testing::TestDatabase;

namespace {

const QString kYear = QStringLiteral("1397");

using pension::testing::messageOf;

// Every row of every table of the schema, as text, to compare two databases.
QString contents(Database &database)
{
    QStringList tables;
    for (const TableDef &table : Schema::instance().plainTables())
        tables << table.name;
    for (const TableDef &table : Schema::instance().yearlyTables())
        tables << yearlyTableName(table.name, kYear);
    QString text;
    for (const QString &name : tables) {
        const TableDef &table = Schema::instance().table(name);
        QSqlQuery query = database.exec(QStringLiteral("SELECT * FROM ") + database.quote(name));
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (const Column &column : table.columns) {
                const QVariant value = query.value(column.name);
                values << (value.isNull() ? QStringLiteral("NULL")
                           : column.type == ColumnType::Blob
                               ? QString::fromLatin1(value.toByteArray().toHex())
                               : value.toString());
            }
            rows << values.join(u'|');
        }
        rows.sort();
        text += name + u'\n' + rows.join(u'\n') + u'\n';
    }
    return text;
}

class BackupTest : public pension::testing::DatabaseTest {
protected:
    void SetUp() override
    {
        initialiseDatabase(db(), kYear);
        RecordSet retirees(db(), yearlyTableName(QStringLiteral("moshakhasat_ashkhas"), kYear));
        retirees.open();
        for (qint64 ledger : {101, 102, 103}) {
            retirees.append();
            retirees.setValue(QStringLiteral("name"), QStringLiteral("عليرضا\tکاظمی"));
            retirees.setValue(QStringLiteral("sh_daftar_kol"), ledger);
            retirees.setValue(QStringLiteral("khales_hoghogh"), qint64(9'000'000'000'000'000));
            retirees.setValue(QStringLiteral("adres"), QStringLiteral("خیابان\nکوچه"));
            retirees.post();
        }
        RecordSet organisation(db(), yearlyTableName(QStringLiteral("masolin"), kYear));
        organisation.open();
        organisation.edit();
        organisation.setValue(QStringLiteral("image"), QByteArray("\x89PNG\0\1", 6));
        organisation.setValue(QStringLiteral("modirkol1"), QStringLiteral("احمدی"));
        organisation.post();
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }
    QStringList folderEntries() const
    {
        return QDir(m_folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_folder;
};

TEST_P(BackupTest, BackupVerifyAndRestoreGiveTheSameRows)
{
    const QString file = path(QStringLiteral("office.backup"));
    backupDatabase(db(), file);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("office.backup")});

    const QList<TableRows> tables = verifyBackup(file);
    QHash<QString, qint64> rows;
    for (const TableRows &table : tables)
        rows.insert(table.table, table.rows);
    EXPECT_EQ(rows.size(),
              Schema::instance().plainTables().size() + Schema::instance().yearlyTables().size());
    EXPECT_EQ(rows.value(QStringLiteral("moshakhasat_ashkhas_1397")), 3);
    EXPECT_EQ(rows.value(historyTableName()), 4);
    EXPECT_EQ(rows.value(QStringLiteral("shahr"), -1), 0);

    TestDatabase target(GetParam());
    const QString targetUrl =
        GetParam() == Backend::Sqlite
            ? QStringLiteral("sqlite:") + path(QStringLiteral("restored.sqlite"))
            : target.url();
    restoreBackup(file, targetUrl);
    const auto restored = Database::open(targetUrl);
    EXPECT_EQ(contents(*restored), contents(db()));
    // The restored history still refuses to be changed.
    EXPECT_TRUE(messageOf([&] {
                    restored->exec(QStringLiteral("DELETE FROM ") +
                                   restored->quote(historyTableName()));
                }).contains(QStringLiteral("تاریخچه تغییرات قابل حذف نیست")));
}

TEST_P(BackupTest, ATargetThatHoldsDataIsRefusedAndKeptAsItWas)
{
    const QString file = path(QStringLiteral("office.backup"));
    backupDatabase(db(), file);
    RecordSet cities(db(), QStringLiteral("shahr"));
    cities.open();
    cities.append();
    cities.setValue(QStringLiteral("shahr"), QStringLiteral("تبریز"));
    cities.post();
    const QString before = contents(db());

    EXPECT_TRUE(messageOf([&] {
                    restoreBackup(file, m_test.url());
                }).contains(QStringLiteral("خالی نیست")));
    EXPECT_EQ(contents(db()), before);
}

TEST_P(BackupTest, ABackupIntoAFolderThatIsNotThereWritesNothing)
{
    const QString missing = path(QStringLiteral("no-such-folder/office.backup"));
    EXPECT_EQ(messageOf([&] { backupDatabase(db(), missing); }),
              QStringLiteral("پوشه «") + path(QStringLiteral("no-such-folder")) +
                  QStringLiteral("» وجود ندارد"));
    EXPECT_EQ(messageOf([&] { backupDatabase(db(), m_folder.path()); }),
              QStringLiteral("«") + m_folder.path() +
                  QStringLiteral("» یک پوشه است؛ نام یک فایل را بدهید"));
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_P(BackupTest, ABackupChangedAfterItWasTakenIsRefusedNamingIt)
{
    const QString account = QStringLiteral("0101234567890");
    RecordSet retirees(db(), yearlyTableName(QStringLiteral("moshakhasat_ashkhas"), kYear));
    retirees.open();
    retirees.edit();
    retirees.setValue(QStringLiteral("sh_hesab"), account);
    retirees.post();
    const QString file = path(QStringLiteral("office.backup"));
    backupDatabase(db(), file);

    QFile backup(file);
    ASSERT_TRUE(backup.open(QIODevice::ReadWrite));
    QByteArray bytes = backup.readAll();
    // One digit of the account number where it is stored as it is; a PostgreSQL archive is
    // compressed, so there one byte of its data.
    const qsizetype at = GetParam() == Backend::Sqlite ? bytes.indexOf(account.toLatin1()) + 7
                                                       : bytes.size() / 2;
    ASSERT_GT(at, 7);
    bytes[at] = bytes[at] == '5' ? '6' : '5';
    backup.seek(0);
    backup.write(bytes);
    backup.close();

    const QString changed = QStringLiteral("محتوای پشتیبان «") + file +
                            QStringLiteral("» با چکیده‌ای که هنگام گرفتن آن نوشته شد نمی‌خواند؛ "
                                           "پس از آن تغییر کرده است");
    EXPECT_EQ(messageOf([&] { verifyBackup(file); }), changed);
    TestDatabase target(GetParam());
    const QString targetUrl =
        GetParam() == Backend::Sqlite
            ? QStringLiteral("sqlite:") + path(QStringLiteral("restored.sqlite"))
            : target.url();
    EXPECT_EQ(messageOf([&] { restoreBackup(file, targetUrl); }), changed);
    // Cutting the checksum line off does not make it an older backup.
    ASSERT_TRUE(QFile::resize(file, QFileInfo(file).size() - 91));
    EXPECT_TRUE(messageOf([&] { verifyBackup(file); }).contains(QStringLiteral("مهر ندارد")));
    EXPECT_TRUE(messageOf([&] { restoreBackup(file, targetUrl); })
                    .startsWith(QStringLiteral("پشتیبان «") + file + QStringLiteral("» مهر ندارد")));
    if (GetParam() == Backend::Sqlite)
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("restored.sqlite"))));
    else
        EXPECT_TRUE(target.db().connection().tables(QSql::Tables).isEmpty());
}

// What sits at a path: its kind and, for a regular file, its bytes.
QString stateOf(const QString &path)
{
    const QFileInfo info(path);
    QFile file(path);
    return QString::number(info.isSymLink()) + QString::number(info.isFile()) +
           (info.isFile() && file.open(QIODevice::ReadOnly)
                ? QString::fromLatin1(file.readAll().toHex())
                : QString());
}

TEST_P(BackupTest, APlaceThatIsNotANewFileIsRefusedAndKeptAsItWas)
{
    // A file another connection holds open, as another program's database would be.
    const QString open = path(QStringLiteral("open.sqlite"));
    const auto other = Database::open(QStringLiteral("sqlite:") + open, Database::IfMissing::Create);
    other->exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    const QString older = path(QStringLiteral("older.backup"));
    backupDatabase(db(), older);
    const QString link = path(QStringLiteral("link.backup"));
    ASSERT_TRUE(QFile::link(older, link));
    // A named pipe stands in for a device: neither is a regular file, and nothing is written here.
    const QString device = path(QStringLiteral("device"));
    ASSERT_EQ(mkfifo(QFile::encodeName(device).constData(), 0600), 0);

    struct Case {
        QString target;
        QString why;
    };
    QList<Case> cases{
        {open, QStringLiteral("پایگاه داده‌ای است که باز است و جایگزین نمی‌شود")},
        {link, QStringLiteral("یک پیوند نمادین است؛ نام خود فایل را بدهید")},
        {device, QStringLiteral("یک دستگاه یا فایل ویژه است و جایگزین نمی‌شود")},
    };
    if (GetParam() == Backend::Sqlite) // the database in use
        cases.append({m_test.url().mid(7), cases.first().why});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const QString before = stateOf(c.target);
        const QString refused = QStringLiteral("«") + c.target + QStringLiteral("» ") + c.why;
        EXPECT_EQ(messageOf([&] { backupDatabase(db(), c.target); }), refused);
        EXPECT_EQ(messageOf([&] { backupDatabase(db(), c.target, ExistingFile::Replace); }),
                  refused);
        EXPECT_EQ(stateOf(c.target), before);
    }
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);

    // An existing regular file is replaced only when asked.
    const QString olderBytes = stateOf(older);
    EXPECT_EQ(messageOf([&] { backupDatabase(db(), older); }),
              QStringLiteral("«") + older +
                  QStringLiteral("» از پیش وجود دارد؛ برای جایگزینی آن --replace را بدهید"));
    EXPECT_EQ(stateOf(older), olderBytes);
    backupDatabase(db(), older, ExistingFile::Replace);
    EXPECT_EQ(verifyBackup(older).size(), verifyBackup(link).size());
    EXPECT_TRUE(QDir(m_folder.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());

    // Nor is a link or a device a place to restore into.
    if (GetParam() == Backend::Sqlite) {
        for (const QString &target : {link, device})
            EXPECT_TRUE(messageOf([&] {
                            restoreBackup(older, QStringLiteral("sqlite:") + target);
                        }).contains(QStringLiteral("«") + target + QStringLiteral("» ")));
    }
}

// A killed run leaves its temporary copy and SQLite's journal beside the target; the next run
// removes them, and keeps the copy another run still writes (it holds a lock on it).
TEST_P(BackupTest, TheNextBackupRemovesTheLeftoversOfAKilledOne)
{
    const QString file = path(QStringLiteral("office.backup"));
    // Every automatic copy has a name of its own: a killed one is left under its own name.
    const QStringList leftovers{QStringLiteral("office.backup.a1B2c3.tmp"),
                                QStringLiteral("office.backup.a1B2c3.tmp-journal"),
                                QStringLiteral("office.backup.Zz9yX8.tmp-journal"),
                                QStringLiteral("other.backup.a1B2c3.tmp"),
                                QStringLiteral("pension-run-1397-05-01-093000.backup.Qw3rTy.tmp"),
                                QStringLiteral("pension-run-1397-05-01-093000.backup.Qw3rTy.tmp-"
                                               "journal")};
    const QStringList kept{QStringLiteral("office.backup.live01.tmp"),
                           QStringLiteral("other.backup.live02.tmp"),
                           QStringLiteral("office.backup.notes"), QStringLiteral("notes.tmp")};
    for (const QString &name : leftovers + kept) {
        QFile planted(path(name));
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("partial copy");
    }
    QFile live(path(QStringLiteral("office.backup.live01.tmp")));
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    ASSERT_EQ(flock(live.handle(), LOCK_EX), 0);
    QFile otherLive(path(QStringLiteral("other.backup.live02.tmp")));
    ASSERT_TRUE(otherLive.open(QIODevice::ReadOnly));
    ASSERT_EQ(flock(otherLive.handle(), LOCK_EX), 0);

    backupDatabase(db(), file);
    QStringList expected = kept + QStringList{QStringLiteral("office.backup")};
    expected.sort();
    EXPECT_EQ(folderEntries(), expected);
    EXPECT_FALSE(verifyBackup(file).isEmpty());
}

// Putting a backup in place of the database in use: refused while another connection holds it,
// and then the whole database is the backup again, the tables made since included.
TEST_P(BackupTest, ABackupReplacesTheDatabaseOnlyWhenNobodyElseHoldsIt)
{
    const QString file = path(QStringLiteral("office.backup"));
    backupDatabase(db(), file);
    const QString backedUp = contents(db());
    db().exec(QStringLiteral("INSERT INTO shahr (shahr) VALUES ('تبریز')"));
    db().exec(QStringLiteral("CREATE TABLE made_later (x INTEGER)"));
    const QString changed = contents(db());

    // The fixture's own connection stands for another workstation.
    const QString held =
        GetParam() == Backend::Sqlite
            ? QStringLiteral("پایگاه داده‌ای است که باز است")
            : QStringLiteral("اتصال دیگر در دست دارد");
    EXPECT_TRUE(messageOf([&] {
                    restoreBackup(file, m_test.url(), ExistingFile::Replace);
                }).contains(held));
    EXPECT_EQ(contents(db()), changed);

    m_test.disconnect();
    restoreBackup(file, m_test.url(), ExistingFile::Replace);
    EXPECT_EQ(contents(db()), backedUp);
    EXPECT_FALSE(db().tableExists(QStringLiteral("made_later")));
    EXPECT_TRUE(QDir(m_folder.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
}

PENSION_BACKEND_TESTS(BackupTest);

class SqliteBackupTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_folder.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_folder;
};

TEST_F(SqliteBackupTest, WhatIsNotAWholeBackupIsRefusedAndNothingIsRestored)
{
    {
        auto partial =
            Database::open(QStringLiteral("sqlite:") + path(QStringLiteral("partial.sqlite")),
                           Database::IfMissing::Create);
        partial->exec(partial->dialect().createTable(
            QStringLiteral("shahr"), Schema::instance().plainTable(QStringLiteral("shahr"))));
        backupDatabase(*partial, path(QStringLiteral("partial.backup")));
        auto whole =
            Database::open(QStringLiteral("sqlite:") + path(QStringLiteral("whole.sqlite")),
                           Database::IfMissing::Create);
        initialiseDatabase(*whole, kYear);
        backupDatabase(*whole, path(QStringLiteral("whole.backup")));
    }
    QFile whole(path(QStringLiteral("whole.backup")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    write(QStringLiteral("truncated.backup"), whole.read(whole.size() / 2));
    write(QStringLiteral("notes.txt"), "not a database");
    write(QStringLiteral("fake.backup"), QByteArray("PGDMP") + QByteArray(100, 'x'));

    const struct {
        QString file;
        QString message;
    } cases[] = {
        {path(QStringLiteral("notes.txt")), QStringLiteral("پشتیبان پایگاه داده نیست")},
        {path(QStringLiteral("missing.backup")), QStringLiteral("خوانده نشد")},
        {path(QStringLiteral("partial.backup")), QStringLiteral("کامل نیست: جدول «masolin»")},
        {path(QStringLiteral("truncated.backup")), QStringLiteral("truncated.backup")},
        {path(QStringLiteral("fake.backup")), QStringLiteral("خوانده نشد")},
    };
    // Taken as unsealed, so that what is inside is what refuses them.
    const QString target = path(QStringLiteral("restored.sqlite"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString verified = messageOf([&] { verifyBackup(c.file, UnsealedBackup::Accept); });
        EXPECT_TRUE(verified.contains(c.message)) << verified.toStdString();
        EXPECT_FALSE(verified.contains(QStringLiteral("fetch"))) << "Qt's words stay in the log";
        EXPECT_TRUE(messageOf([&] {
                        restoreBackup(c.file, QStringLiteral("sqlite:") + target,
                                      ExistingFile::Refuse, UnsealedBackup::Accept);
                    }).contains(c.message));
        EXPECT_FALSE(QFile::exists(target));
    }
    // A copy taken before backups carried a checksum is an office's backup only when the caller
    // says it takes one.
    const QString old = path(QStringLiteral("whole.sqlite"));
    EXPECT_EQ(messageOf([&] { verifyBackup(old); }),
              QStringLiteral("پشتیبان «") + old +
                  QStringLiteral("» مهر ندارد: سطر چکیده‌ای که هنگام گرفتن هر پشتیبان در پایان "
                                 "آن نوشته می‌شود در آن نیست؛ پشتیبانی که بریده یا دستکاری شده "
                                 "همین‌گونه است. پشتیبانی که نسخه‌ای قدیمی‌تر از برنامه گرفته "
                                 "است فقط با --unsealed پذیرفته می‌شود"));
    EXPECT_FALSE(verifyBackup(old, UnsealedBackup::Accept).isEmpty());
    // A SQLite backup goes into a SQLite file only.
    EXPECT_TRUE(messageOf([&] {
                    restoreBackup(path(QStringLiteral("whole.backup")),
                                  QStringLiteral("postgresql://nobody@127.0.0.1:1/none"));
                }).contains(QStringLiteral("فقط در فایل SQLite")));
}

} // namespace
