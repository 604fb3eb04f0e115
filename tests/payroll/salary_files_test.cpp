/*
 * Tests writeSalaryFile directly on a month-5 list that mixes retirees, two heirs of one case,
 * loans, a share plan, instalments and dependants, comparing against expected byte files. Each
 * test builds a whole-month SalaryFileRequest, writes into a temporary folder and compares bytes.
 * Table snapshots show whether a run changed data: an open month's empty benefit amounts are set
 * to zero, while an approved month or a failed run leaves the tables as they were. failAtCommit
 * makes the run's history row fail only at commit, proving the file appears only after the run is
 * recorded.
 */
#include "payroll/salary_files.h"

#include "data/error.h"
#include "payroll/salary_list_operations.h"
#include "salary_fixture.h"

#include "data/history.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pension::payroll::testing {

// PAYROLL_EXPECTED_DIR is a string literal joined to the name at compile time. A file that cannot
// be opened fails the test and yields empty bytes.
QByteArray expectedFile(const QString &name)
{
    QFile file(QStringLiteral(PAYROLL_EXPECTED_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// A path that cannot be opened fails the expectation and yields empty bytes, so the comparison
// that follows also fails.
QByteArray writtenFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

namespace {

// Month 5 of 1397: three retirees (one with only a loan balance), two heirs of one case; loans,
// a share plan and their instalments; the retirees' dependants.
class SalaryFilesTest : public SalaryTest {
protected:
    void SetUp() override
    {
        SalaryTest::SetUp();
        // Made out of ledger order: the dependants file goes by ledger number.
        addListRow(103, {{QStringLiteral("mande_ghest"), 900'000}});
        // Ledger 101 fills most columns, including a negative moavaghe_hagh_olad and the
        // moavaghe_bime that --with-health-arrears adds to the instalments file.
        addListRow(101, {{QStringLiteral("aele_mandi"), 500'000},
                         {QStringLiteral("hagh_olad"), 300'000},
                         {QStringLiteral("moavaghe_hagh_olad"), -20'000},
                         {QStringLiteral("bime_salamat"), 212'500},
                         {QStringLiteral("tabai_2"), 100'000},
                         {QStringLiteral("moavaghe_bime"), 15'000},
                         {QStringLiteral("tafavod_bime"), 777},
                         {QStringLiteral("bime_omr"), 50'000},
                         {QStringLiteral("kanon_1"), 10'000},
                         {QStringLiteral("vam_2"), 1'000'000},
                         {QStringLiteral("mande_ghest"), 500'000}});
        // Ledger 102 has only vam_2, so its other amounts stay empty; the zeroing test reads them
        // back.
        addListRow(102, {{QStringLiteral("vam_2"), 300'000}});
        // The two heirs share case 500 and differ by cod_varase 2 and 3; the second has only an
        // arrear.
        addListRow(500, {{QStringLiteral("noe_list"), 2},
                         {QStringLiteral("name"), QStringLiteral("مریم")},
                         {QStringLiteral("cod_meli"), QStringLiteral("0022222222")},
                         {QStringLiteral("cod_varase"), 2},
                         {QStringLiteral("hagh_olad"), 150'000},
                         {QStringLiteral("bime_salamat"), 68'000},
                         {QStringLiteral("vam_2"), 100'000},
                         {QStringLiteral("mande_ghest"), 400'000}});
        addListRow(500, {{QStringLiteral("noe_list"), 2},
                         {QStringLiteral("name"), QStringLiteral("زهرا")},
                         {QStringLiteral("cod_meli"), QStringLiteral("0033333333")},
                         {QStringLiteral("cod_varase"), 3},
                         {QStringLiteral("moavaghe_bime"), 30'000}});

        // Loan 1's balance of 500,000 is smaller than its instalment of 1,000,000.
        addLoan(101, 1, 500'000, 1'000'000,
                {{QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")}});
        addInstalment(QStringLiteral("zir_kasr_vam"), 101, 1, 1'000'000);
        addLoan(101, 2, 800'000, 100'000,
                {{QStringLiteral("onvan_vam"), QStringLiteral("وام قبلی")}});
        // Loan 2's instalment is booked in month 4, outside the month being written.
        addInstalment(QStringLiteral("zir_kasr_vam"), 101, 2, 100'000, QStringLiteral("4"));
        addShare(101, 7, 200'000, {{QStringLiteral("onvan_vam"), QStringLiteral("سهام عدالت")}});
        addInstalment(QStringLiteral("zir_saham"), 101, 7, 200'000);
        // The case's loan is the first heir's, by her national code.
        addLoan(500, 3, 400'000, 100'000,
                {{QStringLiteral("onvan_vam"), QStringLiteral("وام ضروری")},
                 {QStringLiteral("cod_meli"), 22222222}});
        // Month "5" must be spelled out here because the national code parameter follows it.
        addInstalment(QStringLiteral("zir_kasr_vam"), 500, 3, 100'000, QStringLiteral("5"),
                      22222222);

        // Dependants are added out of ledger order, spouses and children mixed and some without a
        // national code. This exercises the dependants file's ordering and its empty codes.
        addDependant(103, QStringLiteral("همسر"), QString());
        addDependant(103, QStringLiteral("فرزند"), QStringLiteral("0066666666"));
        addDependant(101, QStringLiteral("همسر"), QStringLiteral("0044444444"));
        addDependant(101, QStringLiteral("همسر"), QStringLiteral("0099999999"));
        for (const char *code : {"1111111111", "2222222222", "3333333333", "4444444444"})
            addDependant(101, QStringLiteral("فرزند"), QString::fromLatin1(code));
        addDependant(103, QStringLiteral("فرزند"), QStringLiteral("0077777777"));
        addDependant(103, QStringLiteral("فرزند"), QString());
        addDependant(103, QStringLiteral("فرزند"), QStringLiteral("0088888888"));
        addDependant(500, QStringLiteral("همسر"), QStringLiteral("0012121212"));
    }

    void addListRow(qint64 ledger, const QVariantMap &values)
    {
        // Defaults are month 5, the fixture year, list kind 1 and a name; any key in `values`
        // replaces its default.
        QVariantMap row{{QStringLiteral("mah"), QStringLiteral("5")},
                        {QStringLiteral("sal"), year},
                        {QStringLiteral("noe_list"), 1},
                        {QStringLiteral("sh_daftar_kol"), ledger},
                        {QStringLiteral("name"), QStringLiteral("علی")},
                        {QStringLiteral("family"), QStringLiteral("احمدی")}};
        row.insert(values);
        insert(QStringLiteral("hoghogh_mahane"), row);
    }

    void addInstalment(const QString &table, qint64 ledger, qint64 identifier, qint64 amount,
                       const QString &month = QStringLiteral("5"), qint64 nationalCode = 0)
    {
        // By default the instalment is in month 5 with national code 0, the case for a retiree's
        // own loan.
        insert(table, {{QStringLiteral("mah"), month},
                       {QStringLiteral("sal"), year},
                       {QStringLiteral("sh_daftar_kol"), ledger},
                       {QStringLiteral("shnase_vam"), identifier},
                       {QStringLiteral("cod_meli"), nationalCode},
                       {QStringLiteral("mablagh"), amount}});
    }

    void addDependant(qint64 ledger, const QString &relation, const QString &code)
    {
        // Every dependant goes into the fixture year's farzandan_1397 table, whatever ledger it
        // belongs to.
        insert(QStringLiteral("farzandan_1397"), {{QStringLiteral("sh_daftar_kol"), ledger},
                                                  {QStringLiteral("noe"), relation},
                                                  {QStringLiteral("cod_meli"), code}});
    }

    // Writes the month's file of `kind`; returns its bytes.
    QByteArray written(SalaryFileKind kind, bool withHealthArrears = false)
    {
        // Every call writes over the same out.txt, so one test can write several kinds in turn. A
        // throw from writeSalaryFile propagates to the test.
        const QString path = m_folder.filePath(QStringLiteral("out.txt"));
        writeSalaryFile(db(), request(kind, withHealthArrears), path);
        return writtenFile(path);
    }

    SalaryFileRequest request(SalaryFileKind kind, bool withHealthArrears = false) const
    {
        // Selects all of month 5 with no shown rows, under the fixture year as working year.
        return {.kind = kind,
                .selection =
                    SalaryListSelection::wholeMonth(SalaryMonth::parse(QStringLiteral("5"), year)),
                .workingYear = year,
                .withHealthArrears = withHealthArrears};
    }

    QTemporaryDir m_folder;
};

TEST_P(SalaryFilesTest, EachFileMatchesItsExpectedBytes)
{
    EXPECT_EQ(written(SalaryFileKind::Benefits), expectedFile(QStringLiteral("benefits.txt")));
    // Instalments are written with and without the health arrears, each compared with its own
    // expected file.
    EXPECT_EQ(written(SalaryFileKind::Instalments, true),
              expectedFile(QStringLiteral("instalments_with_arrears.txt")));
    EXPECT_EQ(written(SalaryFileKind::Instalments, false),
              expectedFile(QStringLiteral("instalments.txt")));
    EXPECT_EQ(written(SalaryFileKind::Dependants), expectedFile(QStringLiteral("dependants.txt")));
}

TEST_P(SalaryFilesTest, TheBenefitsFileFollowsTheShownRowsAndReportsEachRow)
{
    SalaryFileRequest shown = request(SalaryFileKind::Benefits);
    const QList<qint64> ids{
        listRow(QStringLiteral("5"), 102).value(QStringLiteral("ID")).toLongLong(),
        listRow(QStringLiteral("5"), 101).value(QStringLiteral("ID")).toLongLong()};
    // Shown rows list 102 before 101, the reverse of ledger order.
    shown.selection.shownRows = ids;
    QList<std::pair<int, int>> reports;
    const QString path = m_folder.filePath(QStringLiteral("shown.txt"));
    // The return value is the number of lines written. The callback runs once per row with the
    // running count and the total, here (1, 2) then (2, 2).
    EXPECT_EQ(writeSalaryFile(db(), shown, path,
                              [&](int done, int total) {
                                  reports.append({done, total});
                              }),
              2);
    const QList<QByteArray> lines = expectedFile(QStringLiteral("benefits.txt")).split('\n');
    // The first two lines of benefits.txt are 101's then 102's; the file must follow the shown
    // order instead. The byte order mark moves to the new first line, so mid(3) strips it from the
    // old first line.
    EXPECT_EQ(writtenFile(path),
              QByteArray("\xEF\xBB\xBF") + lines.at(1) + '\n' + lines.at(0).mid(3) + '\n');
    EXPECT_EQ(reports, (QList<std::pair<int, int>>{{1, 2}, {2, 2}}));
}

TEST_P(SalaryFilesTest, TheBenefitsFileSetsTheEmptyAmountsOfAnOpenMonthToZero)
{
    // Writing an open month stores 0 in each listed column that was empty; ledger 102 had only
    // vam_2 set.
    written(SalaryFileKind::Benefits);
    const QVariantMap retiree = listRow(QStringLiteral("5"), 102);
    for (const char *column : {"cod_varase", "aele_mandi", "moavaghe_aele_mandi", "hagh_olad",
                               "moavaghe_hagh_olad", "bime_salamat", "mande_ghest", "bime_omr"})
        EXPECT_EQ(retiree.value(QLatin1String(column)).toString(), QStringLiteral("0")) << column;
    // Columns outside the file's rule keep their empty value.
    EXPECT_TRUE(retiree.value(QStringLiteral("kanon_2")).isNull());
    EXPECT_TRUE(retiree.value(QStringLiteral("tabai_3")).isNull());
}

TEST_P(SalaryFilesTest, AnApprovedMonthIsWrittenAlikeAndLeftAsItIs)
{
    // Once the month is approved its rows stay untouched, yet the bytes still match, so empty
    // amounts are written as 0 without being stored.
    approveSalaryList(db(), SalaryMonth::parse(QStringLiteral("5"), year));
    const QString before = snapshot();
    EXPECT_EQ(written(SalaryFileKind::Benefits), expectedFile(QStringLiteral("benefits.txt")));
    EXPECT_EQ(snapshot(), before);
}

TEST_P(SalaryFilesTest, APathThatCannotBeWrittenLeavesNoFileAndNoRowSetToZero)
{
    const QString before = snapshot();
    const QString path = m_folder.filePath(QStringLiteral("missing/out.txt"));
    // The missing folder makes the call throw Error. The unchanged snapshot shows that no zero set
    // during the run is kept.
    EXPECT_THROW(writeSalaryFile(db(), request(SalaryFileKind::Benefits), path), Error);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(snapshot(), before);
}

// The run's history row fails only when the transaction commits, as a server that refuses the
// commit or a program killed before it would leave things.
void failAtCommit(data::Database &database)
{
    // Quoted for the current dialect, as it is spliced into trigger DDL below.
    const QString history = database.quote(data::historyTableName());
    // SQLite has no deferred triggers, so the failure rides on a deferred foreign key. The trigger
    // inserts a child pointing at parent 1, which never exists, and a deferred key is checked only
    // at COMMIT.
    if (database.dialect().kind() == data::Dialect::Kind::Sqlite) {
        database.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        database.exec(QStringLiteral("CREATE TABLE commit_parent (id INTEGER PRIMARY KEY)"));
        database.exec(QStringLiteral("CREATE TABLE commit_child (ref INTEGER REFERENCES "
                                     "commit_parent (id) DEFERRABLE INITIALLY DEFERRED)"));
        database.exec(QStringLiteral("CREATE TRIGGER fail_at_commit AFTER INSERT ON ") + history +
                      QStringLiteral(" BEGIN INSERT INTO commit_child VALUES (1); END"));
        return;
    }
    // PostgreSQL: an INITIALLY DEFERRED constraint trigger runs its function at commit, and the
    // function always raises. Dollar quoting keeps the body's quotes out of the SQL string.
    database.exec(QStringLiteral("CREATE FUNCTION fail_at_commit() RETURNS trigger LANGUAGE "
                                 "plpgsql AS $fault$ BEGIN RAISE EXCEPTION 'injected fault'; "
                                 "END $fault$"));
    database.exec(QStringLiteral("CREATE CONSTRAINT TRIGGER fail_at_commit AFTER INSERT ON ") +
                  history +
                  QStringLiteral(" DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION "
                                 "fail_at_commit()"));
}

TEST_P(SalaryFilesTest, ABankFileIsPutInPlaceOnlyOnceItsRunIsRecorded)
{
    failAtCommit(db());
    // The history table is included so that a recorded run would show in the comparison.
    const QString before = snapshot({QStringLiteral("hoghogh_mahane"), data::historyTableName()});
    const QString path = m_folder.filePath(QStringLiteral("benefits.txt"));
    // Only the commit fails, so the call throws after the file has been written somewhere.
    EXPECT_THROW(writeSalaryFile(db(), request(SalaryFileKind::Benefits), path), Error);
    // An empty folder shows that neither the final file nor any temporary copy of it remains.
    EXPECT_TRUE(QDir(m_folder.path()).isEmpty()) << "no file, and no copy of it half-way";
    EXPECT_EQ(snapshot({QStringLiteral("hoghogh_mahane"), data::historyTableName()}), before)
        << "the empty amounts are still empty, and no run is recorded";
    // The connection is out of the failed transaction: the next run goes through.
    db().exec(QStringLiteral("DROP TRIGGER fail_at_commit") +
              (db().dialect().kind() == data::Dialect::Kind::Sqlite
                   ? QString()
                   : QStringLiteral(" ON ") + db().quote(data::historyTableName())));
    // This passes only if the connection has left the failed transaction.
    EXPECT_EQ(written(SalaryFileKind::Benefits), expectedFile(QStringLiteral("benefits.txt")));
}

TEST_P(SalaryFilesTest, ATitleThatWouldSplitItsFieldRefusesTheFileNamingThePlanAndOwner)
{
    // Each message names the plan's kind and number, the ledger and the owner's name. In the
    // second case the title's newline appears as a space.
    const struct {
        const char *table;
        const char *title;
        const char *message;
    } cases[] = {
        {"vam_kasr", "وام,مسکن", "عنوان وام 1 «وام,مسکن» از شماره دفتر کل 101 (علی احمدی)"},
        {"saham", "سهام\nعدالت", "عنوان سهام 7 «سهام عدالت» از شماره دفتر کل 101 (علی احمدی)"},
    };
    for (const auto &c : cases) {
        // Sets the title on every row of ledger 101 in the table, bound as a parameter so the
        // comma and newline reach the database unchanged.
        db().exec(QStringLiteral("UPDATE ") + QLatin1String(c.table) +
                      QStringLiteral(" SET onvan_vam = ? WHERE sh_daftar_kol = 101"),
                  {QString::fromUtf8(c.title)});
        const QString path = m_folder.filePath(QStringLiteral("refused.txt"));
        try {
            // Must throw; if it returns, the next line fails the case and names its table.
            writeSalaryFile(db(), request(SalaryFileKind::Instalments), path);
            ADD_FAILURE() << c.table;
        } catch (const Error &error) {
            EXPECT_EQ(error.message(),
                      QString::fromUtf8(c.message) +
                          QStringLiteral(" ویرگول یا سطر جدید دارد؛ فایل ایجاد نشد"));
        }
        EXPECT_FALSE(QFile::exists(path));
        // Restores a harmless title, so the next case's refusal can only come from its own table.
        db().exec(QStringLiteral("UPDATE ") + QLatin1String(c.table) +
                  QStringLiteral(" SET onvan_vam = 'x' WHERE sh_daftar_kol = 101"));
    }
}

// Instantiates the parameterised suite.
PENSION_BACKEND_TESTS(SalaryFilesTest);

} // namespace
} // namespace pension::payroll::testing
