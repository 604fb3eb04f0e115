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
    const Case cases[] = {{1'000'000, 250'000, 4},   {1'000'000, 300'000, 4},
                          {1'000'000, 1'000'000, 1}, {1'000'000, 2'000'000, 1},
                          {1'000'001, 250'000, 5},   {0, 250'000, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(instalmentCount(c.total, c.instalment), c.count)
            << c.total << " / " << c.instalment;
}

TEST(LoanRules, InstalmentThatIsNotAboveZeroIsRefused)
{
    for (const qint64 instalment : {qint64(0), qint64(-100)}) {
        try {
            instalmentCount(1'000'000, instalment);
            ADD_FAILURE() << "not refused: " << instalment;
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("مبلغ هر قسط باید بیشتر از صفر باشد"));
        }
    }
}

TEST(LoanRules, BalanceOnSaveFollowsTheInstalmentsPaid)
{
    struct Case {
        qint64 total;
        qint64 instalment;
        int paid;
        qint64 balance;
    };
    const Case cases[] = {{1'000'000, 250'000, 3, 250'000},  {1'000'000, 250'000, 4, 0},
                          {1'000'000, 300'000, 3, 100'000},  {1'000'000, 300'000, 4, 0},
                          {1'000'000, 300'000, 2, 400'000},  {1'000'000, 300'000, 5, 0},
                          {1'000'000, 300'000, 0, 1'000'000}};
    for (const Case &c : cases) {
        const int count = instalmentCount(c.total, c.instalment);
        EXPECT_EQ(loanBalanceOnSave(c.total, c.instalment, count, c.paid), c.balance)
            << c.instalment << " paid " << c.paid;
    }
}

class LoansTest : public SalaryTest {
protected:
    // A new loan pending in an open record set of vam_kasr.
    void appendLoan(data::RecordSet &loans, const QVariant &date, qint64 total, qint64 instalment,
                    int paid)
    {
        loans.open();
        loans.append();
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
    saveLoan(loans, {500, QStringLiteral("۰۰۱۲۳۴۵۶۷۸")});

    const QVariantMap stored = row(QStringLiteral("vam_kasr"), loans.id().toLongLong());
    EXPECT_EQ(stored.value(QStringLiteral("sh_daftar_kol")).toLongLong(), 500);
    EXPECT_EQ(stored.value(QStringLiteral("cod_meli")).toLongLong(), 12345678);
    EXPECT_EQ(stored.value(QStringLiteral("tedad_ghest")).toInt(), 4);
    EXPECT_EQ(stored.value(QStringLiteral("mande_kol")).toLongLong(), 100'000);
    EXPECT_EQ(stored.value(QStringLiteral("shnase_vam")).toLongLong(), 1);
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
            saveLoan(loans, {101, QStringLiteral("0012345678")});
            ADD_FAILURE() << "saved: " << c.message.toStdString();
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.message);
        }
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
    create(QStringLiteral("1"));
    db().exec(QStringLiteral("DELETE FROM vam_kasr WHERE shnase_vam = 2"));
    EXPECT_EQ(count(QStringLiteral("zir_kasr_vam"), QStringLiteral("shnase_vam = 2")), 1);
    EXPECT_EQ(nextLoanIdentifier(db()), 3);
}

PENSION_BACKEND_TESTS(LoansTest);

} // namespace
} // namespace pension::payroll::testing
