/*
 * Checks that saving a share plan stores as its total (mande_kol) the initial amount plus the paid
 * instalments, and that plan identifiers are never given out twice. Instalments are zir_saham
 * rows, and only those matching the plan's ledger number, national code and identifier count.
 * SharesTest adds to SalaryTest a helper that writes such a row and a helper that saves a plan and
 * reads its total back from the database. PENSION_BACKEND_TESTS runs every test once per database
 * backend.
 */
#include "salary_fixture.h"

#include "data/error.h"
#include "data/record_set.h"
#include "payroll/shares.h"

namespace pension::payroll::testing {
namespace {

class SharesTest : public SalaryTest {
protected:
    // Always writes month "1" of the fixture's year. nationalCode is a QVariant so that a NULL
    // code can be written, as the identifier test does.
    void addPaid(qint64 ledger, const QVariant &nationalCode, qint64 identifier, qint64 amount)
    {
        insert(QStringLiteral("zir_saham"), {{QStringLiteral("sh_daftar_kol"), ledger},
                                             {QStringLiteral("cod_meli"), nationalCode},
                                             {QStringLiteral("shnase_vam"), identifier},
                                             {QStringLiteral("mablagh"), amount},
                                             {QStringLiteral("mah"), QStringLiteral("1")},
                                             {QStringLiteral("sal"), year}});
    }

    // The total is read back from the stored saham row by the record set's id, so the test checks
    // what reached the database rather than the in-memory values.
    qint64 save(data::RecordSet &shares, const PlanOwner &owner)
    {
        saveShare(db(), shares, owner);
        return row(QStringLiteral("saham"), shares.id().toLongLong())
            .value(QStringLiteral("mande_kol"))
            .toLongLong();
    }
};

TEST_P(SharesTest, TotalIsTheInitialAmountPlusThePaidInstalments)
{
    // The first two rows match the plan and sum to 100,000. The 70,000 row has another identifier
    // and the 90,000 row another national code, so the total is 1,000,000 + 100,000 = 1,100,000.
    addPaid(101, 12345678, 1, 50'000);
    addPaid(101, 12345678, 1, 50'000);
    addPaid(101, 12345678, 2, 70'000); // another plan
    addPaid(101, 87654321, 1, 90'000); // another heir's

    data::RecordSet shares(db(), QStringLiteral("saham"));
    shares.open();
    shares.append();
    shares.setValue(QStringLiteral("shnase_vam"), 1);
    shares.setValue(QStringLiteral("tarikh"), QStringLiteral("1397/01/10"));
    shares.setValue(QStringLiteral("noe_saham"), QStringLiteral("سهام"));
    shares.setValue(QStringLiteral("mablagh_vam"), 1'000'000);
    shares.setValue(QStringLiteral("mablagh_ghest"), 50'000);
    const PlanOwner heir{101, QStringLiteral("0012345678")};
    EXPECT_EQ(save(shares, heir), 1'100'000);
    // The heir's code is the text "0012345678", and it is compared here as an integer, so it
    // matches the instalments keyed by 12345678.
    EXPECT_EQ(row(QStringLiteral("saham"), shares.id().toLongLong())
                  .value(QStringLiteral("cod_meli"))
                  .toLongLong(),
              12345678);

    // Saving again without new instalments changes nothing.
    shares.edit();
    // The second save gives the same total, so the total is recomputed from the rows each time
    // rather than added to the stored value.
    EXPECT_EQ(save(shares, heir), 1'100'000);

    // A miscellaneous plan has no initial amount: its total is what was paid.
    shares.edit();
    shares.setValue(QStringLiteral("noe_saham"), QStringLiteral("متفرقه"));
    shares.setValue(QStringLiteral("mablagh_vam"), QVariant());
    // With a null initial amount the total is only the two matching instalments: 0 + 50,000 +
    // 50,000.
    EXPECT_EQ(save(shares, heir), 100'000);
}

TEST_P(SharesTest, NewPlanWithoutInstalmentsTotalsItsInitialAmount)
{
    data::RecordSet shares(db(), QStringLiteral("saham"));
    shares.open();
    shares.append();
    // The saham table is empty here, so the identifier is 1, as the identifier test shows.
    shares.setValue(QStringLiteral("shnase_vam"), nextShareIdentifier(db()));
    shares.setValue(QStringLiteral("tarikh"), QStringLiteral("1397/01/10"));
    shares.setValue(QStringLiteral("mablagh_vam"), 400'000);
    EXPECT_EQ(save(shares, {101, QStringLiteral("0012345678")}), 400'000);
}

TEST_P(SharesTest, SaveWithoutDateIsRefused)
{
    data::RecordSet shares(db(), QStringLiteral("saham"));
    shares.open();
    shares.append();
    // No tarikh is set, and that alone is enough for saveShare to refuse.
    shares.setValue(QStringLiteral("mablagh_vam"), 400'000);
    try {
        saveShare(db(), shares, {101, QStringLiteral("0012345678")});
        ADD_FAILURE() << "saved without a date";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("لطفا اطلاعات را تکمیل کنید"));
    }
    // No row is left behind, so the refusal happens before anything is inserted.
    EXPECT_EQ(count(QStringLiteral("saham")), 0);
}

TEST_P(SharesTest, IdentifiersAreNeverGivenTwice)
{
    EXPECT_EQ(nextShareIdentifier(db()), 1);
    addShare(101, 1, 50'000);
    addShare(202, 2, 50'000);
    // Plans 1 and 2 exist, so the next identifier is one past the highest.
    EXPECT_EQ(nextShareIdentifier(db()), 3);
    // The last plan is deleted but its instalment rows stay: a new plan must not inherit them.
    addPaid(202, QVariant(), 2, 50'000);
    db().exec(QStringLiteral("DELETE FROM saham WHERE shnase_vam = 2"));
    // Plan 2's row is gone but its zir_saham row keeps identifier 2, so the next identifier must
    // still be 3, not 2.
    EXPECT_EQ(nextShareIdentifier(db()), 3);
}

PENSION_BACKEND_TESTS(SharesTest);

} // namespace
} // namespace pension::payroll::testing
