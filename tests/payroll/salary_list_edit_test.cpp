/*
 * Checks how a salary list row is stored after it is edited through a record set opened the way
 * the list screen opens it, and the month guard and totals that the list screen uses. Each test
 * fills the fixture's registers or inserts hoghogh_mahane rows directly, runs create or approval
 * where it needs them, then reads rows back with listRow and compares them with what storeListRow,
 * requireOpenMonth, salaryListTotals and previousMonthTotals produced. The rows that listOn
 * locates must lie in month 1 of 1397, which its narrowing fixes.
 */
#include "salary_fixture.h"

#include "data/error.h"
#include "data/record_set.h"
#include "payroll/salary_list_operations.h"

namespace pension::payroll::testing {
namespace {

class SalaryListEditTest : public SalaryTest {
protected:
    // Parses a month number against the fixture's year, so every month named here falls in 1397.
    SalaryMonth month(const char *m) { return SalaryMonth::parse(QLatin1String(m), year); }

    // The month's rows as the list screen loads them, on the row of `id`.
    std::unique_ptr<data::RecordSet> listOn(qint64 id)
    {
        auto list = std::make_unique<data::RecordSet>(db(), QStringLiteral("hoghogh_mahane"));
        // The narrowing is fixed text, so listOn can only find rows of month 1 of 1397.
        list->setNarrowing(QStringLiteral("mah = '1' and sal = '1397'"));
        list->open();
        // A failed locate is recorded as a test failure, but the record set is still returned and
        // the caller goes on with whatever row is current.
        EXPECT_TRUE(list->locateId(id));
        return list;
    }

    // A map without an ID column gives 0, since toLongLong of an invalid QVariant is 0.
    qint64 idOf(const QVariantMap &row) { return row.value(QStringLiteral("ID")).toLongLong(); }
};

// Every amount that enters a total is set, so a column the rule of a kind leaves out shows.
const QVariantMap kEdits{
    {QStringLiteral("hoghogh"), 30'000'000},  {QStringLiteral("bime_takmili"), 100},
    {QStringLiteral("kasr_vam"), 200},        {QStringLiteral("bime_salamat"), 1'000},
    {QStringLiteral("moavaghe_bime"), 2'000}, {QStringLiteral("tabai_2"), 4'000},
    {QStringLiteral("tabai_3"), 8'000},       {QStringLiteral("kanon_1"), 16'000},
    {QStringLiteral("kanon_2"), 32'000},      {QStringLiteral("bime_omr"), 64'000}};

TEST_P(SalaryListEditTest, AnEditedRowsTotalsFollowItsAmountsByTheCreationRule)
{
    // Ledger 101 is a retiree with a 500,000 instalment, and 201 is a deceased's case whose heir
    // has a loan under code 11111111. The ASSERT_GT below needs the run to have charged both of
    // them a vam_2.
    addRetiree(101, {{QStringLiteral("kasr_vam"), 500'000}});
    addLoan(101, 1, 3'000'000, 500'000);
    addDeceased(201, QStringLiteral("حسن"), QStringLiteral("رضایی"));
    addHeir(201, QStringLiteral("مریم"), QStringLiteral("0011111111"));
    addLoan(201, 2, 1'000'000, 300'000, {{QStringLiteral("cod_meli"), 11111111}});
    create(QStringLiteral("1"));

    // Both kinds expect the same deductions: bime_salamat, moavaghe_bime, tabai_2, tabai_3,
    // kanon_1, kanon_2 and bime_omr, 127,000 in all. bime_takmili and kasr_vam stay out of
    // jam_kosor.
    const struct {
        qint64 ledger;
        qint64 deductions; // of kEdits, by the kind's rule
    } cases[] = {
        {101, 1'000 + 2'000 + 4'000 + 8'000 + 16'000 + 32'000 + 64'000},
        {201, 1'000 + 2'000 + 4'000 + 8'000 + 16'000 + 32'000 + 64'000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ledger);
        const QVariantMap built = listRow(QStringLiteral("1"), c.ledger);
        const qint64 vam2 = built.value(QStringLiteral("vam_2")).toLongLong();
        // kEdits does not set vam_2, so a non-zero vam_2 is what lets the jam_kosor check prove
        // that the run's vam_2 is kept in the total.
        ASSERT_GT(vam2, 0);
        const auto list = listOn(idOf(built));
        list->edit();
        for (auto it = kEdits.begin(); it != kEdits.end(); ++it)
            list->setValue(it.key(), it.value());
        // storeListRow writes the edit and recomputes daryafti_sazman and jam_kosor from the row's
        // amounts.
        storeListRow(*list);

        const QVariantMap stored = listRow(QStringLiteral("1"), c.ledger);
        // daryafti_sazman is hoghogh less bime_takmili and kasr_vam: 30,000,000 − 100 − 200 =
        // 29,999,700.
        EXPECT_EQ(stored.value(QStringLiteral("daryafti_sazman")).toLongLong(),
                  30'000'000 - 100 - 200);
        // jam_kosor is the 127,000 of edited deductions plus the vam_2 the run built.
        EXPECT_EQ(stored.value(QStringLiteral("jam_kosor")).toLongLong(), c.deductions + vam2);
        // The columns the run wrote and the edit left untouched, vam_2 and mande_ghest, keep their
        // built values.
        EXPECT_EQ(stored.value(QStringLiteral("vam_2")), built.value(QStringLiteral("vam_2")));
        EXPECT_EQ(stored.value(QStringLiteral("mande_ghest")),
                  built.value(QStringLiteral("mande_ghest")));
    }
}

TEST_P(SalaryListEditTest, AnUnchangedRowKeepsTheTotalsItWasBuiltWith)
{
    addRetiree(101, {{QStringLiteral("bime_takmili"), 300'000},
                     {QStringLiteral("bime_salamat"), 340'000},
                     {QStringLiteral("tabai_2_mablagh"), 20'000},
                     {QStringLiteral("bime_omr"), 60'000}});
    addShare(101, 1, 200'000);
    addDeceased(201, QStringLiteral("حسن"), QStringLiteral("رضایی"));
    addHeir(201, QStringLiteral("مریم"), QStringLiteral("0011111111"),
            {{QStringLiteral("bime_salamat"), 150'000}, {QStringLiteral("kanon1"), 5'000}});
    addLoan(201, 2, 1'000'000, 300'000, {{QStringLiteral("cod_meli"), 11111111}});
    create(QStringLiteral("1"));

    for (const qint64 ledger : {101, 201}) {
        SCOPED_TRACE(ledger);
        const QVariantMap built = listRow(QStringLiteral("1"), ledger);
        // A zero jam_kosor would let the comparison below pass without showing anything.
        ASSERT_GT(built.value(QStringLiteral("jam_kosor")).toLongLong(), 0);
        const auto list = listOn(idOf(built));
        list->edit();
        // Only the name changes, so recomputing the totals must give back exactly the totals the
        // run stored.
        list->setValue(QStringLiteral("name"), QStringLiteral("علی‌رضا"));
        storeListRow(*list);

        const QVariantMap stored = listRow(QStringLiteral("1"), ledger);
        for (const char *column : {"daryafti_sazman", "jam_kosor"})
            EXPECT_EQ(stored.value(QLatin1String(column)).toLongLong(),
                      built.value(QLatin1String(column)).toLongLong())
                << column;
    }
}

TEST_P(SalaryListEditTest, AnOverflowingTotalStoresNothing)
{
    addRetiree(101);
    create(QStringLiteral("1"));
    const QVariantMap built = listRow(QStringLiteral("1"), 101);
    const auto list = listOn(idOf(built));
    list->edit();
    // bime_salamat at the 64-bit maximum plus kanon_1 = 1 makes the jam_kosor sum exceed qint64.
    list->setValue(QStringLiteral("bime_salamat"), std::numeric_limits<qint64>::max());
    list->setValue(QStringLiteral("kanon_1"), 1);
    // The overflow is reported as Error instead of storing a wrapped total.
    EXPECT_THROW(storeListRow(*list), Error);
    // Nothing was stored: bime_salamat still holds the built value, not the maximum.
    EXPECT_EQ(listRow(QStringLiteral("1"), 101).value(QStringLiteral("bime_salamat")),
              built.value(QStringLiteral("bime_salamat")));
}

TEST_P(SalaryListEditTest, AnyApprovedRowClosesTheMonthToEveryChange)
{
    // A single row in month 1 is enough for approval to close that month.
    insert(QStringLiteral("hoghogh_mahane"),
           {{QStringLiteral("mah"), QStringLiteral("1")}, {QStringLiteral("sal"), year}});
    approveSalaryList(db(), month("1"));
    // Month 2's row is added after the approval and has no approved row, so it stays open.
    insert(QStringLiteral("hoghogh_mahane"),
           {{QStringLiteral("mah"), QStringLiteral("2")}, {QStringLiteral("sal"), year}});

    const struct {
        ListChange change;
        const char *refusal;
    } cases[] = {
        {ListChange::Insert, "لیست حقوق تائید نهایی شده است و امکان درج رکورد وجود ندارد"},
        {ListChange::Delete, "لیست حقوق تائید نهایی شده است و امکان حذف رکورد وجود ندارد"},
        {ListChange::Edit, "لیست حقوق تائید نهایی شده است لذا امکان ویرایش وجود ندارد"},
    };
    // Each change kind has its own refusal, compared in full and not as a fragment.
    for (const auto &c : cases) {
        try {
            requireOpenMonth(db(), month("1"), c.change);
            ADD_FAILURE() << "not refused: " << c.refusal;
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal));
        }
        // The same change on month 2 must pass.
        EXPECT_NO_THROW(requireOpenMonth(db(), month("2"), c.change));
    }
}

TEST_P(SalaryListEditTest, TotalsCoverTheRowsShownAndCompareWithTheMonthBefore)
{
    // Each row carries bime_omr 10, so a filter shows up in that total as well as in hoghogh.
    const auto listed = [&](const char *m, qint64 ledger, qint64 pension) {
        insert(QStringLiteral("hoghogh_mahane"),
               {{QStringLiteral("mah"), QLatin1String(m)},
                {QStringLiteral("sal"), year},
                {QStringLiteral("sh_daftar_kol"), ledger},
                {QStringLiteral("name"),
                 ledger == 101 ? QStringLiteral("علی") : QStringLiteral("رضا")},
                {QStringLiteral("hoghogh"), pension},
                {QStringLiteral("bime_omr"), 10}});
    };
    listed("1", 101, 1'000);
    listed("1", 102, 2'000);
    // A row with no amounts counts 0, so month 1's hoghogh totals 1,000 + 2,000 = 3,000.
    insert(QStringLiteral("hoghogh_mahane"),
           {{QStringLiteral("mah"), QStringLiteral("1")}, {QStringLiteral("sal"), year}});
    listed("12", 101, 900);
    // Month 12 of 1396 holds 700 and no bime_omr, and month 12 of 1397 holds 900; these are the
    // previous months of January in 1397 and in 1398.
    insert(QStringLiteral("hoghogh_mahane"), {{QStringLiteral("mah"), QStringLiteral("12")},
                                              {QStringLiteral("sal"), QStringLiteral("1396")},
                                              {QStringLiteral("hoghogh"), 700}});

    data::RecordSet list(db(), QStringLiteral("hoghogh_mahane"));
    list.setNarrowing(QStringLiteral("mah = '1' and sal = '1397'"));
    list.open();
    // With no filter set, the totals of the open record set equal the totals read from the
    // database, column by column.
    const QList<SalaryTotal> whole = salaryListTotals(list);
    const QList<SalaryTotal> inDatabase = salaryListTotals(db(), month("1"));
    ASSERT_EQ(whole.size(), 9);
    for (int i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(whole.at(i).column, inDatabase.at(i).column);
        EXPECT_EQ(whole.at(i).amount, inDatabase.at(i).amount) << whole.at(i).column.toStdString();
    }
    EXPECT_EQ(whole.at(0).amount, 3'000);

    // Only ledger 102's name matches the pattern, so the totals follow the rows shown: hoghogh
    // 2,000 and bime_omr 10.
    list.setFilter(QStringLiteral("name like '*رض*'"));
    const QList<SalaryTotal> found = salaryListTotals(list);
    EXPECT_EQ(found.at(0).amount, 2'000);
    EXPECT_EQ(found.at(4).amount, 10); // bime_omr

    // The month before January is the last of the year before.
    const auto before = previousMonthTotals(db(), month("1"));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->at(0).amount, 700);
    // The month-12 row of 1396 has no bime_omr, so its total there is 0.
    EXPECT_EQ(previousMonthTotals(db(), month("1"))->at(4).amount, 0);
    // For month 1 of 1398 the month before is month 12 of 1397, which holds 900.
    EXPECT_EQ(
        previousMonthTotals(db(), SalaryMonth::parse(QStringLiteral("1"), QStringLiteral("1398")))
            ->at(0)
            .amount,
        900);
    // Month 4 has no rows, so no totals come back at all.
    EXPECT_FALSE(previousMonthTotals(db(), month("5")));
}

PENSION_BACKEND_TESTS(SalaryListEditTest);

} // namespace
} // namespace pension::payroll::testing
