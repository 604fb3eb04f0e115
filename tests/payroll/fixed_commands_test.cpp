/*
 * Tests the fixed command, which runs the bulk updates from the command line. These are apply,
 * clear-arrears, health-arrears and dependants-arrears. Each test drives the one command
 * in-process with a fake standard input holding the management password, and captures the output
 * and error streams. Refusals surface as thrown Errors, which refusal() turns into their message.
 * Comparing snapshot() before and after shows that a refused run left every table unchanged.
 */
#include "fixed_data_fixture.h"

#include "cli/fixed_commands.h"
#include "data/error.h"
#include "support/command_line.h"

#include <QDir>
#include <QFileInfo>

namespace pension::payroll::testing {
namespace {

using cli::UsageError;

// Success line printed by apply and by both arrears commands.
const QString kApplied =
    QStringLiteral("اعمال اطلاعات بر روی کلیه رکوردها با موفقیت به پایان رسید\n");

class FixedCommandTest : public FixedDataTest {
protected:
    // Runs `fixed` with the words given and returns what it printed; what it said on the error
    // stream is kept in m_err.
    QString run(const QString &words)
    {
        // Exactly one command is expected: fixed, with its sub-commands given as words.
        const QList<cli::Command> commands = cli::fixedCommands();
        EXPECT_EQ(commands.size(), 1);
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        // Feeds m_typed as standard input for the whole run, which is where the management
        // password is read.
        const pension::testing::StandardInput typed(m_typed);
        // The words are split on single spaces with empty parts dropped, so an empty string gives
        // no arguments at all.
        cli::Context context(cli::Arguments(words.split(QLatin1Char(' '), Qt::SkipEmptyParts)),
                             outStream, errStream, m_test.url(), year);
        // Exceptions pass straight out, so refusal() and EXPECT_THROW can see them. In that case
        // m_err keeps its previous text.
        commands.first().run(context);
        outStream.flush();
        errStream.flush();
        m_err = err;
        return out;
    }

    QString refusal(const QString &words)
    {
        try {
            run(words);
        } catch (const Error &e) {
            return e.message();
        }
        // Reached only when the run completed without throwing.
        ADD_FAILURE() << "not refused: " << words.toStdString();
        return {};
    }

    void SetUp() override
    {
        FixedDataTest::SetUp();
        pension::testing::setManagementPassword(db());
    }

    // What a run says before it starts: on a server database, that no copy was taken.
    QString beforeRun() const
    {
        // An SQLite database gets no note, because it is copied before a run. Server backends
        // print that no copy was taken, followed by a newline.
        return GetParam() == pension::testing::Backend::Sqlite ? QString()
                                                               : cli::noRunCopyNote() + u'\n';
    }

    QString m_err;
    // Starts as the correct password line. A test that sets it to something else exercises the
    // refusal.
    QByteArray m_typed = pension::testing::managementPasswordLine(); // the standard input
};

TEST_P(FixedCommandTest, EachSubCommandRunsItsUpdateAndPrintsTheSuccessText)
{
    // The month 2 list row belongs to ledger 99, which matches none of the fixture's people, so
    // the month exists without their rows.
    addListRow("2", 99, QString(), {}); // February has a list, without the people below
    EXPECT_EQ(run(QStringLiteral("apply")), kApplied);
    // After apply, the married retiree, who has ersal_bime set, carries Data_sabet's bime_omr of
    // 2,500.
    EXPECT_EQ(money("moshakhasat_ashkhas", m_married, "bime_omr"), 2500);
    // The case without a father's name was not saved, and the run says so.
    EXPECT_EQ(m_err, beforeRun() + QStringLiteral("لطفآ تمامی فیلدها را کامل کنید: 1 رکورد "
                                                  "موظفین ذخیره نشد\n"));

    update("moshakhasat_ashkhas", m_married, {{QStringLiteral("moavaghe_olad"), 4}});
    EXPECT_EQ(run(QStringLiteral("clear-arrears")),
              QStringLiteral("عملیات با موفقیت به پایان رسید\n"));
    EXPECT_EQ(money("moshakhasat_ashkhas", m_married, "moavaghe_olad"), 0);

    // After apply the married retiree pays 209,876 of health insurance; nothing was paid before.
    EXPECT_EQ(
        run(QStringLiteral("health-arrears --who retirees --month 2 --year 1397 --only-zero")),
        kApplied);
    // With --only-zero, the married retiree's moavaghe_bime stays NULL. The run without it, below,
    // fills it in.
    EXPECT_TRUE(isNull("moshakhasat_ashkhas", m_married, "moavaghe_bime"));
    EXPECT_EQ(run(QStringLiteral("health-arrears --who retirees --month 2 --year 1397")), kApplied);
    // The result is three times the monthly 209,876.
    EXPECT_EQ(money("moshakhasat_ashkhas", m_married, "moavaghe_bime"), 3 * 209'876);

    EXPECT_EQ(run(QStringLiteral("health-arrears --who movazafin --month 2 --year 1397")),
              kApplied);
    // This run added nothing to the error stream beyond what is said before any run.
    EXPECT_EQ(m_err, beforeRun());
    EXPECT_EQ(money("zir_form_movazafin", m_spouse, "moavaghe_bime"), 3 * 85'000);

    EXPECT_EQ(
        run(QStringLiteral("dependants-arrears --who retirees --month 2 --year 1397 --months 2")),
        kApplied);
    // Two months times Data_sabet's tabai_2 of 7,000, for a count of 1 on the retiree, gives
    // 14,000.
    EXPECT_EQ(money("moshakhasat_ashkhas", m_married, "moavaghe_tabai_2"), 2 * 7000);
    EXPECT_EQ(
        run(QStringLiteral("dependants-arrears --who movazafin --month 2 --year 1397 --months 2")),
        kApplied);
    // Two months times tabai_3's 9,000, for the child's count of 1, gives 18,000.
    EXPECT_EQ(money("zir_form_movazafin", m_child, "moavaghe_tabai_3"), 2 * 9000);

    // An embedded database was copied before each of the seven runs, as the application does.
    if (GetParam() == pension::testing::Backend::Sqlite)
        EXPECT_EQ(QDir(QFileInfo(m_test.url().mid(7)).dir().filePath(QStringLiteral("backups")))
                      .entryList({QStringLiteral("pension-run-*.backup")})
                      .size(),
                  7);
}

TEST_P(FixedCommandTest, AMalformedMonthYearOrCountIsRefusedAndChangesNothing)
{
    const QString before = snapshot();
    const struct {
        const char *words;
        const char *message;
    } cases[] = {
        {"health-arrears --who retirees --month 13 --year 1397", "ماه «13» نامعتبر است"},
        {"health-arrears --who movazafin --month 0 --year 1397", "ماه «0» نامعتبر است"},
        {"health-arrears --who retirees --month 2 --year 97", "سال «97» نامعتبر است"},
        {"dependants-arrears --who retirees --month 12 --year 139a --months 1", "سال «139a»"},
        {"dependants-arrears --who movazafin --month 2 --year 1397 --months x", "تعداد ماه «x»"},
        {"dependants-arrears --who movazafin --month 2 --year 1397 --months -1", "تعداد ماه «-1»"},
    };
    // Only the start of each message is compared, so the text after the quoted value is free to
    // vary.
    for (const auto &c : cases)
        EXPECT_TRUE(refusal(QString::fromUtf8(c.words)).startsWith(QString::fromUtf8(c.message)))
            << c.words;
    EXPECT_EQ(snapshot(), before);
}

// The screen asks before working against a month without a list; the command line refuses it.
TEST_P(FixedCommandTest, AnEarlierMonthWithoutAListIsRefusedAndChangesNothing)
{
    // Gives the married retiree a health insurance amount, so the refused runs would have
    // something to act on.
    update("moshakhasat_ashkhas", m_married, {{QStringLiteral("bime_salamat"), 1000}});
    const QString before = snapshot();
    for (const char *words :
         {"health-arrears --who retirees --month 2 --year 1397",
          "health-arrears --who movazafin --month 2 --year 1397",
          "dependants-arrears --who retirees --month 2 --year 1397 --months 2",
          "dependants-arrears --who movazafin --month 2 --year 1397 --months 2"})
        EXPECT_EQ(refusal(QString::fromUtf8(words)),
                  QStringLiteral("لیست حقوق ماه 2 سال 1397 ردیفی ندارد"))
            << words;
    EXPECT_EQ(snapshot(), before);
}

// Each bulk update asks for the management password first, as its screen does.
TEST_P(FixedCommandTest, AWrongManagementPasswordRunsNoUpdate)
{
    addListRow("2", 99, QString(), {});
    // The wrong line replaces the password for every run in the loop.
    m_typed = "wrong\n";
    const QString before = snapshot();
    for (const char *words :
         {"apply", "clear-arrears", "health-arrears --who retirees --month 2 --year 1397",
          "dependants-arrears --who movazafin --month 2 --year 1397 --months 2"})
        EXPECT_EQ(refusal(QString::fromUtf8(words)), QStringLiteral("رمز عبور اشتباه میباشد"))
            << words;
    // No run got past the password check, so the snapshot is unchanged.
    EXPECT_EQ(snapshot(), before);
}

TEST_P(FixedCommandTest, WrongUsageIsAUsageError)
{
    // Usage errors here: no sub-command or an unknown one, an extra word, --who missing or not
    // retirees or movazafin, --only-zero with movazafin, and dependants-arrears without --months.
    for (const char *words :
         {"", "recompute", "apply extra", "health-arrears --month 2 --year 1397",
          "health-arrears --who all --month 2 --year 1397",
          "health-arrears --who movazafin --month 2 --year 1397 --only-zero",
          "dependants-arrears --who retirees --month 2 --year 1397"})
        EXPECT_THROW(run(QString::fromLatin1(words)), UsageError) << words;
}

PENSION_BACKEND_TESTS(FixedCommandTest);

} // namespace
} // namespace pension::payroll::testing
