/*
 * Checks the loan rules: the instalment count, the balance worked out on save, saving a vam_kasr
 * record set through saveLoan, and the handing out of loan identifiers. The pure rules run as
 * plain tests; the database tests use LoansTest on SalaryTest, whose addRetiree, addLoan and
 * create set up retirees, loans and monthly runs that take instalments.
 */
#include "salary_fixture.h"

#include "data/error.h"
#include "data/record_set.h"
#include "payroll/loans.h"

namespace pension::payroll::testing {
namespace {

TEST(LoanRules, InstalmentCountIsRoundedUp)
{
    struct Case {
        qint64 total;
        qint64 instalment;
        int count;
    };
    // The count rounds up: 1,000,000 / 300,000 = 3.33 gives 4. An instalment larger than the total
    // gives 1, and a zero total gives 0.
    const Case cases[] = {{1'000'000, 250'000, 4},   {1'000'000, 300'000, 4},
                          {1'000'000, 1'000'000, 1}, {1'000'000, 2'000'000, 1},
                          {1'000'001, 250'000, 5},   {0, 250'000, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(instalmentCount(c.total, c.instalment), c.count)
            << c.total << " / " << c.instalment;
}

TEST(LoanRules, InstalmentThatIsNotAboveZeroIsRefused)
{
    // Both zero and a negative instalment are refused with the same message.
    for (const qint64 instalment : {qint64(0), qint64(-100)}) {
        try {
            instalmentCount(1'000'000, instalment);
            ADD_FAILURE() << "not refused: " << instalment;
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("مبلغ هر قسط باید بیشتر از صفر باشد"));
        }
    }
}

TEST(LoanRules, BalanceOnSaveIsTheTotalLessWhatWasPaid)
{
    struct Case {
        qint64 total;
        qint64 instalment;
        int paid;
        RecordedInstalments recorded;
        qint64 balance;
    };
    const Case cases[] = {
        // Paid instalments without rows count at the instalment, the last taking the rest.
        {1'000'000, 250'000, 3, {}, 250'000},
        {1'000'000, 250'000, 4, {}, 0},
        {1'000'000, 300'000, 3, {}, 100'000},
        {1'000'000, 300'000, 4, {}, 0},
        {1'000'000, 300'000, 2, {}, 400'000},
        {1'000'000, 300'000, 0, {}, 1'000'000},
        // Recorded rows count at what was taken, whatever the instalment is now.
        {1'000'000, 50'000, 7, {7, 700'000}, 300'000},
        {1'000'000, 500'000, 7, {7, 700'000}, 300'000},
        {1'000'000, 100'000, 9, {7, 700'000}, 100'000},
        {1'000'000, 100'000, 2, {7, 700'000}, 300'000},
        {700'000, 100'000, 7, {7, 700'000}, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(loanBalanceOnSave(c.total, c.instalment, c.paid, c.recorded), c.balance)
            << c.total << " at " << c.instalment << " paid " << c.paid;
    }
}

TEST(LoanRules, BalanceBelowZeroIsRefused)
{
    struct Case {
        qint64 total;
        qint64 instalment;
        int paid;
        RecordedInstalments recorded;
    };
    // Each case goes below zero: a fifth instalment of 300,000, recorded payments of 700,000
    // against a total of 600,000, and four unrecorded instalments after the recorded ones.
    const Case cases[] = {{1'000'000, 300'000, 5, {}},
                          {1'000'000, 500'000, 7, {}},
                          {600'000, 100'000, 7, {7, 700'000}},
                          {1'000'000, 100'000, 11, {7, 700'000}}};
    for (const Case &c : cases) {
        try {
            loanBalanceOnSave(c.total, c.instalment, c.paid, c.recorded);
            ADD_FAILURE() << "not refused: " << c.total << " paid " << c.paid;
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("مانده وام کمتر از صفر")));
        }
    }
}

// appendLoan opens the set and leaves a new row pending in insert state; saveLoan is expected to
// fill in the count and balance and then post the row.
class LoansTest : public SalaryTest {
protected:
    // A new loan pending in an open record set of vam_kasr.
    void appendLoan(data::RecordSet &loans, const QVariant &date, qint64 total, qint64 instalment,
                    int paid)
    {
        loans.open();
        loans.append();
        // The identifier comes from nextLoanIdentifier before the row is saved.
        loans.setValue(QStringLiteral("shnase_vam"), nextLoanIdentifier(db()));
        loans.setValue(QStringLiteral("tarikh"), date);
        loans.setValue(QStringLiteral("mablagh_vam"), total);
        loans.setValue(QStringLiteral("mablagh_ghest"), instalment);
        loans.setValue(QStringLiteral("ghest_pardakht_shode"), paid);
    }
};

TEST_P(LoansTest, SaveStoresOwnerCountAndBalance)
{
    data::RecordSet loans(db(), QStringLiteral("vam_kasr"));
    appendLoan(loans, QStringLiteral("1397/02/01"), 1'000'000, 300'000, 3);
    // An heir's loan: the case's ledger number and the heir's national code.
    saveLoan(db(), loans, {500, QStringLiteral("۰۰۱۲۳۴۵۶۷۸")});

    const QVariantMap stored = row(QStringLiteral("vam_kasr"), loans.id().toLongLong());
    EXPECT_EQ(stored.value(QStringLiteral("sh_daftar_kol")).toLongLong(), 500);
    // The heir's code, given in Persian digits with leading zeros, is stored as the number
    // 12345678.
    EXPECT_EQ(stored.value(QStringLiteral("cod_meli")).toLongLong(), 12345678);
    EXPECT_EQ(stored.value(QStringLiteral("tedad_ghest")).toInt(), 4);
    // 1,000,000 − 3 × 300,000 = 100,000, and the count is ceil(1,000,000 / 300,000) = 4.
    EXPECT_EQ(stored.value(QStringLiteral("mande_kol")).toLongLong(), 100'000);
    EXPECT_EQ(stored.value(QStringLiteral("shnase_vam")).toLongLong(), 1);
}

// The runs took three instalments of 100,000; a changed instalment or total leaves what they took.
TEST_P(LoansTest, ChangingALoanAfterRunsKeepsWhatTheyTook)
{
    addRetiree(101, {{QStringLiteral("cod_meli"), QStringLiteral("0000000101")}});
    const qint64 id = addLoan(101, 1, 1'000'000, 100'000, {{QStringLiteral("cod_meli"), 101}});
    // Three monthly runs each take 100,000, leaving 700,000.
    for (const char *month : {"1", "2", "3"})
        create(QLatin1String(month));
    const auto balance = [&] {
        return row(QStringLiteral("vam_kasr"), id).value(QStringLiteral("mande_kol")).toLongLong();
    };
    ASSERT_EQ(balance(), 700'000);

    data::RecordSet loans(db(), QStringLiteral("vam_kasr"));
    loans.open();
    ASSERT_TRUE(loans.locateId(id));
    // Whether the instalment is lowered, raised or put back, the balance stays 1,000,000 minus the
    // 300,000 recorded.
    for (const qint64 instalment : {50'000, 500'000, 100'000}) {
        loans.edit();
        loans.setValue(QStringLiteral("mablagh_ghest"), instalment);
        saveLoan(db(), loans, {101, QStringLiteral("0000000101")});
        EXPECT_EQ(balance(), 700'000) << instalment;
    }

    loans.edit();
    // A total of 200,000 is below the 300,000 already taken, so the save is refused and the stored
    // total stays at 1,000,000.
    loans.setValue(QStringLiteral("mablagh_vam"), 200'000);
    EXPECT_THROW(saveLoan(db(), loans, {101, QStringLiteral("0000000101")}), Error);
    EXPECT_EQ(row(QStringLiteral("vam_kasr"), id).value(QStringLiteral("mablagh_vam")).toLongLong(),
              1'000'000);
}

TEST_P(LoansTest, IncompleteOrZeroInstalmentLoanIsNotStored)
{
    struct Case {
        QVariant date;
        qint64 instalment;
        QString message;
    };
    const Case cases[] = {
        {QVariant(), 300'000, QStringLiteral("لطفا اطلاعات را تکمیل کنید")},
        {QStringLiteral("  "), 300'000, QStringLiteral("لطفا اطلاعات را تکمیل کنید")},
        {QStringLiteral("1397/02/01"), 0, QStringLiteral("مبلغ هر قسط باید بیشتر از صفر باشد")}};
    for (const Case &c : cases) {
        data::RecordSet loans(db(), QStringLiteral("vam_kasr"));
        appendLoan(loans, c.date, 1'000'000, c.instalment, 0);
        try {
            saveLoan(db(), loans, {101, QStringLiteral("0012345678")});
            ADD_FAILURE() << "saved: " << c.message.toStdString();
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // After a refusal the row stays in insert state, so it can be corrected and saved again.
        EXPECT_EQ(loans.state(), data::RecordSet::State::Insert);
    }
    EXPECT_EQ(count(QStringLiteral("vam_kasr")), 0);
}

TEST_P(LoansTest, IdentifiersAreNeverGivenTwice)
{
    EXPECT_EQ(nextLoanIdentifier(db()), 1);
    addLoan(101, 1, 1'000'000, 100'000);
    addLoan(202, 2, 1'000'000, 100'000);
    // The next loan of 101 follows the last loan of the whole table.
    EXPECT_EQ(nextLoanIdentifier(db()), 3);

    // The last loan took an instalment and was deleted: its identifier, which its instalment rows
    // still carry, is not given again.
    addRetiree(202);
    // The month 1 run takes an instalment of loan 2, leaving a zir_kasr_vam row with that
    // identifier.
    create(QStringLiteral("1"));
    db().exec(QStringLiteral("DELETE FROM vam_kasr WHERE shnase_vam = 2"));
    EXPECT_EQ(count(QStringLiteral("zir_kasr_vam"), QStringLiteral("shnase_vam = 2")), 1);
    // With the vam_kasr row gone, the next identifier is still 3, so the identifiers left in
    // zir_kasr_vam count as well.
    EXPECT_EQ(nextLoanIdentifier(db()), 3);
}

// Instantiates the loan suite once for each database backend.
PENSION_BACKEND_TESTS(LoansTest);

} // namespace
} // namespace pension::payroll::testing
