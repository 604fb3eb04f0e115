/*
 * Drives the `salary` command-line command end to end against a fixture database that holds one
 * retiree (ledger 101, with one loan) and one deceased case (ledger 500, with one heir). Each test
 * calls run(), which puts the words, captured output and error streams, the test database URL and
 * a working year into a cli::Context and hands it to the single command. run() returns the printed
 * output, keeps the error stream in m_err, and feeds m_typed as the typed management password.
 * Refusals arrive as a thrown Error or cli::UsageError. Several tests compare snapshot() before
 * and after to show that a refused command changed nothing.
 */
#include "salary_fixture.h"

#include "cli/salary_commands.h"
#include "data/error.h"
#include "support/command_line.h"

namespace pension::payroll::testing {
namespace {

class SalaryCommandsTest : public SalaryTest {
protected:
    // Runs `salary` with the given words on the test database; returns what it printed.
    QString run(const QStringList &words, const QString &workingYear = year)
    {
        // The module must expose exactly one command, named salary. These expectations flag any
        // other registration, but run() still goes on with the first command in the list.
        const QList<cli::Command> commands = cli::salaryCommands();
        EXPECT_EQ(commands.size(), 1);
        EXPECT_EQ(commands.first().name, QStringLiteral("salary"));
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        // Built from m_typed and kept alive until the command returns, so whatever the command
        // reads as typed input during this call is m_typed. Tests that need other input change
        // m_typed before calling run().
        const pension::testing::StandardInput typed(m_typed);
        // The working year defaults to the fixture's year. BadInputIsRefusedAndChangesNothing
        // passes a different one to reach the refusal that names that year's table.
        cli::Context context(cli::Arguments(words), outStream, errStream, m_test.url(),
                             workingYear);
        commands.first().run(context);
        // QTextStream buffers its writes, so both streams are flushed before their strings are
        // read. Without this, part of the printed text could be missing from the result.
        outStream.flush();
        errStream.flush();
        // This line is reached only when the command returns normally. If the command throws,
        // m_err keeps the previous command's text and the printed output is lost with the
        // exception.
        m_err = err;
        return out;
    }

    QString m_err; // what the last command wrote on the error stream
    // Defaults to a correct password line, so approve succeeds unless a test puts other bytes here
    // first.
    QByteArray m_typed = pension::testing::managementPasswordLine(); // its standard input

    void SetUp() override
    {
        SalaryTest::SetUp();
        // The password has to be stored before any test approves.
        // ApprovalAsksForTheManagementPassword deletes it to check the refusal, then stores it
        // again.
        pension::testing::setManagementPassword(db());
        // Retiree 101 brings 12,500,000 of khales_hoghogh and 212,500 of bime_salamat, the figures
        // that come back in the totals check.
        addRetiree(101, {{QStringLiteral("khales_hoghogh"), 12'500'000},
                         {QStringLiteral("bime_salamat"), 212'500},
                         {QStringLiteral("cod_meli"), QStringLiteral("0011111111")}});
        // The balance of 1,500,000 with an instalment of 1,000,000 means the first build of a
        // month takes exactly one loan instalment.
        addLoan(101, 1, 1'500'000, 1'000'000);
        // Case 500 with one heir gives each month one heir row. With the retiree's row,
        // national-codes and approve each touch 2 rows.
        addDeceased(500, QStringLiteral("حسن"), QStringLiteral("رضایی"));
        addHeir(500, QStringLiteral("مریم"), QStringLiteral("0022222222"));
    }
};

TEST_P(SalaryCommandsTest, CreateApproveAndTotalsOfAMonth)
{
    const QStringList month{QStringLiteral("--month"), QStringLiteral("7"),
                            QStringLiteral("--year"), year};
    // The first build reports one retiree row, one heir row and the one loan instalment from
    // SetUp.
    EXPECT_EQ(run(QStringList{QStringLiteral("create")} + month),
              QStringLiteral("لیست حقوق با موفقیت ایجاد شد: 1 ردیف بازنشسته، 1 ردیف ورثه، 1 قسط "
                             "وام، 0 قسط سهام\n"));
    // Rebuilding with --replace reports 0 loan instalments because the instalment recorded by the
    // first build is reused, not taken a second time.
    EXPECT_EQ(run(QStringList{QStringLiteral("create"), QStringLiteral("--replace")} + month),
              QStringLiteral("لیست حقوق با موفقیت ایجاد شد: 1 ردیف بازنشسته، 1 ردیف ورثه، 0 قسط "
                             "وام، 0 قسط سهام\n"));
    // hoghogh 16,500,000 is the retiree's 12,500,000 plus 4,000,000 from the heir row.
    // bime_salamat 212,500 is the retiree's alone.
    EXPECT_EQ(run(QStringList{QStringLiteral("totals")} + month),
              QStringLiteral("hoghogh 16500000\nbime_takmili 0\nmoavaghe_aele_mandi 0\n"
                             "aele_mandi 0\nbime_omr 0\nmoavaghe_hagh_olad 0\nhagh_olad 0\n"
                             "moavaghe_bime 0\nbime_salamat 212500\n"));
    // Clearing every cod_meli of the list lets national-codes show that it fills both rows back in
    // from the registers.
    db().exec(QStringLiteral("UPDATE hoghogh_mahane SET cod_meli = NULL"));
    EXPECT_EQ(run(QStringList{QStringLiteral("national-codes")} + month),
              QStringLiteral("عملیات با موفقیت انجام شد: 2 ردیف تغییر کرد\n"));
    EXPECT_EQ(run(QStringList{QStringLiteral("approve")} + month),
              QStringLiteral("تائید نهایی لیست حقوق با موفقیت انجام شد: 2 ردیف\n"));
}

// Approval asks for the management password as the screen does; a line that is not it approves
// nothing, and neither does a database where none is set.
TEST_P(SalaryCommandsTest, ApprovalAsksForTheManagementPassword)
{
    const QStringList month{QStringLiteral("--month"), QStringLiteral("7"),
                            QStringLiteral("--year"), year};
    // The month is built before the snapshot, so approve has rows it could change and the later
    // snapshot comparison means something.
    run(QStringList{QStringLiteral("create")} + month);
    const QStringList approve = QStringList{QStringLiteral("approve")} + month;
    const QString before = snapshot();

    // With tanzimat emptied, no management password is stored, and approve must throw the not-set
    // message instead of approving.
    db().exec(QStringLiteral("DELETE FROM tanzimat"));
    try {
        run(approve);
        ADD_FAILURE() << "approved without a management password";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), app::ManagementPassword::notSetMessage());
    }
    pension::testing::setManagementPassword(db());

    const QString blank = QStringLiteral("رمز عبور مدیریت نمی تواند خالی باشد");
    // Empty input, a bare newline and whitespace alone all count as blank. The explicit length 3
    // keeps the NUL byte that a plain literal would end at, so that case gets its own message. A
    // wrong word and the right password followed by a space both count as wrong, so a trailing
    // space is not trimmed before comparing.
    const struct {
        QByteArray typed;
        QString message;
    } cases[] = {
        {"", blank},
        {"\n", blank},
        {"   \t\n", blank},
        {pension::testing::kManagementPassword.toUtf8() + QByteArray("\0x\n", 3),
         QStringLiteral("رمز عبور مدیریت نمی تواند نویسه تهی داشته باشد")},
        {"wrong\n", QStringLiteral("رمز عبور اشتباه میباشد")},
        {pension::testing::kManagementPassword.toUtf8() + " \n",
         QStringLiteral("رمز عبور اشتباه میباشد")},
    };
    for (const auto &c : cases) {
        // The trace shows which typed bytes a failing case used.
        SCOPED_TRACE(c.typed.toStdString());
        m_typed = c.typed;
        try {
            run(approve);
            ADD_FAILURE() << "approved";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // None of the refused attempts may have marked any row approved.
    EXPECT_EQ(snapshot(), before);

    m_typed = pension::testing::managementPasswordLine();
    // With the correct line restored, approve goes through and reports both rows of the month.
    EXPECT_EQ(run(approve), QStringLiteral("تائید نهایی لیست حقوق با موفقیت انجام شد: 2 ردیف\n"));
}

TEST_P(SalaryCommandsTest, WhatTheRegistersShouldCorrectGoesToTheErrorStream)
{
    // A second heir of case 500 with a NULL cod_meli.
    addHeir(500, QStringLiteral("زهرا"), QString(), {{QStringLiteral("cod_meli"), QVariant()}});
    // Loan 2 on case 500 has no owner code, so no heir can be matched to it.
    addLoan(500, 2, 1'000'000, 100'000);
    // Loan 3 has a balance but an instalment of 0.
    addLoan(101, 3, 500'000, 0);
    const QStringList month{QStringLiteral("--month"), QStringLiteral("7"),
                            QStringLiteral("--year"), year};
    run(QStringList{QStringLiteral("create")} + month);
    // Each kind of problem gets its own line on the error stream: heirs without a code, then plans
    // without an owner, then loans without an instalment. The build still succeeds.
    EXPECT_EQ(m_err, QStringLiteral("ورثه بدون کد ملی؛ وام و سهامی از آنان کسر نشد: شماره دفتر کل "
                                    "500 (زهرا رضایی)\n"
                                    "وام و سهامی که صاحبی در ورثه ندارد؛ از کسی کسر نشد: وام 2 "
                                    "شماره دفتر کل 500\n"
                                    "وام با مانده و مبلغ قسط صفر؛ قسطی کسر نشد: وام 3 شماره دفتر "
                                    "کل 101\n"));

    // noe_list 2 marks the heir rows. Renaming them to 'x' leaves national-codes unable to find
    // their person in the registers.
    db().exec(QStringLiteral("UPDATE hoghogh_mahane SET name = 'x' WHERE noe_list = 2"));
    run(QStringList{QStringLiteral("national-codes")} + month);
    // Both unmatched heir rows are named on one line, joined together, and neither cod_meli
    // changes.
    EXPECT_EQ(
        m_err,
        QStringLiteral(
            "ردیف بدون مشخصات در پرونده‌ها؛ کد ملی آن تغییر "
            "نکرد: "
            "شماره دفتر کل 500 (x رضایی)، شماره دفتر کل 500 (x رضایی)\n"));
}

TEST_P(SalaryCommandsTest, BadInputIsRefusedAndChangesNothing)
{
    // Month 1 is built first so that the existing-list case below has a list to hit.
    run({QStringLiteral("create"), QStringLiteral("--month"), QStringLiteral("1"),
         QStringLiteral("--year"), year});
    const QString before = snapshot();
    struct Case {
        QStringList words;
        QString workingYear;
        QString message;
    };
    // Builds create words for a month and year, with optional extra words such as --ledger.
    const auto create = [](const char *month, const char *yearText, QStringList more = {}) {
        return QStringList{QStringLiteral("create"), QStringLiteral("--month"),
                           QLatin1String(month), QStringLiteral("--year"),
                           QLatin1String(yearText)} +
               more;
    };
    // The checks only test that the message contains the expected text. Each expected text is
    // therefore a fragment, such as the table name moshakhasat_ashkhas_1399 for the working year
    // 1399, or just the word for month for totals with month 0.
    const Case cases[] = {
        {create("2", "1397", {QStringLiteral("--ledger"), QStringLiteral("x1")}), year,
         QStringLiteral("عدد نیست")},
        {create("2", "1397", {QStringLiteral("--ledger"), QString()}), year,
         QStringLiteral("لطفا شماره دفتر کل را وارد کنید")},
        {create("13", "1397"), year, QStringLiteral("ماه باید عددی از 1 تا 12 باشد")},
        {create("2", "97"), year, QStringLiteral("سال باید چهار رقم باشد")},
        {create("1", "1397"), year, QStringLiteral("لیست حقوق در این ماه وجود دارد")},
        {create("2", "1397"), QStringLiteral("1399"), QStringLiteral("moshakhasat_ashkhas_1399")},
        {{QStringLiteral("totals"), QStringLiteral("--month"), QStringLiteral("0"),
          QStringLiteral("--year"), year},
         year,
         QStringLiteral("ماه")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words.join(QLatin1Char(' ')).toStdString());
        try {
            run(c.words, c.workingYear);
            ADD_FAILURE() << "not refused";
        } catch (const Error &e) {
            // The full message is printed when the fragment is missing.
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
    }
    // Every refusal, including those raised after parsing, must leave all tables as they were
    // after the month-1 build.
    EXPECT_EQ(snapshot(), before);
}

TEST_P(SalaryCommandsTest, WrongUsageIsAUsageError)
{
    // Usage errors are: no subcommand, an unknown subcommand, approve without --year, and
    // --replace given to totals.
    EXPECT_THROW(run({}), cli::UsageError);
    EXPECT_THROW(run({QStringLiteral("delete")}), cli::UsageError);
    EXPECT_THROW(run({QStringLiteral("approve"), QStringLiteral("--month"), QStringLiteral("1")}),
                 cli::UsageError);
    EXPECT_THROW(run({QStringLiteral("totals"), QStringLiteral("--month"), QStringLiteral("1"),
                      QStringLiteral("--year"), year, QStringLiteral("--replace")}),
                 cli::UsageError);
}

// TEST_P makes the fixture value-parameterised, and this line instantiates the tests above.
PENSION_BACKEND_TESTS(SalaryCommandsTest);

} // namespace
} // namespace pension::payroll::testing
