/*
 * Runs the list reports of the report command (cities, banks, fund types and personnel) against a
 * year-1397 test database and reads the PDFs back as text. It checks titles, headings, rows, the
 * header's organisation names and date, sorting, filtering and page orientation. It also checks
 * how wrong use and a failed write are reported.
 */
#include "pdf_text.h"
#include "support/test_database.h"

#include "cli/command.h"
#include "cli/report_commands.h"
#include "data/error.h"
#include "data/persian_text.h"
#include "data/year_setup.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>
#include <sys/stat.h>

using namespace pension;

namespace {

class ReportCommandTest : public pension::testing::DatabaseTest {
protected:
    static void SetUpTestSuite() { pension::testing::ensureGuiApplication(); }

    // The header gets both organisation names and a date, which every list is expected to print.
    void SetUp() override
    {
        data::initialiseDatabase(db(), QStringLiteral("1397"));
        db().exec(QStringLiteral("UPDATE masolin_1397 SET nam_dasgah1 = ?, nam_dasgah2 = ?, ") +
                      db().quote(QStringLiteral("date")) + QStringLiteral(" = ?"),
                  {QStringLiteral("اداره کل بازنشستگی"), QStringLiteral("استان مرکزی"),
                   QStringLiteral("1397/05/12")});
        const QString city = QStringLiteral("INSERT INTO shahr (cod, shahr) VALUES (?, ?)");
        // Code 2 is inserted first, so the order test can tell sorting by code from insertion
        // order.
        db().exec(city, {2, QStringLiteral("ساوه")});
        db().exec(city, {1, QStringLiteral("اراک")});
        db().exec(QStringLiteral("INSERT INTO bank (onvan_bank, sh_hesab, sh_shaba, cod_shobe, "
                                 "onvan_shobe) VALUES (?, ?, ?, ?, ?)"),
                  {QStringLiteral("بانک ملت"), QStringLiteral("123456"),
                   QStringLiteral("IR120000000000000000000001"), 45, QStringLiteral("مرکزی")});
        db().exec(QStringLiteral("INSERT INTO list_vam (cod_vam, onvan_vam) VALUES (?, ?)"),
                  {3, QStringLiteral("وام مسکن")});
    }

    // Runs `report` with the words given; returns the exit message or an empty text.
    void run(const QStringList &words)
    {
        // The streams write into m_out and m_err and flush when they are destroyed, so those
        // strings are complete once run returns.
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        cli::Context context(cli::Arguments(words), out, err, m_test.url(), QStringLiteral("1397"));
        cli::reportCommands().first().run(context);
    }

    QString pdf() const { return m_folder.filePath(QStringLiteral("list.pdf")); }
    static bool holds(const QString &text, const QString &word)
    {
        return text.contains(data::comparisonForm(word));
    }

    QTemporaryDir m_folder;
    QString m_out;
    QString m_err;
};

TEST_P(ReportCommandTest, EachListReportCarriesTitleHeadingsRowsAndDate)
{
    struct Case {
        const char *name;
        std::vector<const char *> words; // title, headings and a row's values
    };
    const Case cases[] = {
        {"cities", {"ليست", "شهرستان", "كد", "ساوه", "اراک"}},
        {"banks",
         {"بانک", "موسسه", "حساب", "شبا", "شعبه", "ملت", "123456", "IR120000000000000000000001",
          "45", "مرکزی"}},
        {"fund-types", {"انواع", "صندوق", "عنوان", "مسکن"}},
    };
    for (const Case &c : cases) {
        run({QString::fromLatin1(c.name), QStringLiteral("--pdf"), pdf()});
        const QString text = pension::testing::pdfText(pdf());
        for (const char *word : c.words)
            EXPECT_TRUE(holds(text, QString::fromUtf8(word))) << c.name << ": " << word << "\n"
                                                              << text.toStdString();
        // Header text set in SetUp, plus the date and page labels, expected in every list.
        for (const char *word : {"اداره", "مرکزی", "1397/05/12", "تاريخ", "صفحه"})
            EXPECT_TRUE(holds(text, QString::fromUtf8(word))) << c.name << ": " << word;
        // The command reports the page count on standard output. Each of these small lists fits on
        // one page.
        EXPECT_TRUE(m_out.contains(QStringLiteral("1 pages"))) << m_out.toStdString();
    }
}

// On a database the program has never opened, the command stamps the working date as the
// program's start does, and says that the organisation's name is missing; a date already there
// is the office's and stays.
TEST_P(ReportCommandTest, ADatabaseNeverOpenedPrintsTheWorkingDateAndSaysTheNameIsMissing)
{
    // The column is named date, which is also an SQL keyword, so it is quoted as an identifier by
    // the database layer.
    const QString date = db().quote(QStringLiteral("date"));
    // Clearing both names and the date makes the table look like one the program has never opened.
    db().exec(QStringLiteral("UPDATE masolin_1397 SET nam_dasgah1 = NULL, nam_dasgah2 = NULL, ") +
              date + QStringLiteral(" = NULL"));
    run({QStringLiteral("cities"), QStringLiteral("--pdf"), pdf()});
    const QString stamped =
        db().scalar(QStringLiteral("SELECT ") + date + QStringLiteral(" FROM masolin_1397")).toString();
    // The stamped value must be a date in the working year, in yyyy/mm/dd form, and the report
    // must print it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^1397/\\d\\d/\\d\\d$")).match(stamped).hasMatch())
        << stamped.toStdString();
    EXPECT_TRUE(holds(pension::testing::pdfText(pdf()), stamped));
    EXPECT_TRUE(m_err.contains(QStringLiteral("نام دستگاه در سربرگ گزارش خالی است")))
        << m_err.toStdString();

    // With a date already set, a second run must print that date unchanged.
    db().exec(QStringLiteral("UPDATE masolin_1397 SET ") + date + QStringLiteral(" = ?"),
              {QStringLiteral("1397/01/05")});
    run({QStringLiteral("cities"), QStringLiteral("--pdf"), pdf()});
    EXPECT_TRUE(holds(pension::testing::pdfText(pdf()), QStringLiteral("1397/01/05")));
}

TEST_P(ReportCommandTest, FilterNarrowsTheRowsAndOrderFollowsTheList)
{
    run({QStringLiteral("cities"), QStringLiteral("--pdf"), pdf()});
    const QString all = pension::testing::pdfText(pdf());
    // Code 1 must be printed before code 2, even though it was inserted after it.
    EXPECT_LT(all.indexOf(data::comparisonForm(QStringLiteral("اراک"))),
              all.indexOf(data::comparisonForm(QStringLiteral("ساوه"))))
        << "sorted by code";
    // The filter uses * as its wildcard. Only the city whose name contains the pattern remains.
    run({QStringLiteral("cities"), QStringLiteral("--filter"), QStringLiteral("shahr like '*ساو*'"),
         QStringLiteral("--pdf"), pdf()});
    const QString narrowed = pension::testing::pdfText(pdf());
    EXPECT_TRUE(holds(narrowed, QStringLiteral("ساوه")));
    EXPECT_FALSE(holds(narrowed, QStringLiteral("اراک")));
}

TEST_P(ReportCommandTest, PersonnelReportPrintsEitherRegisterLandscapeNarrowedByTheFilter)
{
    // The two registers share these columns, so one column list serves all three inserts.
    const QString row = QStringLiteral(" (name, family, name_pedar, sh_sh, onvan_shahr, t_tavalod, "
                                       "t_bazneshastegi, cod_meli, vaziyat_jesmani, vaziyat_hayati) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    db().exec(QStringLiteral("INSERT INTO moshakhasat_ashkhas_1397") + row,
              {QStringLiteral("علی"), QStringLiteral("رضایی"), QStringLiteral("حسن"), 12,
               QStringLiteral("تبریز"), QStringLiteral("1330/01/01"), QStringLiteral("1390/02/02"),
               QStringLiteral("0012345678"), QStringLiteral("جانباز"), QStringLiteral("عادی")});
    db().exec(QStringLiteral("INSERT INTO moshakhasat_ashkhas_1397") + row,
              {QStringLiteral("مینا"), QStringLiteral("کاظمی"), QStringLiteral("رضا"), 13,
               QStringLiteral("اهر"), QStringLiteral("1335/01/01"), QStringLiteral("1391/02/02"),
               QStringLiteral("0099999999"), QStringLiteral("عادی"), QStringLiteral("عادی")});
    db().exec(QStringLiteral("INSERT INTO moshakhasat_movazafin_1397") + row,
              {QStringLiteral("کریم"), QStringLiteral("نوری"), QStringLiteral("جواد"), 14,
               QStringLiteral("مرند"), QStringLiteral("1320/01/01"), QStringLiteral("1380/02/02"),
               QStringLiteral("0055555555"), QStringLiteral("عادی"), QStringLiteral("فوت")});

    // Only the first retiree's family name contains the filter text. The second retiree has it
    // only as the father's name, so that row's absence shows the filter reads the family column
    // alone.
    run({QStringLiteral("personnel"), QStringLiteral("--filter"), QStringLiteral("family like '*رضا*'"),
         QStringLiteral("--pdf"), pdf()});
    const QString retirees = pension::testing::pdfText(pdf());
    for (const char *word : {"مشخصات", "پرسنل", "صفحه", "شناسنامه", "محل", "صدور", "بازنشستگی",
                             "جسمانی", "حیاتی", "علی", "رضایی", "حسن", "تبریز", "1330/01/01",
                             "1390/02/02", "0012345678", "جانباز", "اداره", "1397/05/12"})
        EXPECT_TRUE(holds(retirees, QString::fromUtf8(word))) << word << "\n" << retirees.toStdString();
    EXPECT_FALSE(holds(retirees, QStringLiteral("کاظمی")));
    EXPECT_FALSE(holds(retirees, QStringLiteral("نوری")));
    // 297 x 210 mm is an A4 page turned sideways, so the register is printed in landscape.
    EXPECT_EQ(pension::testing::pdfPageSizeMm(pdf()), QStringLiteral("297 x 210"));

    // --movazafin switches to the case register, which holds only the third person, including the
    // life-status value.
    run({QStringLiteral("personnel"), QStringLiteral("--movazafin"), QStringLiteral("--pdf"), pdf()});
    const QString cases = pension::testing::pdfText(pdf());
    EXPECT_TRUE(holds(cases, QStringLiteral("نوری")));
    EXPECT_TRUE(holds(cases, QStringLiteral("فوت")));
    EXPECT_FALSE(holds(cases, QStringLiteral("رضایی")));
}

TEST_P(ReportCommandTest, WrongUseIsRefused)
{
    // An unknown report and a report without --pdf are usage errors. An incomplete filter
    // expression fails with Error. None of the three runs may create the PDF.
    EXPECT_THROW(run({QStringLiteral("salaries"), QStringLiteral("--pdf"), pdf()}),
                 cli::UsageError);
    EXPECT_THROW(run({QStringLiteral("cities")}), cli::UsageError);
    EXPECT_THROW(run({QStringLiteral("cities"), QStringLiteral("--filter"),
                      QStringLiteral("shahr like"), QStringLiteral("--pdf"), pdf()}),
                 Error);
    EXPECT_FALSE(QFile::exists(pdf()));
}

TEST_P(ReportCommandTest, AFileThatCannotBeWrittenFailsWithTheSystemsMessage)
{
    QTextStream out(&m_out);
    QTextStream err(&m_err);
    // Runs the whole command line, including --db, so the exit status and the printed error are
    // checked as a user would see them.
    const int status = cli::runCommandLine({QStringLiteral("--db"), m_test.url(),
                                            QStringLiteral("report"), QStringLiteral("cities"),
                                            QStringLiteral("--pdf"), QStringLiteral("/dev/full")},
                                           out, err);
    // Writing to /dev/full fails with ENOSPC. The command must exit with 1, print the system's
    // text for that error and print no page count.
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(m_err.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << m_err.toStdString();
    EXPECT_TRUE(m_out.isEmpty()) << m_out.toStdString();
    // The path must still be a character device afterwards, so a run that put a regular file there
    // fails this check.
    struct stat device {};
    ASSERT_EQ(stat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode)) << "the device was replaced by a file";
}

// Instantiates the parameterised tests above through the shared macro of the database test
// support.
PENSION_BACKEND_TESTS(ReportCommandTest);

} // namespace
