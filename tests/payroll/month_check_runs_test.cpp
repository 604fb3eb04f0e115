#include "salary_fixture.h"

#include "reports/pdf_text.h"
#include "support/command_line.h"

#include <QTemporaryDir>

namespace pension::payroll::testing {
namespace {

using pension::testing::CliResult;

// The month check as the office runs it: the lists made with `salary create`, the bank's files
// written, then `salary check` read as printed.
class MonthCheckRunsTest : public SalaryTest {
protected:
    void SetUp() override
    {
        SalaryTest::SetUp();
        addRetiree(101, {{QStringLiteral("cod_meli"), QStringLiteral("5260181591")},
                         {QStringLiteral("sh_hesab"), QStringLiteral("4001")}});
        addDeceased(500, QStringLiteral("حسن"), QStringLiteral("رضایی"),
                    {{QStringLiteral("khales_hoghogh"), 8'000'000}});
    }

    CliResult salary(const QStringList &action, const QString &month, const QStringList &more = {})
    {
        return pension::testing::runCli(QStringList{QStringLiteral("--db"), m_test.url(),
                                                    QStringLiteral("--working-year"), year,
                                                    QStringLiteral("salary")} +
                                        action +
                                        QStringList{QStringLiteral("--month"), month,
                                                    QStringLiteral("--year"), year} +
                                        more);
    }

    void create(const QString &month, const QStringList &more = {})
    {
        const CliResult result = salary({QStringLiteral("create")}, month, more);
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
    }

    // `salary check` of the month: the summary's line of each kind, and the findings.
    QStringList check(const QString &month, const QStringList &more = {})
    {
        const CliResult result = salary({QStringLiteral("check")}, month, more);
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        return result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The findings of one kind, each as "ledger\tname\tvalues".
    static QStringList findings(const QStringList &lines, const QString &title)
    {
        QStringList found;
        for (const QString &line : lines) {
            if (line.startsWith(title + QLatin1Char('\t')))
                found << line.mid(title.size() + 1);
        }
        return found;
    }

    QTemporaryDir m_folder;
};

const QString kChange = QStringLiteral("تغییر خالص پرداختی نسبت به ماه قبل");
const QString kMissing = QStringLiteral("در ماه قبل پرداخت شده و در این ماه نیست");
const QString kNew = QStringLiteral("در این ماه جدید است");
const QString kDeceasedPaid = QStringLiteral("فوت شده و به نام خود پرداخت شده");
const QString kLoanOff = QStringLiteral("وام با مانده منفی یا اقساط پرداختی بیش از تعداد اقساط");
const QString kBadCode = QStringLiteral("کد ملی نادرست");

// Two heirs of one case without a heir number: the benefits file of the month before writes 0
// into their empty codes, an old database holds '' or blanks; none of it makes them one payee.
TEST_P(MonthCheckRunsTest, HeirsWithoutANumberAreEachTheirOwnPayee)
{
    addHeir(500, QStringLiteral("مریم"), QStringLiteral("0830166130"),
            {{QStringLiteral("hoghogh_nakhales"), 3'000'000}, {QStringLiteral("hagh_olad"), 100'000}});
    addHeir(500, QStringLiteral("زهرا"), QStringLiteral("1860913903"),
            {{QStringLiteral("hoghogh_nakhales"), 5'000'000}, {QStringLiteral("hagh_olad"), 100'000}});
    create(QStringLiteral("6"));
    const CliResult written =
        salary({QStringLiteral("export"), QStringLiteral("benefits")}, QStringLiteral("6"),
               {QStringLiteral("--out"), m_folder.filePath(QStringLiteral("benefits.txt"))});
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    ASSERT_EQ(count(QStringLiteral("hoghogh_mahane"),
                    QStringLiteral("mah = '6' AND noe_list = 2 AND cod_varase = 0")),
              2);
    create(QStringLiteral("7"));

    QStringList codes{QStringLiteral("0")};
    if (GetParam() == pension::testing::Backend::Sqlite)
        codes << QStringLiteral("") << QStringLiteral("  "); // PostgreSQL's integers hold neither
    for (const QString &code : codes) {
        SCOPED_TRACE(code.toStdString());
        db().exec(QStringLiteral("UPDATE hoghogh_mahane SET cod_varase = ? WHERE noe_list = 2"),
                  {code});
        const QStringList lines = check(QStringLiteral("7"));
        for (const QString &kind : {kChange, kMissing, kNew})
            EXPECT_TRUE(lines.contains(kind + QStringLiteral(": 0"))) << lines.join(u'\n').toStdString();
    }

    // A real drop-out is found, by name.
    db().exec(QStringLiteral("UPDATE zir_form_movazafin_1397 SET vaziyat_hayati = ? WHERE name = ?"),
              {QStringLiteral("غیر فعال"), QStringLiteral("زهرا")});
    create(QStringLiteral("7"), {QStringLiteral("--replace")});
    const QStringList lines = check(QStringLiteral("7"));
    EXPECT_EQ(findings(lines, kMissing).size(), 1);
    EXPECT_TRUE(findings(lines, kMissing).value(0).startsWith(QStringLiteral("500\tزهرا")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(findings(lines, kChange).isEmpty()) << lines.join(u'\n').toStdString();
}

// A retiree whose status is «فوت» padded, or typed with the other keyboard's letters, is not paid
// by the month's run, and is found by the check where a list pays them all the same.
TEST_P(MonthCheckRunsTest, ADeceasedRetireeWithAPaddedStatusIsNeitherPaidNorMissed)
{
    const QStringList written{QStringLiteral("فوت "), QStringLiteral(" فوت"),
                              QStringLiteral("فوت\u200c ")};
    for (int i = 0; i < written.size(); ++i)
        addRetiree(201 + i, {{QStringLiteral("vaziyat_hayati"), written.at(i)},
                             {QStringLiteral("cod_meli"), QStringLiteral("0830166130")}});
    create(QStringLiteral("7"));
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane"), QStringLiteral("sh_daftar_kol > 200")), 0);
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane"), QStringLiteral("sh_daftar_kol = 101")), 1);

    // Rows of them put in the list by hand are each found.
    db().exec(QStringLiteral("INSERT INTO hoghogh_mahane (mah, sal, sh_daftar_kol, noe_list, name, "
                             "family, hoghogh) SELECT '7', '1397', sh_daftar_kol, 1, name, family, "
                             "khales_hoghogh FROM moshakhasat_ashkhas_1397 WHERE sh_daftar_kol > 200"));
    const QStringList lines = check(QStringLiteral("7"));
    EXPECT_TRUE(lines.contains(kDeceasedPaid + QStringLiteral(": 3"))) << lines.join(u'\n').toStdString();
}

// A case's loan kept under its second heir's code is that heir's; a loan without a code is the
// case's, named by its first row.
TEST_P(MonthCheckRunsTest, ALoanFindingNamesTheLoansOwnHeir)
{
    addHeir(500, QStringLiteral("مریم"), QStringLiteral("0830166130"),
            {{QStringLiteral("cod"), 1}, {QStringLiteral("hoghogh_nakhales"), 4'000'000}});
    addHeir(500, QStringLiteral("زهرا"), QStringLiteral("۱۸۶۰۹۱۳۹۰۳"),
            {{QStringLiteral("cod"), 2}, {QStringLiteral("hoghogh_nakhales"), 4'000'000}});
    addLoan(500, 31, 100'000, 10'000,
            {{QStringLiteral("cod_meli"), 1860913903LL},
             {QStringLiteral("tedad_ghest"), 5},
             {QStringLiteral("ghest_pardakht_shode"), 7}});
    create(QStringLiteral("7"));
    addLoan(500, 32, -5, 10'000);
    const QStringList found = findings(check(QStringLiteral("7")), kLoanOff);
    ASSERT_EQ(found.size(), 2) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found.at(0).startsWith(QStringLiteral("500\tزهرا"))) << found.at(0).toStdString();
    EXPECT_TRUE(found.at(0).contains(QStringLiteral("وام 31"))) << found.at(0).toStdString();
    EXPECT_TRUE(found.at(1).startsWith(QStringLiteral("500\tمریم"))) << found.at(1).toStdString();
}

// With no list for the month before, the comparisons say they were not made, on the command line
// and in the PDF, where a clean month says 0.
TEST_P(MonthCheckRunsTest, AComparisonThatCouldNotBeMadeSaysSo)
{
    create(QStringLiteral("7"));
    pension::testing::ensureGuiApplication();
    const QString pdf = m_folder.filePath(QStringLiteral("check.pdf"));
    const QStringList lines = check(QStringLiteral("7"), {QStringLiteral("--pdf"), pdf});
    for (const QString &kind : {kChange, kMissing, kNew})
        EXPECT_TRUE(lines.contains(kind + QStringLiteral(": مقایسه نشد")))
            << lines.join(u'\n').toStdString();
    const QString note =
        QStringLiteral("ماه قبل (ماه 6 سال 1397) لیست حقوق ندارد؛ مقایسه با ماه قبل انجام نشد");
    EXPECT_TRUE(lines.contains(note)) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(kDeceasedPaid + QStringLiteral(": 0")));
    const QString printed = pension::testing::pdfText(pdf);
    EXPECT_TRUE(pension::testing::printedOnOneLine(
        printed, QStringLiteral("ماه قبل لیست حقوق ندارد مقایسه انجام نشد")))
        << printed.toStdString();
    EXPECT_TRUE(pension::testing::printedOnOneLine(
        printed, QStringLiteral("در این ماه جدید است مقایسه نشد")));

    create(QStringLiteral("8"));
    const QStringList compared = check(QStringLiteral("8"));
    for (const QString &kind : {kChange, kMissing, kNew})
        EXPECT_TRUE(compared.contains(kind + QStringLiteral(": 0")))
            << compared.join(u'\n').toStdString();
    EXPECT_FALSE(compared.contains(note));
}

// A change just past the limit shows as past it; one well past it, as a whole percent.
TEST_P(MonthCheckRunsTest, APercentPastTheLimitPrintsPastIt)
{
    struct Case {
        qint64 now;
        const char *printed;
    };
    const QList<Case> cases{{12'060'000, "تغییر: 20.6 درصد"},
                            {12'000'001, "تغییر: 20.00001 درصد"},
                            {12'500'000, "تغییر: 25 درصد"},
                            {7'940'000, "تغییر: -20.6 درصد"},
                            {7'000'000, "تغییر: -30 درصد"}};
    create(QStringLiteral("6"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.printed);
        db().exec(QStringLiteral("UPDATE moshakhasat_ashkhas_1397 SET khales_hoghogh = ?"), {c.now});
        create(QStringLiteral("7"), {QStringLiteral("--replace")});
        const QStringList found = findings(check(QStringLiteral("7")), kChange);
        ASSERT_EQ(found.size(), 1);
        EXPECT_TRUE(found.first().endsWith(QString::fromUtf8(c.printed))) << found.first().toStdString();
    }
}

// A national code stored with Persian digits or blanks is checked as the files write it: ten
// ASCII digits pass; what is not ten digits after that is still found.
TEST_P(MonthCheckRunsTest, CodesAreCheckedAsTheFilesWriteThem)
{
    addRetiree(102, {{QStringLiteral("cod_meli"), QStringLiteral("۰۸۳۰۱۶۶۱۳۰")}});
    addRetiree(103, {{QStringLiteral("cod_meli"), QStringLiteral("1860913903 ")}});
    addRetiree(104, {{QStringLiteral("cod_meli"), QStringLiteral("186091390 ")}});
    create(QStringLiteral("7"));
    const QStringList found = findings(check(QStringLiteral("7")), kBadCode);
    ASSERT_EQ(found.size(), 1) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found.first().startsWith(QStringLiteral("104\t")));
    EXPECT_TRUE(found.first().endsWith(QStringLiteral("کد ملی «186091390»: کد ملی ده رقم نیست")))
        << found.first().toStdString();
}

PENSION_BACKEND_TESTS(MonthCheckRunsTest);

} // namespace
} // namespace pension::payroll::testing
