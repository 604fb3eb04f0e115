#include "salary_fixture.h"

#include "data/error.h"
#include "data/record_set.h"
#include "payroll/loans.h"
#include "payroll/plan_person.h"
#include "payroll/plan_statements.h"
#include "reports/pdf_text.h"
#include "support/drawn_numbers.h"

namespace pension::payroll::testing {
namespace {

// The message an Error carries, or an empty text when `work` passed.
QString refusal(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Error &error) {
        return error.message();
    }
    return {};
}

TEST(PlanRules, PaidInstalmentsTypedMustBeAWholeNumberUpToTheCount)
{
    struct Case {
        const char *typed;
        int paid; // -1: refused
    };
    const Case cases[] = {{"0", 0},    {"3", 3},   {"۴", 4},  {" 2 ", 2},  {"", -1},
                          {"abc", -1}, {"-1", -1}, {"5", -1}, {"2.5", -1}, {"99999999999", -1}};
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        if (c.paid >= 0) {
            EXPECT_EQ(typedPaidInstalments(typed, 4), c.paid) << c.typed;
        } else {
            EXPECT_EQ(refusal([&] { typedPaidInstalments(typed, 4); }),
                      QStringLiteral("تعداد قسط باید عددی صحیح از ۰ تا ۴ باشد"))
                << c.typed;
        }
    }
}

TEST(PlanRules, HeirWithoutAUsableNationalCodeHasNoNarrowing)
{
    PlanPerson person{.year = QStringLiteral("1397"), .ledger = 7};
    EXPECT_EQ(person.narrowing(), QStringLiteral("sh_daftar_kol = 7"));
    person.heir = PlanHeir{.name = QStringLiteral("مریم رضایی"), .nationalCode = {}};
    EXPECT_EQ(refusal([&] { person.narrowing(); }), QStringLiteral("لطفا کد ملی را وارد کنید"));
    // Text that is not digits never reaches the filter.
    person.heir->nationalCode = QStringLiteral("1' or 1=1");
    EXPECT_FALSE(refusal([&] { person.narrowing(); }).isEmpty());
    person.heir->nationalCode = QStringLiteral("۰۰۱۲۳۴۵۶۷۸");
    EXPECT_EQ(person.narrowing(), QStringLiteral("sh_daftar_kol = 7 and cod_meli = 12345678"));
    EXPECT_EQ(person.owner().nationalCode, QStringLiteral("۰۰۱۲۳۴۵۶۷۸"));
}

class PlanRecordsTest : public SalaryTest {
protected:
    // The printed pages are laid out with the fonts a GUI application loads.
    static void SetUpTestSuite() { pension::testing::ensureGuiApplication(); }

    qint64 addPaid(const PlanTables &tables, qint64 ledger, const QVariant &code, qint64 identifier,
                   const QString &month)
    {
        return insert(tables.instalments, {{QStringLiteral("sh_daftar_kol"), ledger},
                                           {QStringLiteral("cod_meli"), code},
                                           {QStringLiteral("shnase_vam"), identifier},
                                           {QStringLiteral("mablagh"), 50'000},
                                           {QStringLiteral("mah"), month},
                                           {QStringLiteral("sal"), year}});
    }
    void approveMonth(const QString &month)
    {
        insert(QStringLiteral("hoghogh_mahane"), {{QStringLiteral("mah"), month},
                                                  {QStringLiteral("sal"), year},
                                                  {QStringLiteral("sh_daftar_kol"), 1},
                                                  {QStringLiteral("taid_nahai"), 1}});
    }
    // An open record set of `table` on the row `id`.
    std::unique_ptr<data::RecordSet> openOn(const QString &table, qint64 id)
    {
        auto rows = std::make_unique<data::RecordSet>(db(), table);
        rows->open();
        EXPECT_TRUE(rows->locateId(id));
        return rows;
    }
};

TEST_P(PlanRecordsTest, PersonIsReadFromTheRegistersAndNarrowsToTheirPlans)
{
    addRetiree(5, {{QStringLiteral("name_pedar"), QStringLiteral("حسن")},
                   {QStringLiteral("sh_sh"), 321},
                   {QStringLiteral("cod_meli"), QStringLiteral("0011223344")}});
    addDeceased(7, QStringLiteral("رضا"), QStringLiteral("کریمی"));
    const qint64 maryam = addHeir(7, QStringLiteral("مریم"), QStringLiteral("0012345678"),
                                  {{QStringLiteral("cod"), 2}});
    addHeir(7, QStringLiteral("سارا"), QStringLiteral("0087654321"), {{QStringLiteral("cod"), 3}});
    addHeir(7, QStringLiteral("نادر"), QStringLiteral("0055555555"), {{QStringLiteral("cod"), 3}});
    addLoan(5, 1, 100, 10);
    addLoan(7, 2, 100, 10, {{QStringLiteral("cod_meli"), 12345678}});
    addLoan(7, 3, 100, 10, {{QStringLiteral("cod_meli"), 87654321}});
    addLoan(7, 4, 100, 10, {{QStringLiteral("cod_meli"), 12345678}});

    const PlanPerson retiree = readPlanPerson(db(), year, 5);
    EXPECT_EQ(retiree.name, QStringLiteral("علی احمدی"));
    EXPECT_EQ(retiree.fatherName, QStringLiteral("حسن"));
    EXPECT_EQ(retiree.birthCertificate, QStringLiteral("321"));
    EXPECT_EQ(retiree.owner().nationalCode, QStringLiteral("0011223344"));
    EXPECT_FALSE(retiree.heir);

    const PlanPerson heir = readPlanPerson(db(), year, 7, 2);
    EXPECT_EQ(readHeirPlanPerson(db(), year, maryam).owner().nationalCode,
              heir.owner().nationalCode)
        << "the screens open a heir by its row";
    EXPECT_EQ(heir.name, QStringLiteral("رضا کریمی"));
    ASSERT_TRUE(heir.heir);
    EXPECT_EQ(heir.heir->name, QStringLiteral("مریم رضایی"));
    EXPECT_EQ(heir.heir->relation, QStringLiteral("فرزند دختر"));
    EXPECT_EQ(heir.owner().nationalCode, QStringLiteral("0012345678"));

    struct Case {
        const PlanPerson *person;
        QList<qint64> identifiers;
    };
    for (const Case &c : {Case{&retiree, {1}}, Case{&heir, {2, 4}}}) {
        data::RecordSet loans(db(), loanTables.plans);
        loans.setNarrowing(c.person->narrowing());
        loans.open();
        QList<qint64> shown;
        for (int r = 0; r < loans.count(); ++r) {
            loans.setPosition(r);
            shown << loans.value(QStringLiteral("shnase_vam")).toLongLong();
        }
        EXPECT_EQ(shown, c.identifiers) << c.person->name.toStdString();
    }

    EXPECT_EQ(refusal([&] { readPlanPerson(db(), year, 99); }),
              QStringLiteral("شماره دفتر کل 99 پیدا نشد"));
    EXPECT_EQ(refusal([&] { readPlanPerson(db(), year, 7, 9); }),
              QStringLiteral("وارث شماره 9 در پرونده 7 پیدا نشد"));
    EXPECT_EQ(refusal([&] { readPlanPerson(db(), year, 7, 3); }),
              QStringLiteral("وارث شماره 3 در پرونده 7 یکتا نیست؛ این شماره را دارند: سارا رضایی، "
                             "نادر رضایی"));
}

TEST_P(PlanRecordsTest, PlanWithRecordedInstalmentsIsNotDeleted)
{
    for (const PlanTables &tables : {loanTables, shareTables}) {
        const bool loans = tables.plans == loanTables.plans;
        const auto addPlan = [&](qint64 identifier, const QVariantMap &values) {
            return loans ? addLoan(5, identifier, 100, 10, values)
                         : addShare(5, identifier, 10, values);
        };
        // A retiree's plan without a national code: its instalments were written with 0.
        const qint64 paid = addPlan(1, {});
        addPaid(tables, 5, 0, 1, QStringLiteral("1"));
        const qint64 heirs = addPlan(2, {{QStringLiteral("cod_meli"), 12345678}});
        addPaid(tables, 5, 12345678, 2, QStringLiteral("1"));
        const qint64 unpaid = addPlan(3, {{QStringLiteral("cod_meli"), 12345678}});
        addPaid(tables, 5, 87654321, 3, QStringLiteral("1")); // another heir's plan 3

        for (const qint64 id : {paid, heirs}) {
            auto plans = openOn(tables.plans, id);
            EXPECT_EQ(refusal([&] { removePlan(db(), *plans, tables); }),
                      QStringLiteral("این رکورد اقساط پرداخت شده دارد و حذف نمی شود"))
                << tables.plans.toStdString() << " " << id;
            EXPECT_FALSE(row(tables.plans, id).isEmpty());
        }
        auto plans = openOn(tables.plans, unpaid);
        removePlan(db(), *plans, tables);
        EXPECT_TRUE(row(tables.plans, unpaid).isEmpty()) << tables.plans.toStdString();
        EXPECT_EQ(count(tables.instalments), 3);
    }
}

TEST_P(PlanRecordsTest, InstalmentsOfAnApprovedMonthCannotChange)
{
    approveMonth(QStringLiteral("2"));
    const QString refused = QStringLiteral("اقساط ماه تایید شده قابل تغییر یا حذف نیست");
    for (const PlanTables &tables : {loanTables, shareTables}) {
        const qint64 approved = addPaid(tables, 5, 0, 1, QStringLiteral("2"));
        const qint64 open = addPaid(tables, 5, 0, 1, QStringLiteral("3"));
        const auto edit = [&](qint64 id, const QString &column, const QVariant &value) {
            auto rows = openOn(tables.instalments, id);
            rows->edit();
            rows->setValue(column, value);
            return refusal([&] { postInstalment(db(), *rows); });
        };
        const auto remove = [&](qint64 id) {
            auto rows = openOn(tables.instalments, id);
            return refusal([&] { removeInstalment(db(), *rows); });
        };
        EXPECT_EQ(edit(approved, QStringLiteral("mablagh"), 1), refused);
        EXPECT_EQ(edit(approved, QStringLiteral("mah"), QStringLiteral("3")), refused);
        EXPECT_EQ(edit(open, QStringLiteral("mah"), QStringLiteral("2")), refused);
        EXPECT_EQ(remove(approved), refused);
        EXPECT_EQ(row(tables.instalments, approved).value(QStringLiteral("mablagh")).toLongLong(),
                  50'000);

        EXPECT_EQ(edit(open, QStringLiteral("mablagh"), 40'000), QString());
        EXPECT_EQ(row(tables.instalments, open).value(QStringLiteral("mablagh")).toLongLong(),
                  40'000);
        EXPECT_EQ(remove(open), QString());
        EXPECT_TRUE(row(tables.instalments, open).isEmpty());
    }
}

TEST_P(PlanRecordsTest, StatementListsThePersonsPlansUnderTheirHeader)
{
    db().exec(QStringLiteral("UPDATE masolin_1397 SET nam_dasgah2 = ?, ") +
                  db().quote(QStringLiteral("date")) + QStringLiteral(" = ?"),
              {QStringLiteral("استان مرکزی"), QStringLiteral("1397/05/12")});
    addDeceased(
        7, QStringLiteral("رضا"), QStringLiteral("کریمی"),
        {{QStringLiteral("name_pedar"), QStringLiteral("حسن")}, {QStringLiteral("sh_sh"), 321}});
    addHeir(7, QStringLiteral("مریم"), QStringLiteral("0012345678"), {{QStringLiteral("cod"), 2}});
    addLoan(7, 1, 1'000'000, 300'000,
            {{QStringLiteral("cod_meli"), 12345678},
             {QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")},
             {QStringLiteral("tedad_ghest"), 4}});
    addLoan(7, 2, 500, 10, {{QStringLiteral("cod_meli"), 87654321}});

    const reports::ReportDocument document =
        planStatement(db(), loanTables, readPlanPerson(db(), year, 7, 2));
    EXPECT_EQ(document.title, QStringLiteral("استان مرکزی"));
    EXPECT_EQ(document.date, QStringLiteral("1397/05/12"));
    EXPECT_TRUE(document.showPageCount);
    ASSERT_EQ(document.subtitles.size(), 2);
    for (const QString &part :
         {QStringLiteral("نام / نام خانوادگی : رضا کریمی"), QStringLiteral("شماره دفتر کل : 7"),
          QStringLiteral("شماره شناسنامه : 321")})
        EXPECT_TRUE(document.subtitles.at(0).contains(part)) << part.toStdString();
    for (const QString &part :
         {QStringLiteral("کد ملی : 0012345678"), QStringLiteral("نام پدر : حسن")})
        EXPECT_TRUE(document.subtitles.at(1).contains(part)) << part.toStdString();

    const auto &table = std::get<reports::ReportTable>(document.sections.at(0));
    QStringList headings;
    for (const reports::ReportColumn &column : table.columns)
        headings << column.heading;
    EXPECT_EQ(headings, (QStringList{QStringLiteral("تاریخ"), QStringLiteral("نام وام"),
                                     QStringLiteral("مبلغ وام"), QStringLiteral("مبلغ قسط"),
                                     QStringLiteral("تعداد قسط")}));
    ASSERT_EQ(table.rows.size(), 1); // the other heir's loan is not in it
    const QVariantList &cells = table.rows.at(0).cells;
    EXPECT_EQ(cells.at(0).toString(), QStringLiteral("1397/01/01"));
    EXPECT_EQ(cells.at(1).toString(), QStringLiteral("وام مسکن"));
    EXPECT_EQ(cells.at(2).toLongLong(), 1'000'000);
    EXPECT_EQ(cells.at(3).toLongLong(), 300'000);
    EXPECT_EQ(cells.at(4).toLongLong(), 4);
    EXPECT_EQ(table.columns.at(2).format, reports::CellFormat::Amount);
}

// The loan and share statements of an office's real size draw amounts of 18 characters whole in
// their cells.
TEST_P(PlanRecordsTest, StatementsDrawLargeAmountsWholeInTheirCells)
{
    constexpr qint64 Large = 24'999'999'999'999; // "24,999,999,999,999"
    addDeceased(7, QStringLiteral("رضا"), QStringLiteral("کریمی"), {});
    addHeir(7, QStringLiteral("مریم"), QStringLiteral("0012345678"), {{QStringLiteral("cod"), 2}});
    addLoan(7, 1, Large, Large / 7,
            {{QStringLiteral("cod_meli"), 12345678},
             {QStringLiteral("onvan_vam"), QStringLiteral("وام مسکن")},
             {QStringLiteral("mablagh_vam"), Large},
             {QStringLiteral("tedad_ghest"), 999}});
    addShare(7, 2, Large / 3,
             {{QStringLiteral("cod_meli"), 12345678},
              {QStringLiteral("onvan_vam"), QStringLiteral("سهام")},
              {QStringLiteral("mablagh_vam"), Large},
              {QStringLiteral("mande_kol"), Large}});
    for (const PlanTables &tables : {loanTables, shareTables}) {
        SCOPED_TRACE(tables.plans.toStdString());
        int checked = 0;
        EXPECT_EQ(pension::testing::numbersOutsideTheirCells(
                      planStatement(db(), tables, readPlanPerson(db(), year, 7, 2)), &checked),
                  QStringList());
        EXPECT_GT(checked, 2);
    }
}

PENSION_BACKEND_TESTS(PlanRecordsTest);

} // namespace
} // namespace pension::payroll::testing
