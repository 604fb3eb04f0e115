/*
 * Tests the command-line insurance commands (create, approve, export, report) and the xls sheets
 * and PDF reports they write. The fixture sets the organisation's heading name and date and adds
 * two retirees and one heir. Every command runs against the test database and the fixture's
 * working year, and files go to a temporary folder. The tests read results back through the
 * readXls and pdfText helpers and compare exit statuses, printed lines, cells, captions, column
 * widths and report text.
 */
#include "insurance_fixture.h"

#include "data/digits.h"
#include "data/persian_text.h"
#include "reports/pdf_text.h"
#include "support/command_line.h"
#include "insurance/insurance_report.h"
#include "reports/organisation_heading.h"
#include "support/drawn_numbers.h"
#include "support/spreadsheet_reading.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

namespace pension::insurance::testing {
namespace {

using pension::testing::CliResult;

// The command line over a month built from a small register: two retirees, one heir.
class InsuranceFilesTest : public InsuranceTest {
protected:
    static void SetUpTestSuite() { pension::testing::ensureGuiApplication(); }

    void SetUp() override
    {
        InsuranceTest::SetUp();
        // date is quoted through the backend because it is an SQL keyword. The name and date set
        // here reappear in the report's heading and footer.
        db().exec(QStringLiteral("UPDATE masolin_1397 SET nam_dasgah1 = ?, ") +
                      db().quote(QStringLiteral("date")) + QStringLiteral(" = ?"),
                  {QStringLiteral("اداره کل بازنشستگی"), QStringLiteral("1397/05/12")});
        // The amounts are 12,500,000 and 7,000,000 for the retirees and 3,000,000 for the heir.
        // They give the report totals of 19,500,000 for retirees and 22,500,000 for both kinds.
        addRetiree(101, {{QStringLiteral("cod_meli"), QStringLiteral("0012345678")},
                         {QStringLiteral("khales_hoghogh"), 12'500'000},
                         {QStringLiteral("tabai_1_tedad"), 2}});
        addRetiree(102, {{QStringLiteral("name"), QStringLiteral("رضا")},
                         {QStringLiteral("cod_meli"), QStringLiteral("1234567890")},
                         {QStringLiteral("khales_hoghogh"), 7'000'000}});
        addHeir(500, QStringLiteral("مریم"), QStringLiteral("0022222222"),
                {{QStringLiteral("hoghogh_nakhales"), 3'000'000}});
    }

    // Prepends the database URL and working year, so that every command reads the fixture's
    // database for the fixture's year.
    CliResult cli(const QStringList &words)
    {
        return pension::testing::runCli(QStringList{QStringLiteral("--db"), m_test.url(),
                                                    QStringLiteral("--working-year"), year} +
                                        words);
    }

    // Month 5 of the fixture's year by default, as the --month and --year words of a command.
    static QStringList month(const QString &m = QStringLiteral("5"))
    {
        return {QStringLiteral("--month"), m, QStringLiteral("--year"), year};
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // The folder is deleted together with the fixture, so each test starts with an empty one.
    QTemporaryDir m_folder;
};

TEST_P(InsuranceFilesTest, CreateRefusesAnExistingMonthUnlessReplacingThenApproves)
{
    const QStringList create = QStringList{QStringLiteral("insurance"), QStringLiteral("create")} +
                               month();
    CliResult result = cli(create);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out,
              QStringLiteral("لیست بیمه با موفقیت ایجاد شد: 2 ردیف بازنشسته، 1 ردیف ورثه\n"));

    // A second create without --replace exits with status 1, and the three rows stay.
    result = cli(create);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("لیست بیمه در این ماه وجود دارد")));
    EXPECT_EQ(count(QStringLiteral("list_bime_mahane")), 3);

    // Replacing with --ledger 102 rebuilds only 102's retiree row, so the printed counts are 1 and
    // 0 and the table still holds 3 rows.
    result = cli(create + QStringList{QStringLiteral("--replace"), QStringLiteral("--ledger"),
                                      QStringLiteral("102")});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out,
              QStringLiteral("لیست بیمه با موفقیت ایجاد شد: 1 ردیف بازنشسته، 0 ردیف ورثه\n"));
    EXPECT_EQ(count(QStringLiteral("list_bime_mahane")), 3);

    // Approval asks for the management password, as the screen does.
    const QStringList approve =
        QStringList{QStringLiteral("--db"),           m_test.url(),
                    QStringLiteral("--working-year"), year,
                    QStringLiteral("insurance"),      QStringLiteral("approve")} +
        month();
    pension::testing::setManagementPassword(db());
    // A wrong password exits with status 1 before anything is approved. The right one then
    // approves all three rows of the month.
    result = pension::testing::runCliWithInput(approve, "wrong\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("رمز عبور اشتباه میباشد")));
    result = pension::testing::runCliWithInput(approve, pension::testing::managementPasswordLine());
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("تائید نهایی لیست بیمه با موفقیت انجام شد: 3 ردیف\n"));
}

TEST_P(InsuranceFilesTest, TheInsurersSheetReadsBackAsTheInsurerTakesIt)
{
    createInsurance(QStringLiteral("5"));
    const QString file = path(QStringLiteral("بیمه_بازنشستگان_sal_1397_Mah_5.xls"));
    const CliResult result =
        cli(QStringList{QStringLiteral("insurance"), QStringLiteral("export")} + month() +
            QStringList{QStringLiteral("--kind"), QStringLiteral("retirees"),
                        QStringLiteral("--out"), file});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("2 rows written to ") + file + QStringLiteral(" on 1 sheet\n"));
    // Written at the path exactly as given, nothing beside it.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});

    const QJsonObject sheet =
        pension::testing::readXls(file)[QStringLiteral("sheets")].toArray().at(0).toObject();
    EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("Sheet 1"));
    const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
    // One empty line, the caption line and one line for each of the two retirees.
    ASSERT_EQ(rows.size(), 4);
    for (const QJsonValue &cell : rows.at(0).toArray())
        EXPECT_EQ(cell.toObject()[QStringLiteral("type")].toString(), QStringLiteral("empty"));

    QStringList captions;
    for (const QJsonValue &cell : rows.at(1).toArray()) {
        captions << cell.toObject()[QStringLiteral("value")].toString();
        EXPECT_TRUE(cell.toObject()[QStringLiteral("bold")].toBool());
    }
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("ک ملی"), QStringLiteral("حقوق مشمول کسورات بازنشستگی"),
                           QStringLiteral("حق بیمه محاسبه شده"), QStringLiteral("تعداد تبعی 1"),
                           QStringLiteral("تعداد تبعی 2"), QStringLiteral("تعداد تبعی 3"),
                           QStringLiteral("تاریخ اجرای حکم حقوقی"), QStringLiteral("نام"),
                           QStringLiteral("نام خانوادگی"), QStringLiteral("شناسه تعرفه"),
                           QStringLiteral("تعداد روزهای محاسبه حقوق")}));

    const QJsonArray first = rows.at(2).toArray();
    const auto cell = [&](int column) { return first.at(column).toObject(); };
    EXPECT_EQ(cell(0)[QStringLiteral("type")].toString(), QStringLiteral("text"));
    EXPECT_EQ(cell(0)[QStringLiteral("value")].toString(), QStringLiteral("0012345678"));
    EXPECT_EQ(cell(1)[QStringLiteral("type")].toString(), QStringLiteral("number"));
    // The amount is written as a number with a digit-only format, not as text.
    EXPECT_EQ(cell(1)[QStringLiteral("value")].toDouble(), 12'500'000);
    EXPECT_EQ(cell(1)[QStringLiteral("format")].toString(), QStringLiteral("############"));
    EXPECT_EQ(cell(3)[QStringLiteral("value")].toDouble(), 1);
    // No premium has been computed for the month, so that cell is empty rather than zero.
    EXPECT_EQ(cell(2)[QStringLiteral("type")].toString(), QStringLiteral("empty"));
    EXPECT_EQ(cell(7)[QStringLiteral("value")].toString(), QStringLiteral("علی"));
    EXPECT_EQ(rows.at(3).toArray().at(7).toObject()[QStringLiteral("value")].toString(),
              QStringLiteral("رضا"));
    // Columns fit the longest of caption and contents.
    const QJsonObject widths = sheet[QStringLiteral("widths")].toObject();
    // Column 0 is sized by its contents: "0012345678" is 10 characters, longer than its 5-letter
    // caption, plus 2 gives 12. Column 1 is sized by its caption plus 2.
    EXPECT_EQ(widths[QStringLiteral("0")].toInt(), 12);
    EXPECT_EQ(widths[QStringLiteral("1")].toInt(), int(QStringLiteral("حقوق مشمول کسورات بازنشستگی").size()) + 2);
}

// A province's month past a sheet's 65,536 rows goes on over further sheets of the same file,
// each with the empty line and the captions: every row once, in order.
TEST_P(InsuranceFilesTest, PastASheetsRowsTheInsurersSheetGoesOnOverFurtherSheets)
{
    // With an empty line and a caption line on each sheet, a sheet holds 65,534 rows. 140,000 rows
    // therefore take 65,534 + 65,534 + 8,932, which is three sheets.
    constexpr int Insured = 140'000;
    pension::testing::insertNumberedRows(
        db(), QStringLiteral("list_bime_mahane"), Insured, QStringLiteral("cod_meli"),
        {{QStringLiteral("mah"), QStringLiteral("7")}, {QStringLiteral("sal"), year},
         {QStringLiteral("noe_list"), 1}, {QStringLiteral("name"), QStringLiteral("علی")}});
    const QString file = path(QStringLiteral("retirees.xls"));
    const CliResult result =
        cli(QStringList{QStringLiteral("insurance"), QStringLiteral("export")} +
            month(QStringLiteral("7")) +
            QStringList{QStringLiteral("--kind"), QStringLiteral("retirees"),
                        QStringLiteral("--out"), file});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("%1 rows written to %2 on 3 sheets\n").arg(Insured).arg(file));

    QStringList headings;
    const QList<QJsonArray> lines =
        pension::testing::continuedTable(pension::testing::readXls(file), 2, headings);
    // There is one caption line for each sheet, and all three are identical.
    ASSERT_EQ(headings.size(), 3);
    EXPECT_TRUE(headings[0].contains(QStringLiteral("حقوق مشمول کسورات بازنشستگی")));
    EXPECT_EQ(headings, QStringList(3, headings[0]));
    ASSERT_EQ(lines.size(), Insured);
    int misplaced = 0;
    // Codes were numbered from 1 in insertion order. Counting mismatches keeps a failure to a
    // single number instead of 140,000 expectations.
    for (int i = 0; i < Insured; ++i)
        misplaced += lines[i].at(0).toObject()[QStringLiteral("value")].toString() !=
                     QString::number(i + 1);
    EXPECT_EQ(misplaced, 0);
}

TEST_P(InsuranceFilesTest, TheHeirsSheetAndWrongKinds)
{
    createInsurance(QStringLiteral("5"));
    const QString file = path(QStringLiteral("heirs.xls"));
    const QStringList words = QStringList{QStringLiteral("insurance"), QStringLiteral("export")} +
                              month() + QStringList{QStringLiteral("--out"), file, QStringLiteral("--kind")};
    // The kind both is rejected with status 2, before any file is written.
    EXPECT_EQ(cli(words + QStringList{QStringLiteral("both")}).status, 2);
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(cli(words + QStringList{QStringLiteral("movazafin")}).status, 0);
    const QJsonArray rows = pension::testing::readXls(file)[QStringLiteral("sheets")]
                                .toArray().at(0).toObject()[QStringLiteral("rows")].toArray();
    // An empty line, the captions and the single heir.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(2).toArray().at(0).toObject()[QStringLiteral("value")].toString(),
              QStringLiteral("0022222222"));
}

// Codes typed in Persian digits or with a blank go out as the insurer reads them; statuses
// padded with a blank keep their meaning for the list.
TEST_P(InsuranceFilesTest, CodesGoOutInAsciiDigitsAndPaddedStatusesKeepTheirMeaning)
{
    // The national code of 102 is stored in Persian digits and comes out as 1234567890 in the
    // retirees sheet.
    db().exec(QStringLiteral("UPDATE moshakhasat_ashkhas_1397 SET cod_meli = ? WHERE "
                             "sh_daftar_kol = 102"),
              {QStringLiteral("۱۲۳۴۵۶۷۸۹۰")});
    db().exec(QStringLiteral("UPDATE zir_form_movazafin_1397 SET cod_meli = ?"),
              {QStringLiteral("002222222 ")});
    // Statuses padded with a blank still drop retiree 103 and the two added heirs, so the counts
    // stay at 2 and 1.
    addRetiree(103, {{QStringLiteral("vaziyat_hayati"), QStringLiteral("فوت ")}});
    addHeir(500, QStringLiteral("زهرا"), QStringLiteral("0033333333"),
            {{QStringLiteral("vaziyat_hayati"), QStringLiteral("غیر فعال ")}});
    addHeir(500, QStringLiteral("سارا"), QStringLiteral("0044444444"),
            {{QStringLiteral("kasr_bime"), QStringLiteral(" خیر")}});
    const CliResult created =
        cli(QStringList{QStringLiteral("insurance"), QStringLiteral("create")} + month());
    ASSERT_EQ(created.status, 0) << created.err.toStdString();
    EXPECT_EQ(created.out,
              QStringLiteral("لیست بیمه با موفقیت ایجاد شد: 2 ردیف بازنشسته، 1 ردیف ورثه\n"));

    // Exports one kind and returns the first column from the third row on, after the empty line
    // and the captions.
    const auto codes = [&](const QString &kind) {
        const QString file = path(kind + QStringLiteral(".xls"));
        const CliResult result =
            cli(QStringList{QStringLiteral("insurance"), QStringLiteral("export")} + month() +
                QStringList{QStringLiteral("--kind"), kind, QStringLiteral("--out"), file});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        QStringList written;
        const QJsonArray rows = pension::testing::readXls(file)[QStringLiteral("sheets")]
                                    .toArray().at(0).toObject()[QStringLiteral("rows")].toArray();
        for (qsizetype row = 2; row < rows.size(); ++row)
            written << rows.at(row).toArray().at(0).toObject()[QStringLiteral("value")].toString();
        return written;
    };
    EXPECT_EQ(codes(QStringLiteral("retirees")),
              (QStringList{QStringLiteral("0012345678"), QStringLiteral("1234567890")}));
    EXPECT_EQ(codes(QStringLiteral("movazafin")), QStringList{QStringLiteral("002222222")});
}

// A province's month: pensions and premiums of 18 characters and totals past them, every digit
// drawn inside its cell.
TEST_P(InsuranceFilesTest, TheReportDrawsTheAmountsOfALargeProvinceWholeInTheirCells)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 40; ++i) {
        QVariantList row(insuranceColumns().size());
        for (int c = 0; c < row.size(); ++c)
            row[c] = insuranceColumns()[c].amount ? QVariant(qint64(24'999'999'999'999))
                                                  : QVariant(QStringLiteral("0012345678"));
        rows << row;
    }
    const reports::ReportDocument report =
        insuranceReport(reports::OrganisationHeading::read(db(), year),
                        payroll::SalaryMonth::parse(QStringLiteral("5"), year), PayeeKind::Retirees,
                        rows);
    int checked = 0;
    EXPECT_EQ(pension::testing::numbersOutsideTheirCells(report, &checked), QStringList());
    // Requiring more than 80 checked numbers makes sure the amounts of the 40 rows were actually
    // drawn and inspected.
    EXPECT_GT(checked, 80);
}

TEST_P(InsuranceFilesTest, TheReportPrintsTheKindsRowsAndTheirTotals)
{
    createInsurance(QStringLiteral("5"));
    // Gives each of the two retiree rows a premium of 250,000, so the retirees' premium total is
    // 500,000.
    db().exec(QStringLiteral("UPDATE list_bime_mahane SET hagh_bime = 250000 WHERE noe_list = 1"));
    const QString pdf = path(QStringLiteral("insurance.pdf"));
    const auto printed = [&](const QString &type) {
        const CliResult result = cli(QStringList{QStringLiteral("report"), QStringLiteral("insurance")} +
                                     month() +
                                     QStringList{QStringLiteral("--type"), type,
                                                 QStringLiteral("--pdf"), pdf});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        return pension::testing::pdfText(pdf);
    };
    // Each word is looked for in comparison form, with display digits, anywhere in the text. Word
    // order and digit script in the extracted PDF text therefore do not matter.
    const auto has = [](const QString &text, const QString &words) {
        for (const QString &word : words.split(u' ', Qt::SkipEmptyParts))
            if (!text.contains(data::comparisonForm(data::displayDigits(word))))
                return false;
        return true;
    };

    const QString retirees = printed(QStringLiteral("retirees"));
    EXPECT_TRUE(has(retirees, QStringLiteral("لیست بیمه ماه ( 5 ) سال ( 1397 ) بازنشستگان")))
        << retirees.toStdString();
    EXPECT_TRUE(has(retirees, QStringLiteral("اداره کل بازنشستگی : صفحه ردیف تعداد روزهای محاسبه حقوق")));
    // 12,500,000 + 7,000,000 = 19,500,000 for the salaries and 2 × 250,000 = 500,000 for the
    // premiums, next to the heading date.
    EXPECT_TRUE(has(retirees, QStringLiteral("جمع : 19,500,000 500,000 : تاريخ 1397/05/12")));
    EXPECT_TRUE(has(retirees, QStringLiteral("0012345678 12,500,000 250,000")));
    EXPECT_FALSE(has(retirees, QStringLiteral("مریم")));

    const QString both = printed(QStringLiteral("both"));
    // Adding the heir's 3,000,000 gives 22,500,000 when both kinds are printed.
    EXPECT_TRUE(has(both, QStringLiteral("هردو مریم 0022222222 جمع : 22,500,000")));
    // The type all is rejected with status 2.
    EXPECT_EQ(cli(QStringList{QStringLiteral("report"), QStringLiteral("insurance")} + month() +
                  QStringList{QStringLiteral("--type"), QStringLiteral("all"), QStringLiteral("--pdf"), pdf})
                  .status,
              2);
}

} // namespace

PENSION_BACKEND_TESTS(InsuranceFilesTest);

} // namespace pension::insurance::testing
