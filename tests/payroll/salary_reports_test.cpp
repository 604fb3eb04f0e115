/*
 * Checks the salary reports and pay slips of month 5 of the fixture year, both as ReportDocument
 * values (tables, titles, page sizes) and as text read back from a PDF rendered into a temporary
 * folder. SetUp gives the heading an organisation name and date. List rows are inserted with
 * addListRow and addHeirRow or produced by create, and loans and shares get their month's
 * instalments through addInstalment. rows() reads the month back as SalaryRow values, which every
 * report function takes, and paySlip takes payeeRow and SlipPlans instead. Printed lines are
 * searched word by word in the form data::comparisonForm gives, and amounts through shown, which
 * applies the same folding. One test checks SalaryAmounts without a database.
 */
#include "salary_fixture.h"

#include "data/digits.h"
#include "data/error.h"
#include "data/money.h"
#include "data/persian_text.h"
#include "payroll/fund_reports.h"
#include "payroll/pay_slips.h"
#include "payroll/salary_list_operations.h"
#include "payroll/salary_reports.h"
#include "reports/pdf_text.h"
#include "reports/report_renderer.h"
#include "support/drawn_numbers.h"

#include <QTemporaryDir>

namespace pension::payroll::testing {
namespace {

using reports::ReportDocument;
using reports::ReportTable;

class SalaryReportsTest : public SalaryTest {
protected:
    // Rendering draws text, which in Qt needs a GUI application object; it is made once for the
    // whole suite.
    static void SetUpTestSuite() { pension::testing::ensureGuiApplication(); }

    void SetUp() override
    {
        SalaryTest::SetUp();
        // date is an SQL keyword, so its name goes through db().quote. The heading read later
        // shows this name and date, and the slip test looks for the date.
        db().exec(QStringLiteral("UPDATE masolin_1397 SET nam_dasgah1 = ?, ") +
                      db().quote(QStringLiteral("date")) + QStringLiteral(" = ?"),
                  {QStringLiteral("اداره کل بازنشستگی"), QStringLiteral("1397/05/30")});
    }

    // Every helper writes this month and rows() reads it.
    const SalaryMonth may = SalaryMonth::parse(QStringLiteral("5"), year);

    // Defaults: a name built from the ledger, a fixed family, and noe_list 1. Any of them can be
    // replaced through values.
    qint64 addListRow(qint64 ledger, const QVariantMap &values = {})
    {
        QVariantMap row{
            {QStringLiteral("mah"), may.month},
            {QStringLiteral("sal"), may.year},
            {QStringLiteral("sh_daftar_kol"), ledger},
            {QStringLiteral("name"), QString(QStringLiteral("نام") + QString::number(ledger))},
            {QStringLiteral("family"), QStringLiteral("احمدی")},
            {QStringLiteral("noe_list"), 1}};
        row.insert(values);
        return insert(QStringLiteral("hoghogh_mahane"), row);
    }
    // Sets noe_list 2, cod_varase and a name built from the number, then goes through addListRow,
    // which supplies mah, sal and family. The missing-heir test looks for that number and name in
    // its message.
    qint64 addHeirRow(qint64 ledger, int number, const QString &nationalCode,
                      const QVariantMap &values = {})
    {
        QVariantMap row{
            {QStringLiteral("noe_list"), 2},
            {QStringLiteral("cod_varase"), number},
            {QStringLiteral("cod_meli"), nationalCode},
            {QStringLiteral("name"), QString(QStringLiteral("وارث") + QString::number(number))}};
        row.insert(values);
        return addListRow(ledger, row);
    }
    // shnase_vam ties the instalment to the loan or share with that identifier, and month picks
    // which month took it: 5 by default.
    void addInstalment(const QString &table, qint64 ledger, qint64 identifier, qint64 amount,
                       qint64 nationalCode = 0, const QString &month = QStringLiteral("5"))
    {
        insert(table, {{QStringLiteral("sh_daftar_kol"), ledger},
                       {QStringLiteral("shnase_vam"), identifier},
                       {QStringLiteral("cod_meli"), nationalCode},
                       {QStringLiteral("mablagh"), amount},
                       {QStringLiteral("mah"), month},
                       {QStringLiteral("sal"), year}});
    }

    QList<SalaryRow> rows() { return readSalaryRows(db(), SalaryListSelection::wholeMonth(may)); }
    reports::OrganisationHeading heading()
    {
        return reports::OrganisationHeading::read(db(), year);
    }

    // The report as printed, one text per line of the layout.
    QStringList printed(const ReportDocument &report)
    {
        // Each call overwrites the same file; m_lastPdf keeps its path for page-size checks.
        const QString path = m_folder.filePath(QStringLiteral("report.pdf"));
        reports::ReportRenderer(report).writePdf(path);
        m_lastPdf = path;
        return pension::testing::pdfText(path).split(QLatin1Char('\n'));
    }
    // The printed lines holding every word of `words`.
    static QStringList linesWith(const QStringList &lines, const QString &words)
    {
        // Each word is folded before it is looked for, and a line matches only if it contains all
        // of them, in any order.
        const QStringList wanted = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList found;
        for (const QString &line : lines) {
            if (std::all_of(wanted.begin(), wanted.end(), [&](const QString &word) {
                    return line.contains(data::comparisonForm(word));
                }))
                found << line;
        }
        return found;
    }
    // The first of them, or an empty text.
    static QString lineWith(const QStringList &lines, const QString &words)
    {
        // value(0) gives an empty string when nothing matches, so isEmpty checks that a word is
        // absent.
        return linesWith(lines, words).value(0);
    }
    // An amount as a printed line shows it once folded.
    static QString shown(qint64 amount)
    {
        // Formats the amount as money in display digits and then folds it, the same form the
        // searched lines are compared in.
        return data::comparisonForm(data::displayDigits(data::formatMoney(amount)));
    }
    static const ReportTable &table(const ReportDocument &report, int index = 0)
    {
        // seen grows only when a section is a table, because && stops at a null pointer; so index
        // counts tables and skips field sections. An index past the last table throws.
        int seen = 0;
        for (const reports::ReportSection &section : report.sections) {
            if (const auto *table = std::get_if<ReportTable>(&section); table && seen++ == index)
                return *table;
        }
        throw std::runtime_error("no such table");
    }
    static qint64 cell(const ReportTable &table, int row, int column)
    {
        // An empty amount cell reads as 0.
        return data::amountOrZero(table.rows.at(row).cells.at(column));
    }

    // QTemporaryDir removes the folder and every PDF in it when the fixture is destroyed.
    QTemporaryDir m_folder;
    QString m_lastPdf;
};

TEST(SalaryAmountsTest, EachAmountFollowsItsDefinition)
{
    // The amounts are powers of two below hoghogh, so each expected sum pins down exactly which
    // columns it holds.
    const QStringList columns = SalaryRow::columns();
    const QVariantMap values{
        {QStringLiteral("hoghogh"), 10'000'000}, {QStringLiteral("tafavod_bime"), 1},
        {QStringLiteral("moavaghe_tabai_2"), 2}, {QStringLiteral("moavaghe_tabai_3"), 4},
        {QStringLiteral("moavaghe_bime"), 8},    {QStringLiteral("bime_salamat"), 16},
        {QStringLiteral("tabai_2"), 32},         {QStringLiteral("tabai_3"), 64},
        {QStringLiteral("kanon_1"), 128},        {QStringLiteral("kanon_2"), 256},
        {QStringLiteral("bime_omr"), 512},       {QStringLiteral("vam_2"), 1024},
        {QStringLiteral("kasr_vam"), 2048},      {QStringLiteral("bime_takmili"), 4096},
        {QStringLiteral("hagh_olad"), 100'000},  {QStringLiteral("aele_mandi"), 200'000},
    };
    // Cells follow SalaryRow::columns(); a column missing from values gets an invalid QVariant.
    QVariantList cells;
    for (const QString &column : columns)
        cells << values.value(column);
    const SalaryAmounts amounts = SalaryRow(cells).amounts();
    // deductions covers tafavod_bime through vam_2, which is 2,047; kasr_vam and bime_takmili are
    // left out.
    const qint64 d = 1 + 2 + 4 + 8 + 16 + 32 + 64 + 128 + 256 + 512 + 1024;
    EXPECT_EQ(amounts.deductions, d);
    // payable = 10,000,000 − 2,047 = 9,997,953.
    EXPECT_EQ(amounts.payable, 10'000'000 - d);
    // The arrears form adds moavaghe_bime: 15 against 7.
    EXPECT_EQ(amounts.healthDifferenceWithArrears, 1 + 2 + 4 + 8);
    EXPECT_EQ(amounts.healthDifference, 1 + 2 + 4);
    EXPECT_EQ(amounts.healthInsuranceWithArrears, 16 + 8);
    // received = 10,000,000 − 2,048 − 4,096 = 9,993,856.
    EXPECT_EQ(amounts.received, 10'000'000 - 2048 - 4096);
    // The slip's deductions drop tafavod_bime and the three arrears columns and add kasr_vam and
    // bime_takmili: 8,176.
    EXPECT_EQ(amounts.slipDeductions, 2048 + 16 + 64 + 256 + 4096 + 32 + 128 + 512 + 1024);
    // The slip adds hagh_olad and aele_mandi: 10,300,000 − (2,047 + 6,144) = 10,291,809.
    EXPECT_EQ(amounts.slipPayable, 10'000'000 + 100'000 + 200'000 - (d + 2048 + 4096));
}

TEST_P(SalaryReportsTest, SummaryPrintsRetireesThenHeirsEachPayingSalaryLessDeductions)
{
    // The heir is inserted before the retirees, yet the report puts the retirees' line first.
    addHeirRow(300, 1, QStringLiteral("0012345678"),
               {{QStringLiteral("hoghogh"), 4'000'000},
                {QStringLiteral("bime_salamat"), 68'000},
                {QStringLiteral("moavaghe_bime"), 5'000},
                {QStringLiteral("kasr_vam"), 90'000}});
    addListRow(101, {{QStringLiteral("hoghogh"), 10'000'000},
                     {QStringLiteral("kanon_1"), 20'000},
                     {QStringLiteral("tafavod_bime"), 3'000},
                     {QStringLiteral("vam_2"), 500'000}});
    addListRow(102, {{QStringLiteral("hoghogh"), 7'000'000}, {QStringLiteral("bime_omr"), 40'000}});

    const ReportDocument report = salarySummaryReport(heading(), may, rows());
    const ReportTable &lines = table(report);
    ASSERT_EQ(lines.rows.size(), 2);
    // The last two columns are the deductions and the payable amount.
    const int deductions = int(lines.columns.size()) - 2; // "جمع کسور", then "قابل پرداخت"
    EXPECT_EQ(lines.rows[0].cells[0].toString(), QStringLiteral("بازنشستگان"));
    // 10,000,000 + 7,000,000 for the two retirees.
    EXPECT_EQ(cell(lines, 0, 1), 17'000'000);
    // 20,000 + 3,000 + 500,000 + 40,000 = 563,000.
    EXPECT_EQ(cell(lines, 0, deductions), 563'000);
    EXPECT_EQ(lines.rows[1].cells[0].toString(), QStringLiteral("موظفین"));
    // 68,000 + 5,000; the heir's kasr_vam of 90,000 is not a deduction on this report.
    EXPECT_EQ(cell(lines, 1, deductions), 73'000);
    for (int row : {0, 1})
        EXPECT_EQ(cell(lines, row, deductions + 1),
                  cell(lines, row, 1) - cell(lines, row, deductions));
    // The summary uses its own page size, 357 × 316 mm.
    EXPECT_EQ(report.page.sizeMm(), QSizeF(357, 316));

    const QStringList text = printed(report);
    EXPECT_TRUE(lineWith(text, QStringLiteral("نماینده")).contains(QStringLiteral("5")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("بازنشستگان")).contains(shown(17'000'000 - 563'000)));
    EXPECT_TRUE(lineWith(text, QStringLiteral("موظفین")).contains(shown(4'000'000 - 73'000)));
    // The total line: 21,000,000 − 636,000 = 20,364,000.
    EXPECT_TRUE(lineWith(text, QStringLiteral("جمع :")).contains(shown(21'000'000 - 636'000)));
}

TEST_P(SalaryReportsTest, PaySlipShowsItsOwnTotalsAndOnlyTheLoansTheMonthTook)
{
    addListRow(101, {{QStringLiteral("hoghogh"), 10'000'000},
                     {QStringLiteral("hagh_olad"), 300'000},
                     {QStringLiteral("aele_mandi"), 700'000},
                     {QStringLiteral("kasr_vam"), 100'000},
                     {QStringLiteral("bime_takmili"), 50'000},
                     {QStringLiteral("bime_salamat"), 170'000},
                     {QStringLiteral("tafavod_bime"), 9'000},
                     {QStringLiteral("moavaghe_bime"), 1'000},
                     {QStringLiteral("vam_2"), 250'000}});
    // Loan 1 and share 3 have month-5 instalments; loan 2's only instalment falls in month 4.
    addLoan(101, 1, 2'000'000, 250'000,
            {{QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")}});
    addLoan(101, 2, 900'000, 90'000, {{QStringLiteral("onvan_vam"), QStringLiteral("وام ضروری")}});
    addShare(101, 3, 40'000,
             {{QStringLiteral("onvan_vam"), QStringLiteral("سهام تعاونی")},
              {QStringLiteral("mande_kol"), 400'000}});
    addInstalment(QStringLiteral("zir_kasr_vam"), 101, 1, 250'000);
    addInstalment(QStringLiteral("zir_kasr_vam"), 101, 2, 90'000, 0, QStringLiteral("4"));
    addInstalment(QStringLiteral("zir_saham"), 101, 3, 40'000);

    const SalaryRow row = payeeRow(db(), may, 101);
    const ReportDocument slip = paySlip(heading(), may, row, SlipPlans::read(db(), may, 101));
    // Only loan 1 took an instalment in month 5.
    EXPECT_EQ(table(slip, 0).rows.size(), 1) << "the loan of month 4 is left out";
    EXPECT_EQ(table(slip, 1).rows.size(), 1);
    EXPECT_TRUE(slip.organisationLines.isEmpty()) << "a slip has no title band";

    const QStringList text = printed(slip);
    // The slip deductions set here: kasr_vam + bime_salamat + bime_takmili + vam_2 = 570,000.
    const qint64 s = 100'000 + 170'000 + 50'000 + 250'000;
    // d is the row's deductions, 430,000. The slip pays 11,000,000 − 430,000 − 100,000 − 50,000 =
    // 10,420,000.
    const qint64 d = 9'000 + 1'000 + 170'000 + 250'000;
    EXPECT_TRUE(lineWith(text, QStringLiteral(": جمع کسور")).contains(shown(s)));
    const QString payable = lineWith(text, QStringLiteral(": قابل پرداخت"));
    EXPECT_TRUE(payable.contains(shown(11'000'000 - d - 100'000 - 50'000)))
        << payable.toStdString();
    // The health line shows bime_salamat with its arrears: 170,000 + 1,000.
    EXPECT_FALSE(lineWith(text, QStringLiteral(": بیمه سلامت ") + shown(171'000)).isEmpty());
    EXPECT_FALSE(lineWith(text, QStringLiteral("مسکن")).isEmpty());
    // Loan 2 took nothing in month 5, so its title is not printed.
    EXPECT_TRUE(lineWith(text, QStringLiteral("ضروری")).isEmpty());
    EXPECT_FALSE(lineWith(text, QStringLiteral("تعاونی")).isEmpty());
    // The date set in SetUp appears on the date label's line.
    EXPECT_TRUE(lineWith(text, QStringLiteral("1397/05/30"))
                    .contains(data::comparisonForm(QStringLiteral("تاريخ"))));
}

// An heir's row leaves most amounts empty: the slip prints them as 0, every label laid alike.
TEST_P(SalaryReportsTest, EmptyAmountsOfASlipPrintZeroAndEveryLabelLeadsWithItsColon)
{
    addHeirRow(300, 1, QStringLiteral("0011111111"), {{QStringLiteral("hoghogh"), 4'000'000}});
    const ReportDocument slip =
        paySlip(heading(), may, payeeRow(db(), may, 300, 1), SlipPlans::read(db(), may, 300));
    // The slip's first section holds its labelled fields.
    const auto &fields = std::get<reports::ReportFields>(slip.sections.at(0)).fields;
    int zeros = 0;
    for (const reports::ReportFields::Field &field : fields) {
        // The labels lead with their colon and never end with one.
        EXPECT_TRUE(field.label.trimmed().startsWith(u':')) << field.label.toStdString();
        EXPECT_FALSE(field.label.trimmed().endsWith(u':')) << field.label.toStdString();
        zeros += field.value == QStringLiteral("0");
        for (const char *label : {"عائله مندی", "تبعی 2", "بیمه عمر"})
            if (field.label.contains(QString::fromUtf8(label)))
                EXPECT_EQ(field.value, QStringLiteral("0")) << label;
    }
    // With only hoghogh set, at least ten fields print 0.
    EXPECT_GE(zeros, 10);
}

TEST_P(SalaryReportsTest, HeirsSlipListsOnlyTheLoansUnderTheHeirsNationalCode)
{
    addHeirRow(300, 1, QStringLiteral("0011111111"));
    addHeirRow(300, 2, QStringLiteral("0022222222"));
    // The loans' codes 11111111 and 22222222 are matched to the heirs' codes 0011111111 and
    // 0022222222 as numbers.
    addLoan(300, 1, 1'000'000, 100'000,
            {{QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")},
             {QStringLiteral("cod_meli"), 11111111}});
    addLoan(300, 2, 1'000'000, 100'000,
            {{QStringLiteral("onvan_vam"), QStringLiteral("وام ضروری")},
             {QStringLiteral("cod_meli"), 22222222}});
    addInstalment(QStringLiteral("zir_kasr_vam"), 300, 1, 100'000, 11111111);
    addInstalment(QStringLiteral("zir_kasr_vam"), 300, 2, 100'000, 22222222);

    for (const auto &[heir, own, other] :
         {std::tuple{1, "مسکن", "ضروری"}, std::tuple{2, "ضروری", "مسکن"}}) {
        // SlipPlans holds the whole case's plans; paySlip keeps only the loans under the given
        // heir's code.
        const ReportDocument slip = paySlip(heading(), may, payeeRow(db(), may, 300, heir),
                                            SlipPlans::read(db(), may, 300));
        const ReportTable &loans = table(slip, 0);
        ASSERT_EQ(loans.rows.size(), 1) << heir;
        EXPECT_TRUE(loans.rows[0].cells[0].toString().endsWith(QString::fromUtf8(own)));
        const QStringList text = printed(slip);
        EXPECT_TRUE(lineWith(text, QString::fromUtf8(other)).isEmpty()) << heir;
    }
    // The case has no heir 3, so there is no row to print.
    EXPECT_THROW(payeeRow(db(), may, 300, 3), Error);
    // The case's slip asked for without an heir names each heir with the numbers to ask by.
    try {
        // The case has only heir rows, so asking without an heir fails. The message names each
        // heir by number, name and code.
        payeeRow(db(), may, 300);
        ADD_FAILURE() << "a survivors' case has no retiree's row";
    } catch (const Error &error) {
        const QString message = error.message();
        EXPECT_TRUE(message.contains(QStringLiteral("--heir"))) << message.toStdString();
        for (const char *named : {"1 (وارث1", "0011111111", "2 (وارث2", "0022222222"})
            EXPECT_TRUE(message.contains(QString::fromUtf8(named))) << message.toStdString();
    }
}

TEST_P(SalaryReportsTest, SalaryByCityGroupsEachCityWithItsSumsOrPrintsOneCity)
{
    // Each row adds 10,000 of health insurance and 1,000 of its arrears.
    const auto city = [](const char *name, qint64 salary) {
        return QVariantMap{{QStringLiteral("onvan_shahr"), QString::fromUtf8(name)},
                           {QStringLiteral("hoghogh"), salary},
                           {QStringLiteral("moavaghe_bime"), 1'000},
                           {QStringLiteral("bime_salamat"), 10'000}};
    };
    addListRow(101, city("ساوه", 5'000'000));
    addListRow(102, city("اراک", 7'000'000));
    addListRow(103, city("ساوه", 6'000'000));
    addHeirRow(300, 1, QStringLiteral("0012345678"), city("اراك", 2'000'000)); // Arabic kaf

    const ReportDocument all = salaryByCityReport(heading(), may, rows(), {});
    const ReportTable &list = table(all);
    // Four persons, sorted by city, so Arak comes first.
    ASSERT_EQ(list.rows.size(), 4);
    EXPECT_EQ(list.rows[0].group, QStringLiteral("اراک")) << "sorted by city";
    EXPECT_EQ(list.rows[3].group, QStringLiteral("ساوه"));
    EXPECT_EQ(all.subtitles, QStringList{QStringLiteral("بازنشستگان - موظفین")});
    // Landscape, 437 × 210 mm.
    EXPECT_EQ(all.page.sizeMm(), QSizeF(437, 210));
    const QStringList text = printed(all);
    EXPECT_FALSE(lineWith(text, QStringLiteral("شهرستان : ساوه")).isEmpty());
    const QStringList citySums = linesWith(text, QStringLiteral("جمع شهرستان"));
    // Arak's sum is 7,000,000 + 2,000,000 = 9,000,000 and Saveh's is 5,000,000 + 6,000,000 =
    // 11,000,000, with health and arrears of 2 × 11,000 = 22,000.
    ASSERT_EQ(citySums.size(), 2) << "Arak's two spellings are one city";
    EXPECT_TRUE(citySums[0].contains(shown(9'000'000))) << citySums[0].toStdString();
    EXPECT_TRUE(citySums[1].contains(shown(11'000'000)));
    EXPECT_TRUE(citySums[1].contains(shown(22'000))) << "health insurance with its arrears";
    // All four: 20,000,000.
    EXPECT_TRUE(lineWith(text, QStringLiteral("جمع کل")).contains(shown(20'000'000)));

    // Retirees in Arak leave only ledger 102; with one city, no grouping is used, and the title
    // and subtitle name that scope.
    const ReportDocument one = salaryByCityReport(
        heading(), may, rows(), {.type = PayeeType::Retirees, .city = QStringLiteral("اراک")});
    EXPECT_EQ(table(one).rows.size(), 1) << "retirees of Arak only";
    EXPECT_FALSE(table(one).grouping);
    EXPECT_TRUE(one.title.endsWith(QStringLiteral("شهرستان : اراک")));
    EXPECT_EQ(one.subtitles, QStringList{QStringLiteral("بازنشستگان")});
}

TEST_P(SalaryReportsTest, DeductionsByCitySumEachCityOrListOneCitysPersons)
{
    addListRow(101, {{QStringLiteral("onvan_shahr"), QStringLiteral("ساوه")},
                     {QStringLiteral("kanon_1"), 100}});
    addListRow(102, {{QStringLiteral("onvan_shahr"), QStringLiteral("اراک")},
                     {QStringLiteral("kanon_2"), 20}});
    addListRow(103, {{QStringLiteral("onvan_shahr"), QStringLiteral("ساوه")},
                     {QStringLiteral("vam_2"), 3}});

    const ReportTable &cities = table(deductionsByCityReport(heading(), may, rows(), {}));
    ASSERT_EQ(cities.rows.size(), 2);
    // Cities are sorted: Arak has kanon_2 20, and Saveh has 100 + 3, so vam_2 counts as a
    // deduction here.
    EXPECT_EQ(cities.rows[0].cells[1].toString(), QStringLiteral("اراک"));
    EXPECT_EQ(cell(cities, 0, 2), 20);
    EXPECT_EQ(cell(cities, 1, 2), 103);

    const ReportDocument one =
        deductionsByCityReport(heading(), may, rows(), {.city = QStringLiteral("ساوه")});
    // The title is compared in full, spacing included.
    EXPECT_EQ(one.title, QStringLiteral("ریز کسورات شهرستان ( ساوه )  - ماه ( 5 ) سال  ( 1397 )"));
    const QStringList text = printed(one);
    // One city lists its persons by ledger and family; Arak's 102 is absent.
    EXPECT_FALSE(lineWith(text, QStringLiteral("101 احمدی")).isEmpty());
    EXPECT_TRUE(lineWith(text, QStringLiteral("102")).isEmpty());
    EXPECT_TRUE(lineWith(text, QStringLiteral("جمع کل")).contains(shown(103)));
}

TEST_P(SalaryReportsTest, FundReportAddsEveryLoanOfTheFundTheMonthTookFromThePayee)
{
    const QString fund = QStringLiteral("وام مسکن");
    addListRow(101, {{QStringLiteral("cod_meli"), QStringLiteral("0000000101")}});
    addListRow(102, {{QStringLiteral("cod_meli"), QStringLiteral("0000000102")}});
    addListRow(103, {{QStringLiteral("cod_meli"), QStringLiteral("0000000103")}});
    addListRow(104, {{QStringLiteral("cod_meli"), QString()}});
    // The register instalment is 0 and the loan's cod_meli is the ledger number; only instalment
    // rows say what the month took.
    const auto loan = [&](qint64 ledger, qint64 identifier, qint64 amount, qint64 balance,
                          const QString &title) {
        addLoan(ledger, identifier, amount, 0,
                {{QStringLiteral("onvan_vam"), title},
                 {QStringLiteral("cod_meli"), ledger},
                 {QStringLiteral("mande_kol"), balance}});
    };
    loan(101, 1, 1'000'000, 600'000, fund);                         // paid this month
    loan(101, 2, 3'000'000, 2'800'000, QStringLiteral("وام مسكن")); // the same fund, Arabic kaf
    loan(101, 3, 500'000, 100'000, QStringLiteral("وام ضروری"));    // another fund
    addInstalment(QStringLiteral("zir_kasr_vam"), 101, 1, 100'000, 101);
    addInstalment(QStringLiteral("zir_kasr_vam"), 101, 2, 200'000, 101);
    addInstalment(QStringLiteral("zir_kasr_vam"), 101, 3, 50'000, 101);
    loan(102, 4, 800'000, 800'000, fund); // not paid this month, no shares: not printed
    addShare(103, 5, 30'000,
             {{QStringLiteral("onvan_vam"), fund},
              {QStringLiteral("cod_meli"), 103},
              {QStringLiteral("mande_kol"), 90'000}});
    loan(104, 6, 700'000, 500'000, fund); // a retiree's, though the row has no national code
    addInstalment(QStringLiteral("zir_kasr_vam"), 104, 6, 70'000, 104);

    const ReportDocument report = fundReport(db(), heading(), may, rows(), fund, {});
    const ReportTable &lines = table(report);
    // Three lines: 101, 103 and 104; 102 neither paid nor holds shares.
    ASSERT_EQ(lines.rows.size(), 3);
    EXPECT_EQ(cell(lines, 0, 1), 101);
    // Loans 1 and 2 are the same fund in two spellings: 1,000,000 + 3,000,000; loan 3's fund is
    // left out.
    EXPECT_EQ(cell(lines, 0, 4), 4'000'000);
    // Instalments 100,000 + 200,000.
    EXPECT_EQ(cell(lines, 0, 5), 300'000);
    // Balances 600,000 + 2,800,000.
    EXPECT_EQ(cell(lines, 0, 7), 3'400'000);
    EXPECT_EQ(cell(lines, 1, 1), 103);
    // A share fills the share columns: 30,000 instalment and 90,000 balance.
    EXPECT_EQ(cell(lines, 1, 6), 30'000);
    EXPECT_EQ(cell(lines, 1, 8), 90'000);
    EXPECT_EQ(cell(lines, 2, 1), 104);
    // 104 is matched through its ledger, though its row has no national code.
    EXPECT_EQ(cell(lines, 2, 5), 70'000);
    EXPECT_EQ(report.title,
              QStringLiteral("صندوق :  ( وام مسکن ) ماه :  ( 5  ) سال :  ( 1397  ) "));

    const QStringList text = printed(report);
    const QString total = lineWith(text, QStringLiteral("جمع کل"));
    // Totals: amounts 4,700,000, loan instalments 370,000, share instalments 30,000, loan balances
    // 3,900,000 and share balance 90,000.
    for (qint64 sum : {4'700'000, 370'000, 30'000, 3'900'000, 90'000})
        EXPECT_TRUE(total.contains(shown(sum))) << sum << total.toStdString();
}

// The run charges a retiree every loan of the ledger whatever code it carries, and an heir the
// loans under the heir's code; the fund report and each slip show what it took, a code
// corrected after the run included.
TEST_P(SalaryReportsTest, FundReportAndSlipsShowEveryInstalmentTheRunTook)
{
    const QString fund = QStringLiteral("وام مسکن");
    addRetiree(101, {{QStringLiteral("cod_meli"), QStringLiteral("0000000101")}});
    addDeceased(300, QStringLiteral("حسن"), QStringLiteral("رضایی"));
    addHeir(300, QStringLiteral("زهرا"), QStringLiteral("0011111111"));
    addHeir(300, QStringLiteral("مریم"), QStringLiteral("0022222222"));
    const auto loan = [&](qint64 ledger, qint64 identifier, qint64 instalment,
                          const QVariant &code) {
        return addLoan(ledger, identifier, 1'000'000, instalment,
                       {{QStringLiteral("onvan_vam"), fund}, {QStringLiteral("cod_meli"), code}});
    };
    // The retiree's loans carry the right code, no code and a wrong code; each heir's loan carries
    // that heir's code.
    loan(101, 1, 100'000, 101);
    loan(101, 2, 200'000, QVariant()); // entered before the code was known
    const qint64 mistyped = loan(101, 3, 400'000, 999);
    loan(300, 4, 50'000, 11111111);
    loan(300, 5, 80'000, 22222222);
    create(QStringLiteral("5"));
    // After the run, the mistyped code is set to 101, so reports must follow what the run took and
    // not re-match codes.
    db().exec(QStringLiteral("UPDATE vam_kasr SET cod_meli = ? WHERE ") +
                  db().quote(QStringLiteral("ID")) + QStringLiteral(" = ?"),
              {101, mistyped});

    const QList<SalaryRow> list = rows();
    ASSERT_EQ(list.size(), 3);
    const ReportDocument report = fundReport(db(), heading(), may, list, fund, {});
    const ReportTable &lines = table(report);
    ASSERT_EQ(lines.rows.size(), list.size());
    // The plans are read for the whole month and shared by every slip.
    const SlipPlans plans = SlipPlans::read(db(), may);
    for (int i = 0; i < list.size(); ++i) {
        // The row's vam_2 must equal the fund report's instalment column and the sum of the slip's
        // loan instalments.
        const qint64 deducted = list[i].amount(QStringLiteral("vam_2"));
        EXPECT_EQ(cell(lines, i, 5), deducted) << i;
        const ReportDocument slip = paySlip(heading(), may, list[i], plans);
        const ReportTable &slipLoans = table(slip, 0);
        qint64 listed = 0;
        for (int row = 0; row < slipLoans.rows.size(); ++row)
            listed += cell(slipLoans, row, 4);
        EXPECT_EQ(listed, deducted) << i;
    }
    // 100,000 + 200,000 + 400,000: every loan of ledger 101, whatever code it carries.
    EXPECT_EQ(list[0].amount(QStringLiteral("vam_2")), 700'000);
}

TEST_P(SalaryReportsTest, FundSummarySumsOpenLoansOfEachFundForEveryCityOrOne)
{
    insert(QStringLiteral("list_vam"), {{QStringLiteral("cod_vam"), 1},
                                        {QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")}});
    insert(QStringLiteral("list_vam"),
           {{QStringLiteral("cod_vam"), 2},
            {QStringLiteral("onvan_vam"), QStringLiteral("وام ضروری")}});
    // A payee's city comes from onvan_shahr_khedmat in the registers.
    addRetiree(101, {{QStringLiteral("onvan_shahr_khedmat"), QStringLiteral("ساوه")}});
    addDeceased(300, QStringLiteral("حسن"), QStringLiteral("رضایی"));
    addHeir(300, QStringLiteral("مریم"), QStringLiteral("0012345678"),
            {{QStringLiteral("onvan_shahr_khedmat"), QStringLiteral("اراک")}});
    addLoan(101, 1, 1'000'000, 0,
            {{QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")},
             {QStringLiteral("mande_kol"), 400'000}});
    addLoan(101, 2, 2'000'000, 0,
            {{QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")},
             {QStringLiteral("mande_kol"), 0}}); // closed
    addLoan(300, 3, 3'000'000, 0,
            {{QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")},
             {QStringLiteral("mande_kol"), 900'000},
             {QStringLiteral("cod_meli"), 12345678}});
    addLoan(300, 4, 500'000, 0,
            {{QStringLiteral("onvan_vam"), QStringLiteral("وام ضروری")},
             {QStringLiteral("mande_kol"), 50'000},
             {QStringLiteral("cod_meli"), 12345678}});

    const ReportTable &all = table(fundSummaryReport(db(), heading(), may, year, {}));
    ASSERT_EQ(all.rows.size(), 2);
    EXPECT_EQ(all.rows[0].cells[1].toString(), QStringLiteral("وام مسکن"));
    // Open loans only: 1,000,000 + 3,000,000; the closed 2,000,000 is left out.
    EXPECT_EQ(cell(all, 0, 2), 4'000'000);
    // Balances 400,000 + 900,000.
    EXPECT_EQ(cell(all, 0, 3), 1'300'000);
    EXPECT_EQ(cell(all, 1, 3), 50'000);

    const ReportDocument arak =
        fundSummaryReport(db(), heading(), may, year, {.city = QStringLiteral("اراک")});
    EXPECT_EQ(arak.title, QStringLiteral("شهرستان : اراک"));
    EXPECT_EQ(cell(table(arak), 0, 2), 3'000'000) << "the heir serves in Arak";
    const QStringList text = printed(arak);
    // Arak's balances: 900,000 + 50,000 = 950,000.
    EXPECT_TRUE(lineWith(text, QStringLiteral("جمع کل")).contains(shown(950'000)));
}

TEST_P(SalaryReportsTest, LifeInsuranceListsOnlyRowsWithTheirShare)
{
    addListRow(101, {{QStringLiteral("bime_omr"), 30'000},
                     {QStringLiteral("cod_meli"), QStringLiteral("0000000101")}});
    addListRow(102, {{QStringLiteral("bime_omr_dastgah"), 60'000}});
    addListRow(103,
               {{QStringLiteral("bime_omr"), 0}, {QStringLiteral("bime_omr_dastgah"), 45'000}});
    const ReportTable &employee =
        table(lifeInsuranceReport(heading(), may, rows(), LifeInsuranceShare::Employee));
    // Only 101 has a non-zero bime_omr; 103's 0 leaves it out.
    ASSERT_EQ(employee.rows.size(), 1);
    EXPECT_EQ(employee.rows[0].cells[3].toString(), QStringLiteral("0000000101"));
    const ReportDocument employer =
        lifeInsuranceReport(heading(), may, rows(), LifeInsuranceShare::Employer);
    // The employer's share lists 102 and 103, and its total is 60,000 + 45,000.
    EXPECT_EQ(table(employer).rows.size(), 2);
    EXPECT_EQ(employer.title, QStringLiteral("لیست بیمه عمر سال  1397  سهم دستگاه"));
    EXPECT_TRUE(lineWith(printed(employer), QStringLiteral("جمع :")).contains(shown(105'000)));
}

TEST_P(SalaryReportsTest, ListByPersonsPrintsAllFieldsWideOrTheLimitedOnesUpright)
{
    addListRow(101, {{QStringLiteral("hoghogh"), 9'000'000},
                     {QStringLiteral("moavaghe_bime"), 7'000},
                     {QStringLiteral("tafavod_bime"), 2'000}});
    const ReportDocument all = salaryListReport(heading(), may, rows(), ListFields::All);
    // All fields fill 19 columns.
    EXPECT_EQ(table(all).columns.size(), 19);
    // Column 5 is tafavod_bime with moavaghe_bime: 2,000 + 7,000.
    EXPECT_EQ(cell(table(all), 0, 5), 9'000) << "the difference carries the insurance arrears";
    const QStringList text = printed(all);
    // The size is read from the file printed just before.
    EXPECT_EQ(pension::testing::pdfPageSizeMm(m_lastPdf), QStringLiteral("437 x 210"));
    // 9,000,000 − 9,000 = 8,991,000.
    EXPECT_TRUE(lineWith(text, QStringLiteral("جمع :")).contains(shown(9'000'000 - 9'000)));

    const ReportDocument limited = salaryListReport(heading(), may, rows(), ListFields::Limited);
    EXPECT_EQ(table(limited).columns.size(), 8);
    // Limited fields show tafavod_bime alone.
    EXPECT_EQ(cell(table(limited), 0, 5), 2'000);
    // Printed only so that m_lastPdf holds this report's file.
    printed(limited);
    EXPECT_EQ(pension::testing::pdfPageSizeMm(m_lastPdf), QStringLiteral("210 x 297"));
}

TEST_P(SalaryReportsTest, AnApprovedMonthPrintsEveryReportWithNothingWritten)
{
    insert(QStringLiteral("list_vam"), {{QStringLiteral("cod_vam"), 1},
                                        {QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")}});
    addRetiree(101, {{QStringLiteral("onvan_shahr_khedmat"), QStringLiteral("ساوه")},
                     {QStringLiteral("cod_meli"), QStringLiteral("0000000101")},
                     {QStringLiteral("bime_omr"), 10'000}});
    addDeceased(300, QStringLiteral("حسن"), QStringLiteral("رضایی"));
    addHeir(300, QStringLiteral("مریم"), QStringLiteral("0012345678"),
            {{QStringLiteral("cod"), 1}});
    addLoan(101, 1, 1'000'000, 100'000,
            {{QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")},
             {QStringLiteral("cod_meli"), 101}});
    addShare(300, 2, 20'000,
             {{QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")},
              {QStringLiteral("cod_meli"), 12345678}});
    create(QStringLiteral("5"));
    // Approval comes first, so every report below reads an approved month.
    approveSalaryList(db(), may);
    // list_vam is added to the tables snapshot() covers.
    const QString before = snapshot() + snapshot({QStringLiteral("list_vam")});

    const auto h = heading();
    const QList<SalaryRow> list = rows();
    ASSERT_EQ(list.size(), 2);
    const SalaryReportScope saveh{.type = PayeeType::Both, .city = QStringLiteral("ساوه")};
    const QList<ReportDocument> reports{
        salaryListReport(h, may, list, ListFields::All),
        salaryListReport(h, may, list, ListFields::Limited),
        salarySummaryReport(h, may, list),
        paySlip(h, may, payeeRow(db(), may, 300, 1), SlipPlans::read(db(), may, 300)),
        salaryByCityReport(h, may, list, saveh),
        salaryByCityReport(h, may, list, {}),
        deductionsByCityReport(h, may, list, {}),
        deductionsByCityReport(h, may, list, saveh),
        fundReport(db(), h, may, list, QStringLiteral("وام مسکن"), {}),
        fundSummaryReport(db(), h, may, year, saveh),
        lifeInsuranceReport(h, may, list, LifeInsuranceShare::Employee),
        lifeInsuranceReport(h, may, list, LifeInsuranceShare::Employer),
    };
    // writePdf must return at least 1 for every report.
    for (const ReportDocument &report : reports)
        EXPECT_GE(
            reports::ReportRenderer(report).writePdf(m_folder.filePath(QStringLiteral("r.pdf"))),
            1);
    // The two slips share one page.
    EXPECT_EQ(writePaySlips(db(), h, may, list, m_folder.filePath(QStringLiteral("slips.pdf"))), 1);
    EXPECT_EQ(table(reports[8]).rows.size(), 2) << "the retiree's loan and the heir's shares";
    EXPECT_EQ(table(reports[3], 1).rows.size(), 1) << "the heir's share instalment of the month";
    // Printing changed no row.
    EXPECT_EQ(snapshot() + snapshot({QStringLiteral("list_vam")}), before);
}

// A province's month at its real size: row amounts of 18 characters and totals past them. Every
// report that prints amounts draws each digit inside its cell, on one line.
TEST_P(SalaryReportsTest, EveryReportDrawsTheAmountsOfALargeProvinceWholeInTheirCells)
{
    insert(QStringLiteral("list_vam"), {{QStringLiteral("cod_vam"), 1},
                                        {QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")}});
    constexpr qint64 Salary = 24'999'999'999'999; // "24,999,999,999,999": 18 characters
    constexpr qint64 Part = 1'111'111'111'111;
    QVariantMap amounts{{QStringLiteral("hoghogh"), Salary}};
    // Every amount column gets Part.
    for (const char *column :
         {"tafavod_bime", "moavaghe_tabai_2", "moavaghe_tabai_3", "moavaghe_bime", "bime_salamat",
          "tabai_2", "tabai_3", "kanon_1", "kanon_2", "bime_omr", "bime_omr_dastgah", "vam_2",
          "kasr_vam", "bime_takmili", "hagh_olad", "aele_mandi"})
        amounts.insert(QString::fromLatin1(column), Part);
    const auto in = [&amounts](const QString &city) {
        QVariantMap values = amounts;
        values.insert(QStringLiteral("onvan_shahr"), city);
        return values;
    };
    addListRow(101, in(QStringLiteral("اراک")));
    addListRow(102, in(QStringLiteral("اراک")));
    addListRow(103, in(QStringLiteral("ساوه")));
    addHeirRow(300, 1, QStringLiteral("0012345678"), in(QStringLiteral("ساوه")));
    addLoan(101, 1, Salary, Part,
            {{QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")},
             {QStringLiteral("mablagh_vam"), Salary},
             {QStringLiteral("cod_meli"), 101}});
    addInstalment(QStringLiteral("zir_kasr_vam"), 101, 1, Part, 101);
    addShare(300, 2, Part,
             {{QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")},
              {QStringLiteral("mablagh_vam"), Salary},
              {QStringLiteral("mande_kol"), Salary},
              {QStringLiteral("cod_meli"), 12345678}});
    addInstalment(QStringLiteral("zir_saham"), 300, 2, Part, 12345678);

    const auto h = heading();
    const QList<SalaryRow> list = rows();
    const SalaryReportScope saveh{.type = PayeeType::Both, .city = QStringLiteral("ساوه")};
    const std::pair<const char *, ReportDocument> reports[] = {
        {"list, all fields", salaryListReport(h, may, list, ListFields::All)},
        {"list, limited fields", salaryListReport(h, may, list, ListFields::Limited)},
        {"summary", salarySummaryReport(h, may, list)},
        {"slip", paySlip(h, may, payeeRow(db(), may, 101), SlipPlans::read(db(), may, 101))},
        {"heir's half slip", paySlip(h, may, payeeRow(db(), may, 300, 1),
                                     SlipPlans::read(db(), may, 300), SlipSize::HalfA4)},
        {"by city", salaryByCityReport(h, may, list, {})},
        {"one city", salaryByCityReport(h, may, list, saveh)},
        {"deductions by city", deductionsByCityReport(h, may, list, {})},
        {"deductions of one city", deductionsByCityReport(h, may, list, saveh)},
        {"fund", fundReport(db(), h, may, list, QStringLiteral("وام مسکن"), {})},
        {"fund summary", fundSummaryReport(db(), h, may, year, {})},
        {"life insurance", lifeInsuranceReport(h, may, list, LifeInsuranceShare::Employee)},
    };
    // 4 × Salary = 99,999,999,999,996, which still formats to 18 characters.
    const QString total = data::displayDigits(data::formatMoney(4 * Salary));
    ASSERT_EQ(total.size(), 18);
    for (const auto &[name, report] : reports) {
        int checked = 0;
        // An empty list means no number was drawn outside its cell; checked counts the numbers
        // examined.
        EXPECT_EQ(pension::testing::numbersOutsideTheirCells(report, &checked), QStringList())
            << name;
        // More than 4 checked numbers shows the report really drew amounts.
        EXPECT_GT(checked, 4) << name;
    }
}

TEST_P(SalaryReportsTest, ASlipContinuedOnTheNextHalfNamesItsPayeeAgain)
{
    // vam_2 equals the 14 instalments of 10,000 below.
    addListRow(101, {{QStringLiteral("vam_2"), 14 * 10'000}});
    // Fourteen loans with month-5 instalments make 101's loan table longer than one half page.
    for (int loan = 1; loan <= 14; ++loan) {
        addLoan(101, loan, 1'000'000, 10'000,
                {{QStringLiteral("onvan_vam"),
                  QString(QStringLiteral("وام ") + QString::number(loan))}});
        addInstalment(QStringLiteral("zir_kasr_vam"), 101, loan, 10'000);
    }
    addListRow(102);
    const QString path = m_folder.filePath(QStringLiteral("slips.pdf"));
    writePaySlips(db(), heading(), may, rows(), path);

    // 101's slip takes both halves of the first sheet, each naming it; 102's the second sheet.
    const QString first = pension::testing::pdfText(path, 1);
    // The payee line appears on both halves of the first sheet.
    EXPECT_EQ(linesWith(first.split(QLatin1Char('\n')), QStringLiteral("احمدی دفتر 101")).size(), 2)
        << first.toStdString();
    EXPECT_TRUE(pension::testing::pdfText(path, 2).contains(QStringLiteral("102")));
}

TEST_P(SalaryReportsTest, AllPaySlipsOfAMonthAreOnePdfTwoAPageInListOrder)
{
    // 102 is added before 101, so list order differs from ledger order.
    addListRow(102);
    addListRow(101);
    addHeirRow(300, 1, QStringLiteral("0012345678"));
    const QString path = m_folder.filePath(QStringLiteral("slips.pdf"));
    QList<int> progress;
    EXPECT_EQ(writePaySlips(db(), heading(), may, rows(), path,
                            [&](int done, int total) { progress << done << total; }),
              2);
    // Three slips at two a page make 2 pages, which is the value returned.
    EXPECT_EQ(pension::testing::pdfPageCount(path), 2);
    // Progress is reported before each slip as (done, total), so no (3, 3) follows.
    EXPECT_EQ(progress, (QList<int>{0, 3, 1, 3, 2, 3}));
    const QString first = pension::testing::pdfText(path, 1);
    EXPECT_LT(first.indexOf(QStringLiteral("102")), first.indexOf(QStringLiteral("101")))
        << first.toStdString();
    // The date label appears twice on page 1, once for each whole slip.
    EXPECT_EQ(first.count(QStringLiteral("تاریخ")), 2) << "each slip whole on its half";
    const QString last = pension::testing::pdfText(path, 2);
    EXPECT_TRUE(last.contains(QStringLiteral("300"))) << last.toStdString();
    // An empty list throws Error.
    EXPECT_THROW(writePaySlips(db(), heading(), may, {}, path), Error);
}

PENSION_BACKEND_TESTS(SalaryReportsTest);

} // namespace
} // namespace pension::payroll::testing
