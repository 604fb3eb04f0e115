/*
 * Exercises FixedDataUpdates, the bulk pass that recomputes the retiree and movazafin registers of
 * the fixed-data year, along with the EarlierList and parseMonthCount parsers. Each parameterised
 * test builds an updater on the fixture's database and year, arranges rows with update and
 * addListRow, runs one bulk operation, and reads back single columns with money and isNull or
 * compares whole snapshots. The everyUpdate table lets the rollback, missing-fixed-data and
 * overflow checks drive every operation the same way. PENSION_BACKEND_TESTS runs both fixtures
 * against each database backend.
 */
#include "fixed_data_fixture.h"

#include "data/error.h"
#include "payroll/fixed_data_updates.h"
#include "people/register_store.h"
#include "support/error_message.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace pension::payroll::testing {
namespace {

using people::Record;

// Text returned on success by applyToAll and by the health and dependants arrears operations;
// clearAllowanceArrears returns a different text, which is checked where it is called.
const QString kApplied =
    QStringLiteral("اعمال اطلاعات بر روی کلیه رکوردها با موفقیت به پایان رسید");
// parseMonthCount returns this for an empty string, and EarlierList::of refuses an empty month or
// a blank year with the same text.
const QString kMissingMonth = QStringLiteral("لطفآ ماه و سال را انتخاب کنید");

using pension::testing::messageOf;

// Month 2 of 1397, the month that addListRow fills in these tests; every call parses its input
// again.
EarlierList february()
{
    return EarlierList::of(QStringLiteral("2"), QStringLiteral("1397"));
}

// Every bulk update, those with an earlier list against February.
const std::function<void(FixedDataUpdates &)> everyUpdate[] = {
    [](FixedDataUpdates &u) { u.applyToAll(); },
    [](FixedDataUpdates &u) { u.clearAllowanceArrears(); },
    [](FixedDataUpdates &u) { u.retireeHealthArrears(february(), false); },
    [](FixedDataUpdates &u) { u.movazafinHealthArrears(february()); },
    [](FixedDataUpdates &u) { u.retireeDependantsArrears(february(), 2); },
    [](FixedDataUpdates &u) { u.movazafinDependantsArrears(february(), 2); },
};

class FixedDataUpdatesTest : public FixedDataTest {
protected:
    // Progress defaults to empty for tests that don't watch it. The callback gets (done, total)
    // after each record, and throwing from it aborts the run part way.
    FixedDataUpdates updates(Progress progress = {})
    {
        return FixedDataUpdates(db(), year, std::move(progress));
    }
};

TEST_P(FixedDataUpdatesTest, ApplyToAllRecomputesRetireesAndSavesEveryMovazafinCase)
{
    // Five callbacks, from (1, 5) to (5, 5): the three retirees and both movazafin cases, the
    // refused one included.
    QList<std::pair<int, int>> calls;
    FixedDataUpdates u = updates([&](int done, int total) { calls << std::pair{done, total}; });
    const QString text = u.applyToAll();
    EXPECT_EQ(text, kApplied);
    ASSERT_EQ(calls.size(), 5);
    EXPECT_EQ(calls.first(), (std::pair{1, 5}));
    EXPECT_EQ(calls.last(), (std::pair{5, 5}));

    const char *retirees = "moshakhasat_ashkhas";
    EXPECT_EQ(money(retirees, m_married, "bime_omr"), 2500);
    EXPECT_EQ(money(retirees, m_married, "bime_omr_dastgah"), 5000);
    EXPECT_EQ(money(retirees, m_married, "hagh_olad"), 100'000);  // the typed 500,000 replaced
    EXPECT_EQ(money(retirees, m_married, "aele_mandi"), 300'000); // once for two spouses
    EXPECT_EQ(money(retirees, m_married, "tedad_olad"), 2);
    EXPECT_EQ(money(retirees, m_married, "tabai_2_mablagh"), 7000);
    // Only the married and widowed retirees get health insurance; the single retiree, who was not
    // sent to insurance, is set to 0.
    EXPECT_EQ(money(retirees, m_married, "bime_salamat"), 209'876);
    EXPECT_EQ(money(retirees, m_single, "bime_salamat"), 0);
    // The typed family allowance of 777 is left alone, because this retiree has no spouse rows.
    EXPECT_EQ(money(retirees, m_single, "aele_mandi"), 777);
    EXPECT_EQ(money(retirees, m_widow, "bime_salamat"), 34'000);
    EXPECT_EQ(money(retirees, m_widow, "bime_omr"), 2500);

    const char *movazafin = "moshakhasat_movazafin";
    const char *heirs = "zir_form_movazafin";
    EXPECT_EQ(money(movazafin, m_case, "aele_mandi"), 300'000);
    EXPECT_EQ(money(movazafin, m_case, "bime_salamat"), 170'000);
    EXPECT_EQ(money(movazafin, m_case, "tedad_olad"), 1);
    EXPECT_EQ(money(movazafin, m_case, "hagh_olad"), 50'000);
    // After the save, row() finds nothing for the blank heir.
    EXPECT_TRUE(row(heirs, m_blank).isEmpty());
    for (qint64 heir : {m_spouse, m_child}) {
        // Both active heirs end up with the same net salary, health insurance, loan deduction and
        // main national code.
        EXPECT_EQ(money(heirs, heir, "hoghogh_nakhales"), 5'000'000);
        EXPECT_EQ(money(heirs, heir, "bime_salamat"), 85'000);
        EXPECT_EQ(money(heirs, heir, "kasr_vam"), 150'000);
        EXPECT_EQ(money(heirs, heir, "cod_meli_asli"), 12345678);
    }
    EXPECT_EQ(money(heirs, m_child, "hagh_olad"), 50'000);
    EXPECT_EQ(money(heirs, m_child, "tabai_3_mablagh"), 9000);
    // The spouse gets no child allowance, and the column is left NULL rather than set to 0.
    EXPECT_TRUE(isNull(heirs, m_spouse, "hagh_olad"));
    // The inactive heir gets no salary share, yet still carries the loan deduction.
    EXPECT_TRUE(isNull(heirs, m_inactive, "hoghogh_nakhales"));
    EXPECT_EQ(money(heirs, m_inactive, "kasr_vam"), 150'000);

    // The case whose save is refused is left as it was, and counted.
    EXPECT_EQ(u.records(), 5);
    EXPECT_EQ(u.refusals().records, 1);
    EXPECT_EQ(u.refusals().heirs, 0);
    // lines() puts the refused count into the message, here 1 record.
    EXPECT_EQ(u.refusals().lines(),
              QStringList{QStringLiteral("لطفآ تمامی فیلدها را کامل کنید: 1 رکورد موظفین ذخیره نشد")});
    EXPECT_TRUE(isNull(movazafin, m_refused, "aele_mandi"));
    // The refused case's heir keeps its seeded 5, so the refused case was never divided among its
    // heirs.
    EXPECT_EQ(money(heirs, m_refusedHeir, "hoghogh_nakhales"), 5);
}

// exists() is true only when the list has rows for both that month and that year.
TEST_P(FixedDataUpdatesTest, AnEarlierListExistsOnlyForAMonthWithRows)
{
    addListRow("2", 1, QString(), {{QStringLiteral("bime_salamat"), 900}});
    EXPECT_TRUE(february().exists(db()));
    EXPECT_FALSE(EarlierList::of(QStringLiteral("3"), year).exists(db()));
    EXPECT_FALSE(EarlierList::of(QStringLiteral("2"), QStringLiteral("1396")).exists(db()));
}

// Running the register's own save on a case after the bulk pass changes nothing, so the bulk pass
// stores what a one-by-one save would store.
TEST_P(FixedDataUpdatesTest, ApplyToAllLeavesWhatTheRegisterSaveWouldStore)
{
    updates().applyToAll();
    const QString afterBulk = snapshot();
    people::RegisterStore(db(), year).saveMovazafin(row("moshakhasat_movazafin", m_case));
    EXPECT_EQ(snapshot(), afterBulk);
}

TEST_P(FixedDataUpdatesTest, ClearAllowanceArrearsInBothRegisters)
{
    // Seed arrears that are not zero in both registers and in an heir row, so that clearing them
    // can be seen.
    update("moshakhasat_ashkhas", m_married,
           {{QStringLiteral("moavaghe_aele"), 5}, {QStringLiteral("moavaghe_olad"), 6}});
    update("moshakhasat_movazafin", m_case,
           {{QStringLiteral("moavaghe_aele"), 7}, {QStringLiteral("moavaghe_olad"), 7}});
    update("zir_form_movazafin", m_child, {{QStringLiteral("moavaghe_olad"), 8}});

    EXPECT_EQ(updates().clearAllowanceArrears(), QStringLiteral("عملیات با موفقیت به پایان رسید"));

    for (const char *column : {"moavaghe_aele", "moavaghe_olad"}) {
        EXPECT_EQ(money("moshakhasat_ashkhas", m_married, column), 0);
        EXPECT_EQ(money("moshakhasat_ashkhas", m_widow, column), 0);
        EXPECT_EQ(money("moshakhasat_movazafin", m_case, column), 0);
        // The refused movazafin case is cleared as well, even though its save is refused.
        EXPECT_EQ(money("moshakhasat_movazafin", m_refused, column), 0);
    }
    EXPECT_EQ(money("zir_form_movazafin", m_child, "moavaghe_olad"), 0);
    EXPECT_EQ(money("zir_form_movazafin", m_refusedHeir, "moavaghe_olad"), 0);
    // Both registers are recomputed on the way; the refused case is not divided.
    EXPECT_EQ(money("moshakhasat_ashkhas", m_married, "hagh_olad"), 100'000);
    // The heirs of the complete case have been divided again by the recompute that runs along the
    // way.
    EXPECT_EQ(money("zir_form_movazafin", m_spouse, "hoghogh_nakhales"), 5'000'000);
    EXPECT_EQ(money("zir_form_movazafin", m_refusedHeir, "hoghogh_nakhales"), 5);
}

// Seeds the health insurance of the three retirees and the February and March earlier-list rows
// that retireeHealthArrears compares against.
class RetireeHealthArrearsTest : public FixedDataUpdatesTest {
protected:
    void SetUp() override
    {
        FixedDataUpdatesTest::SetUp();
        // 1000 now against the matched earlier value of 400, which gives a positive difference.
        update("moshakhasat_ashkhas", m_married, {{QStringLiteral("bime_salamat"), 1000}});
        // 1000 now against 1500 before, which gives a negative difference, with the arrears
        // starting at 0.
        update("moshakhasat_ashkhas", m_single,
               {{QStringLiteral("bime_salamat"), 1000}, {QStringLiteral("moavaghe_bime"), 0}});
        // No health insurance now, with existing arrears of 55 that must survive.
        update("moshakhasat_ashkhas", m_widow,
               {{QStringLiteral("bime_salamat"), 0}, {QStringLiteral("moavaghe_bime"), 55}});
        // A heir's row of the same ledger number comes first and is the one matched.
        addListRow("2", 1, QStringLiteral("999"),
                   {{QStringLiteral("bime_salamat"), 400}, {QStringLiteral("noe_list"), 2}});
        addListRow("2", 1, QString(), {{QStringLiteral("bime_salamat"), 900}});
        addListRow("2", 2, QString(), {{QStringLiteral("bime_salamat"), 1500}});
        // The March row must be ignored, because only February is asked for.
        addListRow("3", 1, QString(), {{QStringLiteral("bime_salamat"), 0}});
    }
};

TEST_P(RetireeHealthArrearsTest, AreTheMonthsTimesTheDifferenceFromTheEarlierList)
{
    const struct {
        bool onlyZero;
        QVariant married;
    } cases[] = {{false, qint64(3 * (1000 - 400))}, {true, QVariant()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.onlyZero);
        // Reset to NULL before each case so the second pass doesn't see the first pass's 1800.
        update("moshakhasat_ashkhas", m_married, {{QStringLiteral("moavaghe_bime"), QVariant()}});
        EXPECT_EQ(updates().retireeHealthArrears(february(), c.onlyZero), kApplied);
        const QVariant married =
            row("moshakhasat_ashkhas", m_married).value(QStringLiteral("moavaghe_bime"));
        EXPECT_EQ(married.isNull(), c.married.isNull());
        if (!c.married.isNull())
            EXPECT_EQ(married.toLongLong(), c.married.toLongLong());
        // The single retiree's arrears start at 0 and are filled in both cases: 3 × (1000 − 1500)
        // = −1500, so negative arrears are stored as they are.
        EXPECT_EQ(money("moshakhasat_ashkhas", m_single, "moavaghe_bime"), 3 * (1000 - 1500));
        // A retiree with no health insurance keeps the arrears already stored.
        EXPECT_EQ(money("moshakhasat_ashkhas", m_widow, "moavaghe_bime"), 55);
        // The allowance arrears are computed for every retiree, whatever the box.
        EXPECT_EQ(money("moshakhasat_ashkhas", m_married, "moavaghe_olad"), 50 * 2 * 20 * 3);
        // Family allowance arrears are 300 × 20 × 3 = 18,000, counted once even though there are
        // two spouse rows.
        EXPECT_EQ(money("moshakhasat_ashkhas", m_married, "moavaghe_aele"), 300 * 20 * 3);
        EXPECT_EQ(money("moshakhasat_ashkhas", m_widow, "moavaghe_olad"), 0);
        // The widow gets no family allowance arrears, and the column stays NULL.
        EXPECT_TRUE(isNull("moshakhasat_ashkhas", m_widow, "moavaghe_aele"));
    }
}

// Movazafin heirs are matched to the earlier list by ledger number together with national code,
// not by ledger number alone.
TEST_P(FixedDataUpdatesTest, MovazafinHealthArrearsMatchHeirsByNationalCode)
{
    update("zir_form_movazafin", m_spouse, {{QStringLiteral("bime_salamat"), 85'000}});
    update("zir_form_movazafin", m_child,
           {{QStringLiteral("bime_salamat"), 0}, {QStringLiteral("hagh_olad"), 50'000}});
    update("zir_form_movazafin", m_inactive, {{QStringLiteral("bime_salamat"), 500}});
    addListRow("2", 10, QStringLiteral("111"), {{QStringLiteral("bime_salamat"), 80'000}});

    EXPECT_EQ(updates().movazafinHealthArrears(february()), kApplied);

    // The spouse pays 85,000 now against 80,000 listed under code 111, so 3 × 5000 = 15,000.
    EXPECT_EQ(money("zir_form_movazafin", m_spouse, "moavaghe_bime"), 3 * 5000);
    // The child has no health insurance now, so its arrears stay NULL.
    EXPECT_TRUE(isNull("zir_form_movazafin", m_child, "moavaghe_bime"));
    // The inactive heir has no row in the list, so the whole 500 counts: 3 × 500.
    EXPECT_EQ(money("zir_form_movazafin", m_inactive, "moavaghe_bime"), 3 * 500);
    EXPECT_EQ(money("zir_form_movazafin", m_child, "moavaghe_olad"), 50 * 20 * 3);
    EXPECT_EQ(money("moshakhasat_movazafin", m_case, "moavaghe_olad"), 50 * 20 * 3);
    EXPECT_EQ(money("moshakhasat_movazafin", m_case, "moavaghe_aele"), 300 * 20 * 3);
    // No field check here: the refused case gets its arrears as well.
    EXPECT_EQ(money("moshakhasat_movazafin", m_refused, "moavaghe_aele"), 300 * 20 * 3);
    // The refused case has no child allowance, so it gets 0, and its heir keeps its seeded 9.
    EXPECT_EQ(money("moshakhasat_movazafin", m_refused, "moavaghe_olad"), 0);
    EXPECT_EQ(money("zir_form_movazafin", m_refusedHeir, "moavaghe_olad"), 9);
}

TEST_P(FixedDataUpdatesTest, DependantsArrearsOfBothRegisters)
{
    update("moshakhasat_ashkhas", m_married,
           {{QStringLiteral("tabai_2_mablagh"), 7000}, {QStringLiteral("tabai_3_mablagh"), 9000}});
    update("zir_form_movazafin", m_child, {{QStringLiteral("tabai_3_mablagh"), 9000}});
    // For the married retiree tabai_2 was 5000 and is 7000 now, giving 4 × 2000 = 8000; tabai_3
    // has no listed value, so the whole 9000 counts.
    addListRow("2", 1, QString(), {{QStringLiteral("tabai_2"), 5000}});
    addListRow("2", 10, QStringLiteral("112"), {{QStringLiteral("tabai_3"), 10'000}});

    EXPECT_EQ(updates().retireeDependantsArrears(february(), 4), kApplied);
    EXPECT_EQ(money("moshakhasat_ashkhas", m_married, "moavaghe_tabai_2"), 4 * 2000);
    EXPECT_EQ(money("moshakhasat_ashkhas", m_married, "moavaghe_tabai_3"), 4 * 9000);
    // A retiree without the dependant allowance is left NULL, not set to 0.
    EXPECT_TRUE(isNull("moshakhasat_ashkhas", m_single, "moavaghe_tabai_2"));

    EXPECT_EQ(updates().movazafinDependantsArrears(february(), 4), kApplied);
    // The child is matched through code 112: 4 × (9000 − 10,000) = −4000.
    EXPECT_EQ(money("zir_form_movazafin", m_child, "moavaghe_tabai_3"), 4 * (9000 - 10'000));
    EXPECT_TRUE(isNull("zir_form_movazafin", m_spouse, "moavaghe_tabai_3"));
}

// Each operation has written its first record by the time the progress callback throws at record
// 2; the snapshot must still match, so each run is undone as a whole.
TEST_P(FixedDataUpdatesTest, AFailureHalfWayLeavesTheDatabaseAsItWas)
{
    update("zir_form_movazafin", m_child, {{QStringLiteral("tabai_3_mablagh"), 9000}});
    update("moshakhasat_ashkhas", m_married, {{QStringLiteral("bime_salamat"), 1000}});
    const QString before = snapshot();
    // Index of the everyUpdate entry, printed with any failure.
    int at = 0;
    for (const auto &run : everyUpdate) {
        // Stops after the second record: the first one has been written by then.
        FixedDataUpdates failing = updates([](int done, int) {
            if (done == 2)
                throw std::runtime_error("stopped");
        });
        EXPECT_THROW(run(failing), std::runtime_error) << "run " << at;
        EXPECT_EQ(snapshot(), before) << "run " << at;
        ++at;
    }
}

// Without the record every allowance would be set to 0 and the life insurance emptied.
TEST_P(FixedDataUpdatesTest, NoUpdateRunsWhileTheYearHasNoFixedData)
{
    // Empties the year's fixed data so that every operation meets a year without it.
    db().exec(QStringLiteral("DELETE FROM ") + db().quote(table("Data_sabet")));
    const QString before = snapshot();
    int at = 0;
    for (const auto &run : everyUpdate) {
        FixedDataUpdates refused = updates();
        // The refusal names the year, and the snapshot shows nothing was written before it.
        EXPECT_EQ(messageOf([&] { run(refused); }),
                  QStringLiteral("اطلاعات ثابت سال 1397 ثبت نشده است؛ ابتدا آن را وارد کنید"))
            << "run " << at;
        EXPECT_EQ(snapshot(), before) << "run " << at;
        ++at;
    }
}

TEST_P(FixedDataUpdatesTest, AmountsBeyondSixtyFourBitsNameThePersonAndStoreNothing)
{
    // Fits in qint64 on its own but overflows once it is multiplied by a month count of 2 or 3, or
    // by a dependant count of 2.
    constexpr qint64 huge = 5'000'000'000'000'000'000LL;
    struct Case {
        std::function<void()> arrange;
        std::function<void(FixedDataUpdates &)> run;
        QString message;
    };
    const Case cases[] = {
        {[&] {
             update("moshakhasat_ashkhas", m_widow, {{QStringLiteral("tabai_2_mablagh"), huge}});
         },
         [](FixedDataUpdates &u) { u.retireeDependantsArrears(february(), 2); },
         QStringLiteral("«moavaghe_tabai_2» شماره دفتر کل 3 (زهرا احمدی)")},
        {[&] {
             update("zir_form_movazafin", m_child, {{QStringLiteral("tabai_3_mablagh"), huge}});
         },
         [](FixedDataUpdates &u) { u.movazafinDependantsArrears(february(), 2); },
         QStringLiteral("«moavaghe_tabai_3» شماره دفتر کل 10 (امیر)")},
        {[&] {
             update("moshakhasat_ashkhas", m_married, {{QStringLiteral("bime_salamat"), huge}});
         },
         [](FixedDataUpdates &u) { u.retireeHealthArrears(february(), false); },
         QStringLiteral("«moavaghe_bime» شماره دفتر کل 1 (علی رضایی)")},
        // An allowance of the register's own recompute.
        {[&] {
             update("moshakhasat_ashkhas", m_married, {{QStringLiteral("tabai_2_tedad"), 2}});
             // Here the overflowing value is the fixed-data amount per dependant, which the
             // register recompute multiplies by the married retiree's two dependants.
             db().exec(QStringLiteral("UPDATE ") + db().quote(table("Data_sabet")) +
                           QStringLiteral(" SET tabai_2 = ?"),
                       {huge});
         },
         [](FixedDataUpdates &u) { u.applyToAll(); },
         QStringLiteral("شماره دفتر کل 1 (علی رضایی): ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        c.arrange();
        const QString before = snapshot();
        FixedDataUpdates u = updates();
        // Each message names the overflowing column where there is one, the ledger number and the
        // person, and the snapshot check shows the whole run stored nothing.
        EXPECT_TRUE(messageOf([&] { c.run(u); }).contains(c.message));
        EXPECT_EQ(snapshot(), before);
    }
}

// Lets two workstations meet once each has read the registers, or lets one go on alone after a
// while when the other is (rightly) kept waiting until it has finished.
class Meeting {
public:
    // The first thread to arrive waits up to one second for the second; the second finds the count
    // already at 2 and goes on at once. If the wait times out, the first thread goes on alone
    // without failing.
    void arriveAndWait()
    {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        m_met.notify_all();
        m_met.wait_for(lock, std::chrono::seconds(1), [&] { return m_arrived == 2; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_met;
    int m_arrived = 0;
};

TEST_P(FixedDataUpdatesTest, TwoBulkUpdatesAtOnceBothTakeEffect)
{
    // Forty extra retirees with ledger numbers 100 to 139, one dependant at 7000 and family
    // allowance arrears of 1000, enough rows for the two runs to overlap.
    for (qint64 ledger = 100; ledger < 140; ++ledger)
        insert("moshakhasat_ashkhas", {{QStringLiteral("sh_daftar_kol"), ledger},
                                       {QStringLiteral("khales_hoghogh"), qint64(1'000'000)},
                                       {QStringLiteral("tabai_2_tedad"), 1},
                                       {QStringLiteral("tabai_2_mablagh"), qint64(7000)},
                                       {QStringLiteral("moavaghe_aele"), qint64(1000)}});
    const QString url = m_test.url();
    Meeting meeting;
    QStringList failures;
    std::mutex failuresMutex;
    // Each thread opens its own connection from the URL, as a second workstation would. Errors are
    // collected under a mutex and reported after both threads have joined.
    const auto workstation = [&](const std::function<void(FixedDataUpdates &)> &run) {
        try {
            auto database = data::Database::open(url);
            // Both runs pause after their first record until the other has read the registers,
            // which forces them to overlap.
            FixedDataUpdates u(*database, year, [&](int done, int) {
                if (done == 1)
                    meeting.arriveAndWait();
            });
            run(u);
        } catch (const Error &e) {
            std::lock_guard lock(failuresMutex);
            failures << e.message();
        }
    };
    std::thread clearing(workstation, [](FixedDataUpdates &u) { u.clearAllowanceArrears(); });
    std::thread arrears(workstation,
                        [](FixedDataUpdates &u) { u.retireeDependantsArrears(february(), 2); });
    clearing.join();
    arrears.join();

    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    for (const auto &r : rows("moshakhasat_ashkhas")) qDebug() << r.value(QStringLiteral("sh_daftar_kol")) << r.value(QStringLiteral("moavaghe_aele")) << r.value(QStringLiteral("moavaghe_tabai_2")) << r.value(QStringLiteral("tabai_2_mablagh"));
    // All 40 rows must show both effects: the cleared family arrears and 2 × 7000 = 14,000 of
    // dependant arrears, since these ledgers have no earlier-list row.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") +
                          db().quote(table("moshakhasat_ashkhas")) +
                          QStringLiteral(" WHERE sh_daftar_kol >= 100 AND moavaghe_aele = 0 "
                                         "AND moavaghe_tabai_2 = 14000"))
                  .toLongLong(),
              40);
}

TEST(EarlierList, RefusesAMissingOrMalformedMonthOrYear)
{
    const struct {
        const char *month;
        const char *year;
        const char *message;
    } refused[] = {
        {"", "1397", "لطفآ ماه و سال را انتخاب کنید"},
        {"2", " ", "لطفآ ماه و سال را انتخاب کنید"},
        {"13", "1397", "ماه «13» نامعتبر است"},
        {"0", "1397", "ماه «0» نامعتبر است"},
        {"x", "1397", "ماه «x» نامعتبر است"},
        {"2", "97", "97"},
        {"2", "13977", "13977"},
    };
    for (const auto &c : refused) {
        const QString message = messageOf(
            [&] { EarlierList::of(QString::fromUtf8(c.month), QString::fromUtf8(c.year)); });
        // The year refusals contain the given text rather than start with it, so either form is
        // accepted.
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message)) ||
                    message.contains(QString::fromUtf8(c.message)))
            << c.month << " " << c.year << ": " << message.toStdString();
    }
    // Persian digits are turned into ASCII digits, and the month's leading zero is dropped.
    const EarlierList persian = EarlierList::of(QStringLiteral("۰۲"), QStringLiteral("۱۳۹۷"));
    EXPECT_EQ(persian.month, QStringLiteral("2"));
    EXPECT_EQ(persian.year, QStringLiteral("1397"));
}

TEST(MonthCount, IsAWholeNumberNotBelowZero)
{
    // Persian digits and zero are both accepted.
    EXPECT_EQ(parseMonthCount(QStringLiteral("۳")), 3);
    EXPECT_EQ(parseMonthCount(QStringLiteral("0")), 0);
    EXPECT_EQ(messageOf([] { parseMonthCount(QString()); }), kMissingMonth);
    // A negative number, text that isn't a number and a fraction are all refused with messages
    // that start with the same prefix.
    for (const char *text : {"-1", "x", "1.5"})
        EXPECT_TRUE(messageOf([&] {
                        parseMonthCount(QString::fromLatin1(text));
                    }).startsWith(QStringLiteral("تعداد ماه")))
            << text;
}

// Instantiates the parameterised suites once for each database backend.
PENSION_BACKEND_TESTS(FixedDataUpdatesTest);
PENSION_BACKEND_TESTS(RetireeHealthArrearsTest);

} // namespace
} // namespace pension::payroll::testing
