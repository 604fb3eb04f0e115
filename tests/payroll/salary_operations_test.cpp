/*
 * Checks the month-level operations on the salary and insurance lists: final approval, the
 * refusals that keep an approved month unchanged, column totals, copying national codes from the
 * registers, and reading a selection of list rows. Rows go straight into hoghogh_mahane or
 * list_bime_mahane through addListRow or insert. Refusals are checked as Error messages both for
 * plain SQL run with db().exec and for a RecordSet opened the way the list screen opens it, so
 * each guard is exercised by more than one path. Every test starts from the fixture's database of
 * year 1397.
 */
#include "salary_fixture.h"

#include "data/error.h"
#include "data/record_set.h"
#include "payroll/salary_list_operations.h"
#include "payroll/salary_list_selection.h"

namespace pension::payroll::testing {
namespace {

class SalaryOperationsTest : public SalaryTest {
protected:
    SalaryMonth month(const char *m) { return SalaryMonth::parse(QLatin1String(m), year); }

    // Builds a row of month m in the fixture's year for a ledger. values are inserted last, so
    // they can also replace mah, sal or sh_daftar_kol.
    qint64 addListRow(const char *m, qint64 ledger, const QVariantMap &values = {})
    {
        QVariantMap row{{QStringLiteral("mah"), QLatin1String(m)},
                        {QStringLiteral("sal"), year},
                        {QStringLiteral("sh_daftar_kol"), ledger}};
        row.insert(values);
        return insert(QStringLiteral("hoghogh_mahane"), row);
    }

    // Passes when work throws Error and the message contains the given text. Matching on
    // containment lets a test name just part of a longer message, and any other exception type is
    // not caught here. If work returns normally, that is recorded as a failure.
    template <typename Work> void expectDatabaseRefuses(Work work, const QString &message)
    {
        try {
            work();
            ADD_FAILURE() << "not refused: " << message.toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(message)) << e.message().toStdString();
        }
    }
};

TEST_P(SalaryOperationsTest, ApprovalClosesTheWholeMonthOnce)
{
    // Two rows in month 1 and one in month 2 show that approval stops at the month boundary.
    addListRow("1", 101);
    addListRow("1", 102);
    addListRow("2", 101);
    // The result is the number of rows approved: only month 1's two.
    EXPECT_EQ(approveSalaryList(db(), month("1")), 2);
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane"), QStringLiteral("taid_nahai = 1")), 2);
    EXPECT_EQ(
        count(QStringLiteral("hoghogh_mahane"), QStringLiteral("mah = '2' AND taid_nahai IS NULL")),
        1);

    // Approving the same month again is refused rather than reporting 0 rows.
    expectDatabaseRefuses([&] { approveSalaryList(db(), month("1")); },
                          QStringLiteral("لیست حقوق قبلا تائید نهایی شده است"));
    // Even with a retiree in the register to list, create with replace = true is refused for the
    // approved month.
    addRetiree(101);
    expectDatabaseRefuses(
        [&] { create(QStringLiteral("1"), true); },
        QStringLiteral(
            "لیست حقوق ماه مورد نظر تائید نهایی شده است - امکان ایجاد مجدد لیست وجود ندارد"));
    // Approving an empty month would report a success that changed nothing.
    expectDatabaseRefuses([&] { approveSalaryList(db(), month("5")); },
                          QStringLiteral("لیست حقوق ماه 5 سال 1397 ردیفی ندارد"));
}

TEST_P(SalaryOperationsTest, ApprovedRowsCannotBeChangedOrDeletedByAnyPath)
{
    // Both rows hold hoghogh 1,000. Only month 1 is approved, so month 2 can show that the guard
    // spares open rows.
    const qint64 approved = addListRow("1", 101, {{QStringLiteral("hoghogh"), 1'000}});
    const qint64 open = addListRow("2", 101, {{QStringLiteral("hoghogh"), 1'000}});
    approveSalaryList(db(), month("1"));

    const QString edit =
        QStringLiteral("لیست حقوق تائید نهایی شده است لذا امکان ویرایش وجود ندارد");
    const QString remove =
        QStringLiteral("لیست حقوق تائید نهایی شده است و امکان حذف رکورد وجود ندارد");
    // An UPDATE without WHERE also touches the approved row, and the whole statement is refused
    // with the edit message.
    expectDatabaseRefuses(
        [&] { db().exec(QStringLiteral("UPDATE hoghogh_mahane SET hoghogh = 5")); }, edit);
    // Clearing taid_nahai counts as an edit too, so SQL cannot undo an approval.
    expectDatabaseRefuses(
        [&] { db().exec(QStringLiteral("UPDATE hoghogh_mahane SET taid_nahai = NULL")); }, edit);
    expectDatabaseRefuses([&] { db().exec(QStringLiteral("DELETE FROM hoghogh_mahane")); }, remove);

    // Each month as the list screen loads it.
    data::RecordSet list(db(), QStringLiteral("hoghogh_mahane"));
    list.setNarrowing(QStringLiteral("mah = '1'"));
    list.open();
    ASSERT_TRUE(list.locateId(approved));
    list.edit();
    list.setValue(QStringLiteral("hoghogh"), 9);
    // Posting through the record set meets the same refusal as plain SQL.
    expectDatabaseRefuses([&] { list.post(); }, edit);
    // Cancel drops the pending edit so that remove works on the stored row.
    list.cancel();
    expectDatabaseRefuses([&] { list.remove(); }, remove);

    // After every refused path the approved row still holds 1,000.
    EXPECT_EQ(row(QStringLiteral("hoghogh_mahane"), approved)
                  .value(QStringLiteral("hoghogh"))
                  .toLongLong(),
              1'000);
    // Rows not approved stay open to every path.
    list.setNarrowing(QStringLiteral("mah = '2'"));
    // Reopening under the new narrowing loads month 2's row, which both post and remove accept.
    list.open();
    ASSERT_TRUE(list.locateId(open));
    list.edit();
    list.setValue(QStringLiteral("hoghogh"), 9);
    list.post();
    EXPECT_EQ(
        row(QStringLiteral("hoghogh_mahane"), open).value(QStringLiteral("hoghogh")).toLongLong(),
        9);
    list.remove();
    // Only the approved row of month 1 remains.
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane")), 1);
}

TEST_P(SalaryOperationsTest, ApprovedInsuranceRowsAreGuardedToo)
{
    // list_bime_mahane gets the same guard: month 1 is approved and month 2 is open.
    insert(QStringLiteral("list_bime_mahane"), {{QStringLiteral("mah"), QStringLiteral("1")},
                                                {QStringLiteral("sal"), year},
                                                {QStringLiteral("taid_nahai"), 1}});
    insert(QStringLiteral("list_bime_mahane"),
           {{QStringLiteral("mah"), QStringLiteral("2")}, {QStringLiteral("sal"), year}});
    expectDatabaseRefuses(
        [&] {
            db().exec(QStringLiteral("UPDATE list_bime_mahane SET name = 'x' WHERE mah = '1'"));
        },
        QStringLiteral("لیست بیمه تائید نهایی شده است"));
    expectDatabaseRefuses(
        [&] { db().exec(QStringLiteral("DELETE FROM list_bime_mahane WHERE mah = '1'")); },
        QStringLiteral("لیست بیمه تائید نهایی شده است"));
    // An open row can be approved through SQL, and after that both rows count as approved.
    db().exec(QStringLiteral("UPDATE list_bime_mahane SET taid_nahai = 1 WHERE mah = '2'"));
    EXPECT_EQ(count(QStringLiteral("list_bime_mahane"), QStringLiteral("taid_nahai = 1")), 2);
}

TEST_P(SalaryOperationsTest, NothingCanBeAddedToAnApprovedMonth)
{
    // Each list table is paired with its own insert refusal.
    const struct {
        const char *table;
        const char *message;
    } lists[] = {
        {"hoghogh_mahane", "لیست حقوق تائید نهایی شده است و امکان درج رکورد وجود ندارد"},
        {"list_bime_mahane", "لیست بیمه تائید نهایی شده است و امکان درج رکورد وجود ندارد"},
    };
    for (const auto &list : lists) {
        const QString table = QLatin1String(list.table);
        SCOPED_TRACE(list.table);
        // One approved row with no ledger is enough to close its month to new rows.
        insert(table, {{QStringLiteral("mah"), QStringLiteral("1")},
                       {QStringLiteral("sal"), year},
                       {QStringLiteral("taid_nahai"), 1}});
        const QVariantMap added{{QStringLiteral("mah"), QStringLiteral("1")},
                                {QStringLiteral("sal"), year},
                                {QStringLiteral("sh_daftar_kol"), 101}};
        // The insert is refused both as a direct insert and as a record-set append that is then
        // posted.
        expectDatabaseRefuses([&] { insert(table, added); }, QString::fromUtf8(list.message));
        data::RecordSet rows(db(), table);
        rows.open();
        rows.append();
        for (auto it = added.begin(); it != added.end(); ++it)
            rows.setValue(it.key(), it.value());
        expectDatabaseRefuses([&] { rows.post(); }, QString::fromUtf8(list.message));
        // Cancel discards the refused append.
        rows.cancel();
        // Only the approved row is stored.
        EXPECT_EQ(count(table), 1);
        // The same month of another year, and another month, stay open.
        insert(table, {{QStringLiteral("mah"), QStringLiteral("1")},
                       {QStringLiteral("sal"), QStringLiteral("1398")}});
        insert(table,
               {{QStringLiteral("mah"), QStringLiteral("2")}, {QStringLiteral("sal"), year}});
        // The approved row plus the two rows of another year and another month.
        EXPECT_EQ(count(table), 3);
    }
}

TEST_P(SalaryOperationsTest, TotalsAreTheNineColumnsInTheScreensOrder)
{
    // Amounts 100 to 800 keep each column's total apart from the others.
    addListRow("3", 101,
               {{QStringLiteral("hoghogh"), 10'000'000},
                {QStringLiteral("bime_takmili"), 100},
                {QStringLiteral("moavaghe_aele_mandi"), 200},
                {QStringLiteral("aele_mandi"), 300},
                {QStringLiteral("bime_omr"), 400},
                {QStringLiteral("moavaghe_hagh_olad"), 500},
                {QStringLiteral("hagh_olad"), 600},
                {QStringLiteral("moavaghe_bime"), 700},
                {QStringLiteral("bime_salamat"), 800}});
    // 9,000,000,000,000 needs 64 bits, and with the first row's 10,000,000 the hoghogh total is
    // 9,000,010,000,000.
    addListRow("3", 102,
               {{QStringLiteral("hoghogh"), 9'000'000'000'000LL}}); // empty others count 0
    // Month 4's row must stay out of month 3's totals.
    addListRow("4", 103, {{QStringLiteral("hoghogh"), 5}});

    const QList<SalaryTotal> totals = salaryListTotals(db(), month("3"));
    const QList<SalaryTotal> expected = {{QStringLiteral("hoghogh"), 9'000'010'000'000LL},
                                         {QStringLiteral("bime_takmili"), 100},
                                         {QStringLiteral("moavaghe_aele_mandi"), 200},
                                         {QStringLiteral("aele_mandi"), 300},
                                         {QStringLiteral("bime_omr"), 400},
                                         {QStringLiteral("moavaghe_hagh_olad"), 500},
                                         {QStringLiteral("hagh_olad"), 600},
                                         {QStringLiteral("moavaghe_bime"), 700},
                                         {QStringLiteral("bime_salamat"), 800}};
    // Totals are compared position by position, so their order is part of the result.
    ASSERT_EQ(totals.size(), expected.size());
    for (qsizetype i = 0; i < totals.size(); ++i) {
        EXPECT_EQ(totals[i].column, expected[i].column);
        EXPECT_EQ(totals[i].amount, expected[i].amount) << expected[i].column.toStdString();
    }
    // Month 9 has no rows: every total returned for it is 0.
    for (const SalaryTotal &total : salaryListTotals(db(), month("9")))
        EXPECT_EQ(total.amount, 0);
}

TEST_P(SalaryOperationsTest, NationalCodesComeFromTheRegisters)
{
    addRetiree(101, {{QStringLiteral("cod_meli"), QStringLiteral("0011111111")}});
    addDeceased(500, QStringLiteral("حسن"), QStringLiteral("رضایی"));
    // The heir's name typed with the Arabic kaf and yeh in the register.
    addHeir(500, QStringLiteral("كبري"), QStringLiteral("0022222222"));
    addHeir(500, QStringLiteral("زهرا"), QStringLiteral("0033333333"));
    // This heir row spells the name with the Persian letters while the register uses the Arabic
    // ones, yet it still matches and gets 0022222222.
    const qint64 retiree = addListRow("1", 101, {{QStringLiteral("noe_list"), 1}});
    const qint64 heir = addListRow("1", 500,
                                   {{QStringLiteral("noe_list"), 2},
                                    {QStringLiteral("name"), QStringLiteral("کبری")},
                                    {QStringLiteral("family"), QStringLiteral("رضایی")}});
    // No heir of ledger 500 has this name, so the row keeps the code it was given and is reported
    // as unmatched.
    const qint64 renamed = addListRow("1", 500,
                                      {{QStringLiteral("noe_list"), 2},
                                       {QStringLiteral("name"), QStringLiteral("زهره")},
                                       {QStringLiteral("family"), QStringLiteral("رضایی")},
                                       {QStringLiteral("cod_meli"), QStringLiteral("0033333333")}});
    // Ledger 999 is in no register.
    const qint64 unknown = addListRow("1", 999,
                                      {{QStringLiteral("noe_list"), 1},
                                       {QStringLiteral("cod_meli"), QStringLiteral("0044444444")}});

    const NationalCodesSummary summary = applyNationalCodes(db(), month("1"), year);

    // Only the retiree's row and the matched heir's row change.
    EXPECT_EQ(summary.changed, 2);
    const auto code = [&](qint64 id) {
        return row(QStringLiteral("hoghogh_mahane"), id).value(QStringLiteral("cod_meli"));
    };
    EXPECT_EQ(code(retiree).toString(), QStringLiteral("0011111111"));
    EXPECT_EQ(code(heir).toString(), QStringLiteral("0022222222"));
    // Rows no register row matches keep the code the bank files use, and are named.
    EXPECT_EQ(code(renamed).toString(), QStringLiteral("0033333333"));
    EXPECT_EQ(code(unknown).toString(), QStringLiteral("0044444444"));
    // Unmatched rows are reported in row order; an heir is named by its name and family joined
    // with a space.
    ASSERT_EQ(summary.unmatched.size(), 2);
    EXPECT_EQ(summary.unmatched[0].ledger, 500);
    EXPECT_EQ(summary.unmatched[0].name, QStringLiteral("زهره رضایی"));
    EXPECT_EQ(summary.unmatched[1].ledger, 999);
    // A second run finds every matched row already holding its code, so it changes nothing.
    EXPECT_EQ(applyNationalCodes(db(), month("1"), year).changed, 0);
}

TEST_P(SalaryOperationsTest, NationalCodesRefuseAnApprovedMonth)
{
    addRetiree(101, {{QStringLiteral("cod_meli"), QStringLiteral("0011111111")}});
    const qint64 id = addListRow("1", 101, {{QStringLiteral("noe_list"), 1}});
    approveSalaryList(db(), month("1"));
    // The refusal names the month and the year, and cod_meli stays NULL.
    expectDatabaseRefuses([&] { applyNationalCodes(db(), month("1"), year); },
                          QStringLiteral("لیست حقوق ماه 1 سال 1397 تائید نهایی شده است؛ کد ملی "
                                         "ردیف‌های آن تغییر "
                                         "نمی‌کند"));
    EXPECT_TRUE(
        row(QStringLiteral("hoghogh_mahane"), id).value(QStringLiteral("cod_meli")).isNull());
}

TEST_P(SalaryOperationsTest, ASelectionReadsTheShownRowsInTheShownOrder)
{
    // The heir row (noe_list 2) is added first, then retirees 200 and 100; the month-2 row must
    // never appear.
    const qint64 heir = addListRow("1", 300, {{QStringLiteral("noe_list"), 2}});
    const qint64 first = addListRow("1", 200, {{QStringLiteral("noe_list"), 1}});
    const qint64 second = addListRow("1", 100, {{QStringLiteral("noe_list"), 1}});
    addListRow("2", 400, {{QStringLiteral("noe_list"), 1}});
    const auto ledgers = [&](const SalaryListSelection &selection) {
        QList<qint64> found;
        for (const QVariantList &values :
             selectedSalaryRows(db(), selection, {QStringLiteral("sh_daftar_kol")}))
            found << values.at(0).toLongLong();
        return found;
    };
    // Whole month: retirees come before heirs, and 200 comes before 100, so the rows are not
    // sorted by ledger.
    EXPECT_EQ(ledgers(SalaryListSelection::wholeMonth(month("1"))),
              (QList<qint64>{200, 100, 300}));
    // With an ID list, only the listed rows come back, in the list's order; `first`, passed as the
    // third value, adds no row.
    EXPECT_EQ(ledgers({month("1"), QList<qint64>{heir, second}, first}),
              (QList<qint64>{300, 100}));
    // An empty ID list reads nothing, not the whole month.
    EXPECT_TRUE(ledgers({month("1"), QList<qint64>{}, {}}).isEmpty());
    // The requested column names are checked: a name that is not a column of hoghogh_mahane makes
    // the call throw Error.
    expectDatabaseRefuses(
        [&] {
            selectedSalaryRows(db(), SalaryListSelection::wholeMonth(month("1")),
                               {QStringLiteral("x; DROP TABLE hoghogh_mahane")});
        },
        QStringLiteral("وجود ندارد"));
}

PENSION_BACKEND_TESTS(SalaryOperationsTest);

} // namespace
} // namespace pension::payroll::testing
