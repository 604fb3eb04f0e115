/*
 * Runs the command line tool on a SQLite file that init creates for year 1397. The tests cover
 * backup, verify and restore, restore with --replace copying the database in use aside first, and
 * backups without their checksum line being accepted only with --unsealed. They also cover the
 * history listing, its filters and refusals, and failure when standard output cannot be written.
 * Every run goes through runCli with "--db" and a URL and yields status, out and err. Refused
 * input gives status 1 with a message on err and nothing on out; malformed command words give
 * status 2.
 */
#include "data/history.h"
#include "support/command_line.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pension;

namespace {

using pension::testing::CliResult;
using pension::testing::runCli;

// A database file made by `init`, and the command line run on it.
class CommandsOnAFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT stops the test when init fails, so no later check runs against a missing
        // database.
        ASSERT_EQ(
            run(m_url, {QStringLiteral("init"), QStringLiteral("--year"), QStringLiteral("1397")})
                .status,
            0);
    }

    CliResult run(const QString &url, const QStringList &words)
    {
        // The URL is an argument so a test can also target other files in the same folder, such as
        // restored or fresh ones.
        return runCli(QStringList{QStringLiteral("--db"), url} + words);
    }
    QString path(const QString &name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
    // m_folder is declared before m_url, so the temporary folder exists when path() builds this
    // URL; swapping the two declarations would build the URL from an unconstructed QTemporaryDir.
    QString m_url = QStringLiteral("sqlite:") + path(QStringLiteral("office.sqlite"));
};

TEST_F(CommandsOnAFileTest, BackupVerifyAndRestoreIntoANewFile)
{
    const QString file = path(QStringLiteral("office.backup"));
    const CliResult backup = run(m_url, {QStringLiteral("backup"), QStringLiteral("--out"), file});
    EXPECT_EQ(backup.status, 0) << backup.err.toStdString();
    EXPECT_EQ(backup.out, QStringLiteral("پشتیبان در «") + file + QStringLiteral("» نوشته شد\n"));
    // Writing over an existing backup succeeds only with --replace; without it the third case of
    // BadInputIsRefusedWithStatusOneAndChangesNothing refuses.
    EXPECT_EQ(run(m_url, {QStringLiteral("backup"), QStringLiteral("--out"), file,
                          QStringLiteral("--replace")})
                  .status,
              0);

    const CliResult verify = run(m_url, {QStringLiteral("backup"), QStringLiteral("verify"), file});
    EXPECT_EQ(verify.status, 0) << verify.err.toStdString();
    const QStringList lines = verify.out.split(u'\n', Qt::SkipEmptyParts);
    // verify prints one "table<TAB>row count" line per table; after init masolin_1397 and sal_load
    // each hold one row.
    EXPECT_TRUE(lines.contains(QStringLiteral("masolin_1397\t1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("sal_load\t1")));
    // The last line is the verdict on the file and names it.
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("پشتیبان «") + file +
                                        QStringLiteral("» سالم است: ")));

    const QString restored = QStringLiteral("sqlite:") + path(QStringLiteral("restored.sqlite"));
    const CliResult restore = run(restored, {QStringLiteral("restore"), file});
    EXPECT_EQ(restore.status, 0) << restore.err.toStdString();
    const QString restoredBackup = path(QStringLiteral("restored.backup"));
    ASSERT_EQ(run(restored, {QStringLiteral("backup"), QStringLiteral("--out"), restoredBackup}).status, 0);
    const CliResult again =
        run(restored, {QStringLiteral("backup"), QStringLiteral("verify"), restoredBackup});
    // Both outputs end in a newline, so section 0 to -3 drops the empty tail and the verdict line,
    // which names a different file. Only the per-table counts are compared, showing the restored
    // database holds the same rows.
    EXPECT_EQ(again.out.section(u'\n', 0, -3), verify.out.section(u'\n', 0, -3));
}

// The clerk's way back to a backup: the database in use is copied aside first, and nothing is
// replaced while another program holds the database open.
TEST_F(CommandsOnAFileTest, RestoreReplaceCopiesTheDatabaseInUseAsideFirst)
{
    const QString file = path(QStringLiteral("office.backup"));
    ASSERT_EQ(run(m_url, {QStringLiteral("backup"), QStringLiteral("--out"), file}).status, 0);
    const QString city = QStringLiteral("SELECT COUNT(*) FROM shahr");
    // A second connection stays open on the database and adds one row to shahr, which the backup
    // taken above does not have.
    auto other = data::Database::open(m_url);
    other->exec(QStringLiteral("INSERT INTO shahr (shahr) VALUES ('تبریز')"));
    const QStringList replace{QStringLiteral("restore"), file, QStringLiteral("--replace")};

    CliResult result = run(m_url, replace);
    // While that connection is open, restore --replace fails with status 1 and the open connection
    // still sees its row.
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("باز است"))) << result.err.toStdString();
    EXPECT_EQ(other->scalar(city).toInt(), 1);
    // Releasing the connection is what lets the next attempt go through.
    other.reset();

    result = run(m_url, replace);
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    const QStringList copies =
        QDir(path(QStringLiteral("backups"))).entryList({QStringLiteral("pension-run-*.backup")});
    // The copy aside goes into a "backups" folder beside the database under a pension-run-*.backup
    // name, and exactly one is made.
    ASSERT_EQ(copies.size(), 1);
    const QString copy = path(QStringLiteral("backups/") + copies.first());
    // Two lines are printed: where the copy was written, then which backup was restored into which
    // URL.
    EXPECT_EQ(result.out, QStringLiteral("پشتیبان پایگاه داده پیش از جایگزینی در «") + copy +
                              QStringLiteral("» نوشته شد\nپشتیبان «") + file +
                              QStringLiteral("» در «") + m_url +
                              QStringLiteral("» بازگردانده شد\n"));
    // The restored database has no shahr rows, because the backup was taken before the insert.
    EXPECT_EQ(data::Database::open(m_url)->scalar(city).toInt(), 0);
    // The copy holds the database as it was before the restore.
    const QString restoredCopy = QStringLiteral("sqlite:") + path(QStringLiteral("copy.sqlite"));
    ASSERT_EQ(run(restoredCopy, {QStringLiteral("restore"), copy}).status, 0);
    // Restoring the copy into a new file brings the inserted row back, so the copy was taken
    // before the replacement.
    EXPECT_EQ(data::Database::open(restoredCopy)->scalar(city).toInt(), 1);
}

TEST_F(CommandsOnAFileTest, BadInputIsRefusedWithStatusOneAndChangesNothing)
{
    const QString file = path(QStringLiteral("office.backup"));
    ASSERT_EQ(run(m_url, {QStringLiteral("backup"), QStringLiteral("--out"), file}).status, 0);
    QFile notes(path(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a backup");
    notes.close();
    // The folder listing is taken before the refused commands so the test can show they leave no
    // files behind.
    const QStringList before = QDir(m_folder.path()).entryList(QDir::Files);

    const QString fresh = QStringLiteral("sqlite:") + path(QStringLiteral("fresh.sqlite"));
    // Six refusals: a missing output folder, the open database file itself as output, an existing
    // file without --replace, restoring a file that is not a backup, restoring into a database
    // that is not empty, and verifying a file that is not a backup.
    const struct {
        QString url;
        QStringList words;
        QString message;
    } cases[] = {
        {m_url,
         {QStringLiteral("backup"), QStringLiteral("--out"),
          path(QStringLiteral("missing/x.backup"))},
         QStringLiteral("پوشه «") + path(QStringLiteral("missing")) +
             QStringLiteral("» وجود ندارد")},
        {m_url,
         {QStringLiteral("backup"), QStringLiteral("--out"), path(QStringLiteral("office.sqlite"))},
         QStringLiteral("«") + path(QStringLiteral("office.sqlite")) +
             QStringLiteral("» پایگاه داده‌ای است که باز است و جایگزین نمی‌شود")},
        {m_url,
         {QStringLiteral("backup"), QStringLiteral("--out"), file},
         QStringLiteral("«") + file +
             QStringLiteral("» از پیش وجود دارد؛ برای جایگزینی آن --replace را بدهید")},
        {fresh,
         {QStringLiteral("restore"), path(QStringLiteral("notes.txt"))},
         QStringLiteral("فایل «") + path(QStringLiteral("notes.txt")) +
             QStringLiteral("» پشتیبان پایگاه داده نیست")},
        {m_url,
         {QStringLiteral("restore"), file},
         QStringLiteral("مقصد «") + path(QStringLiteral("office.sqlite")) +
             QStringLiteral("» خالی نیست؛ پشتیبان فقط در پایگاه داده خالی بازگردانده "
                            "می‌شود")},
        {m_url,
         {QStringLiteral("backup"), QStringLiteral("verify"), path(QStringLiteral("notes.txt"))},
         QStringLiteral("فایل «") + path(QStringLiteral("notes.txt")) +
             QStringLiteral("» پشتیبان پایگاه داده نیست")},
    };
    for (const auto &c : cases) {
        const CliResult result = run(c.url, c.words);
        EXPECT_EQ(result.status, 1) << c.words.join(u' ').toStdString();
        // The message must match exactly, followed by a single newline.
        EXPECT_EQ(result.err, c.message + u'\n');
        EXPECT_TRUE(result.out.isEmpty());
    }
    // The database files keep their journals beside them; nothing else appeared.
    QStringList after = QDir(m_folder.path()).entryList(QDir::Files);
    // Equal listings mean no refused command wrote a partial or temporary file.
    EXPECT_EQ(after, before);

    // backup with no subcommand or output, and an unknown subcommand "check", are usage errors
    // with status 2, unlike the refusals above.
    EXPECT_EQ(run(m_url, {QStringLiteral("backup")}).status, 2);
    EXPECT_EQ(run(m_url, {QStringLiteral("backup"), QStringLiteral("check"), file}).status, 2);
}

// A backup whose checksum line was cut off looks like one taken before backups carried it: the
// command must say it accepts such a file, and a refusal prints nothing and copies nothing aside.
TEST_F(CommandsOnAFileTest, ABackupWithoutItsSealIsTakenOnlyWhenTheCommandSaysUnsealed)
{
    const QString file = path(QStringLiteral("office.backup"));
    ASSERT_EQ(run(m_url, {QStringLiteral("backup"), QStringLiteral("--out"), file}).status, 0);
    QFile backup(file);
    ASSERT_TRUE(backup.resize(backup.size() - 91));
    // Every byte after the first 16 is filler, so the file starts like a SQLite database but
    // cannot be read as one.
    QFile garbled(path(QStringLiteral("garbled.backup")));
    ASSERT_TRUE(garbled.open(QIODevice::WriteOnly));
    garbled.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x5a'));
    garbled.close();
    const QString fresh = QStringLiteral("sqlite:") + path(QStringLiteral("fresh.sqlite"));
    // Unsealed refusals are matched by prefix, since the command may add more text after this
    // message.
    const QString unsealed = QStringLiteral("پشتیبان «") + file + QStringLiteral("» مهر ندارد");

    const struct {
        QString url;
        QStringList words;
        QString message; // empty where the command goes through
    } cases[] = {
        {m_url, {QStringLiteral("restore"), file, QStringLiteral("--replace")}, unsealed},
        {m_url, {QStringLiteral("backup"), QStringLiteral("verify"), file}, unsealed},
        {fresh, {QStringLiteral("restore"), file}, unsealed},
        {m_url,
         {QStringLiteral("backup"), QStringLiteral("verify"), garbled.fileName(),
          QStringLiteral("--unsealed")},
         QStringLiteral("فایل «") + garbled.fileName() +
             QStringLiteral("» خوانده نشد: پایگاه داده SQLite سالمی نیست")},
        {m_url, {QStringLiteral("backup"), QStringLiteral("verify"), file, QStringLiteral("--unsealed")}, {}},
        {fresh, {QStringLiteral("restore"), file, QStringLiteral("--unsealed")}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words.join(u' ').toStdString());
        const CliResult result = run(c.url, c.words);
        EXPECT_EQ(result.status, c.message.isEmpty() ? 0 : 1) << result.err.toStdString();
        if (c.message.isEmpty())
            continue;
        EXPECT_TRUE(result.err.startsWith(c.message)) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    }
    // No backups folder means the refused restore --replace rejected the backup before copying the
    // database in use aside.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("backups")))) << "nothing copied aside";
}

class HistoryCommandTest : public CommandsOnAFileTest {
protected:
    // Each history row gets a fixed time, station "pc-1", row ID 7 and an edit action, so the
    // expected lines below differ only in date, user, table, ledger and changes.
    void addHistory(const char *date, const char *user, const char *table, qint64 ledger,
                    const QString &changes)
    {
        auto database = data::Database::open(m_url);
        // The history table's name is quoted through the database, and the values are bound as
        // parameters in the order of the placeholders.
        database->exec(QStringLiteral("INSERT INTO ") + database->quote(data::historyTableName()) +
                           QStringLiteral(" (tarikh, saat, karbar, istgah, jadval, id_radif, "
                                          "sh_daftar_kol, amal, taghirat) VALUES (?, '09:30:00', "
                                          "?, 'pc-1', ?, 7, ?, 'ویرایش', ?)"),
                       {QString::fromLatin1(date), QString::fromUtf8(user),
                        QString::fromLatin1(table), ledger, changes});
    }
};

TEST_F(HistoryCommandTest, PrintsOneTabSeparatedLinePerChangedColumnOfWhatPassesTheFilter)
{
    // changes is a JSON array of [column, old, new] entries. This first row has two entries, the
    // second of them with a null old value and a tab inside the new one.
    addHistory("1397/01/15", "مریم", "moshakhasat_ashkhas_1397", 101,
               QStringLiteral(R"([["khales_hoghogh","100","200"],["adres",null,"a\tb"]])"));
    addHistory("1397/02/01", "رضا", "moshakhasat_ashkhas_1397", 102,
               QStringLiteral(R"([["name","علی","علي"]])"));
    addHistory("1397/03/01", "مریم", "farzandan_1397", 101, QStringLiteral(R"([["noe","x","y"]])"));

    const QString head = QStringLiteral(
        "1397/01/15\t09:30:00\tمریم\tpc-1\tmoshakhasat_ashkhas_1397\t7\t101\tویرایش\t");
    const CliResult all =
        run(m_url, {QStringLiteral("history"), QStringLiteral("--ledger"), QStringLiteral("101"),
                    QStringLiteral("--until"), QStringLiteral("1397/2/31")});
    EXPECT_EQ(all.status, 0) << all.err.toStdString();
    EXPECT_EQ(all.out, head + QStringLiteral("khales_hoghogh\t100\t200\n") + head +
                           QStringLiteral("adres\t\ta\\tb\n"));

    const struct {
        QStringList words;
        int lines;
    } cases[] = {
        {{}, 4},
        {{QStringLiteral("--user"), QStringLiteral("رضا")}, 1},
        {{QStringLiteral("--table"), QStringLiteral("farzandan_1397")}, 1},
        {{QStringLiteral("--since"), QStringLiteral("۱۳۹۷/۰۲/۰۱")}, 2},
        {{QStringLiteral("--since"), QStringLiteral("1397/02/02"), QStringLiteral("--until"),
          QStringLiteral("1397/02/30")},
         0},
    };
    for (const auto &c : cases) {
        const CliResult result = run(m_url, QStringList{QStringLiteral("history")} + c.words);
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_EQ(result.out.count(u'\n'), c.lines) << c.words.join(u' ').toStdString();
    }
}

TEST_F(HistoryCommandTest, RefusesWhatIsNotADateALedgerNumberOrATable)
{
    const struct {
        QStringList words;
        QString message;
    } cases[] = {
        {{QStringLiteral("--since"), QStringLiteral("1397/12/30")},
         QStringLiteral(
             "تاریخ «1397/12/30» نامعتبر است؛ تاریخ شمسی را به صورت YYYY/MM/DD وارد کنید")},
        {{QStringLiteral("--until"), QStringLiteral("2018-03-01")},
         QStringLiteral(
             "تاریخ «2018-03-01» نامعتبر است؛ تاریخ شمسی را به صورت YYYY/MM/DD وارد کنید")},
        {{QStringLiteral("--ledger"), QStringLiteral("abc")},
         QStringLiteral("شماره دفتر کل «abc» نامعتبر است")},
        {{QStringLiteral("--table"), QStringLiteral("no_such")},
         QStringLiteral("جدول «no_such» در پایگاه داده تعریف نشده است")},
    };
    for (const auto &c : cases) {
        const CliResult result = run(m_url, QStringList{QStringLiteral("history")} + c.words);
        EXPECT_EQ(result.status, 1);
        // Each refusal gives status 1 and its exact message on err.
        EXPECT_EQ(result.err, c.message + u'\n');
    }
}

// A buffer open for reading only refuses every write, as a full disk or a closed pipe does.
TEST_F(CommandsOnAFileTest, OutputThatCannotBeWrittenFailsTheCommand)
{
    // Month 1 has a list and a deduction, so that each command below has something to print.
    auto database = data::Database::open(m_url);
    database->exec(QStringLiteral("INSERT INTO hoghogh_mahane (mah, sal, sh_daftar_kol, hoghogh) "
                                  "VALUES ('1', '1397', 101, 26417000)"));
    database->exec(QStringLiteral("INSERT INTO kosorat (mah, sal, onvan, mablagh) VALUES "
                                  "('1', '1397', 'کانون', 1500)"));
    database.reset();
    // The carry-over command must succeed first; ASSERT stops the test if it does not.
    ASSERT_EQ(run(m_url, {QStringLiteral("deductions"), QStringLiteral("carry-over"),
                          QStringLiteral("--month"), QStringLiteral("1"), QStringLiteral("--year"),
                          QStringLiteral("1397")})
                  .status,
              0);
    // Three commands that print something: history, salary totals for month 1, and --version.
    const QStringList commands[] = {{QStringLiteral("--db"), m_url, QStringLiteral("history")},
                                    {QStringLiteral("--db"), m_url, QStringLiteral("salary"),
                                     QStringLiteral("totals"), QStringLiteral("--month"),
                                     QStringLiteral("1"), QStringLiteral("--year"),
                                     QStringLiteral("1397")},
                                    {QStringLiteral("--version")}};
    for (const QStringList &words : commands) {
        // Each command first runs normally and must print something, so the failure below can only
        // come from the write.
        const CliResult written = runCli(words);
        ASSERT_EQ(written.status, 0) << written.err.toStdString();
        ASSERT_FALSE(written.out.isEmpty());

        QBuffer unwritable;
        unwritable.open(QIODevice::ReadOnly);
        QString err;
        QTextStream out(&unwritable), errStream(&err);
        // runCommandLine gets a QTextStream on a QBuffer opened for reading only, so its output
        // cannot be written; it must return 1 and report that on the error stream.
        EXPECT_EQ(cli::runCommandLine(words, out, errStream), 1) << words.last().toStdString();
        EXPECT_EQ(err, QStringLiteral("نوشتن در خروجی استاندارد ممکن نشد\n"));
    }
}

} // namespace
