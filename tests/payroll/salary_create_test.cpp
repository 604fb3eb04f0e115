/*
 * Tests SalaryListBuilder, mostly through the fixture's create() helper, against registers filled
 * by addRetiree, addDeceased, addHeir, addLoan and addShare. The tests cover which people get
 * hoghogh_mahane rows, the figures copied and summed into each row, how loan and share plans move
 * once per month, and what the returned SalaryListSummary counts and names. Rebuilding a month
 * with replace reuses the instalments that month recorded instead of advancing the plans again.
 * Refusals go through expectRefused, which compares snapshot() before and after, so every refused
 * run must leave each table unchanged. The last tests break a run midway and run two builders on
 * separate connections at the same time.
 */
#include "salary_fixture.h"

#include "data/error.h"

#include <functional>
#include <thread>

namespace pension::payroll::testing {
namespace {

using pension::testing::TestDatabase;

// An amount that fits in 64 bits once but not twice.
constexpr qint64 kHuge = 5'000'000'000'000'000'000LL;

class SalaryCreateTest : public SalaryTest {
protected:
    // Runs work, expects it to throw an Error whose message contains the given text, and then
    // requires the whole database to match the snapshot taken beforehand. A refusal here therefore
    // also proves that nothing was written.
    void expectRefused(const std::function<void()> &work, const QString &message)
    {
        const QString before = snapshot();
        try {
            work();
            // If work succeeded, the snapshot comparison below will usually fail as well, because
            // the run has stored rows.
            ADD_FAILURE() << "not refused: " << message.toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(message)) << e.message().toStdString();
        }
        EXPECT_EQ(snapshot(), before);
    }
};

TEST_P(SalaryCreateTest, RetireeRowCopiesTheRegisterAndComputesItsTotals)
{
    // Every register column that the list row copies or sums gets a distinct amount, so each
    // expected figure can be traced to its source.
    addRetiree(101, {{QStringLiteral("khales_hoghogh"), 20'000'000},
                     {QStringLiteral("bime_takmili"), 300'000},
                     {QStringLiteral("kasr_vam"), 1'000'000},
                     {QStringLiteral("bime_salamat"), 340'000},
                     {QStringLiteral("moavaghe_bime"), 10'000},
                     {QStringLiteral("tabai_2_mablagh"), 20'000},
                     {QStringLiteral("tabai_3_mablagh"), 30'000},
                     {QStringLiteral("kanon1"), 40'000},
                     {QStringLiteral("kanon2"), 50'000},
                     {QStringLiteral("bime_omr"), 60'000},
                     {QStringLiteral("aele_mandi"), 700'000},
                     {QStringLiteral("moavaghe_aele"), 70'000},
                     {QStringLiteral("moavaghe_olad"), 80'000},
                     {QStringLiteral("cod_shahr"), 9},
                     {QStringLiteral("onvan_shahr"), QStringLiteral("تبریز")},
                     {QStringLiteral("cod_shahr_khedmat"), 3},
                     {QStringLiteral("onvan_shahr_khedmat"), QStringLiteral("مراغه")},
                     {QStringLiteral("cod_meli"), QStringLiteral("0012345678")}});
    // A share plan with an instalment of 200,000 and no loan, so vam_2 below holds only the share.
    addShare(101, 1, 200'000);

    create(QStringLiteral("1"));

    const QVariantMap r = listRow(QStringLiteral("1"), 101);
    EXPECT_EQ(r.value(QStringLiteral("noe_list")).toInt(), 1);
    // hoghogh copies khales_hoghogh, and vam copies kasr_vam.
    EXPECT_EQ(r.value(QStringLiteral("hoghogh")).toLongLong(), 20'000'000);
    EXPECT_EQ(r.value(QStringLiteral("vam")).toLongLong(), 1'000'000);
    EXPECT_EQ(r.value(QStringLiteral("moavaghe_aele_mandi")).toLongLong(), 70'000);
    EXPECT_EQ(r.value(QStringLiteral("moavaghe_hagh_olad")).toLongLong(), 80'000);
    // cod_shahr and onvan_shahr come from the cod_shahr_khedmat pair (3, the second city), not
    // from cod_shahr 9.
    EXPECT_EQ(r.value(QStringLiteral("cod_shahr")).toInt(), 3);
    EXPECT_EQ(r.value(QStringLiteral("onvan_shahr")).toString(), QStringLiteral("مراغه"));
    EXPECT_EQ(r.value(QStringLiteral("cod_meli")).toString(), QStringLiteral("0012345678"));
    // 18,700,000 is 20,000,000 less bime_takmili 300,000 and less kasr_vam 1,000,000.
    EXPECT_EQ(r.value(QStringLiteral("daryafti_sazman")).toLongLong(), 18'700'000);
    // With no loan, vam_2 is the share instalment alone.
    EXPECT_EQ(r.value(QStringLiteral("vam_2")).toLongLong(), 200'000);
    // 340,000 + 10,000 + 20,000 + 30,000 + 40,000 + 50,000 + 60,000 + 200,000
    EXPECT_EQ(r.value(QStringLiteral("jam_kosor")).toLongLong(), 750'000);
    // No loan row: the balance sum stays empty; empty register values stay empty.
    EXPECT_TRUE(r.value(QStringLiteral("mande_ghest")).isNull());
    // An unset register value stays NULL. fot_shode is NULL on a retiree row, and taid_nahai is
    // NULL until the month is approved.
    EXPECT_TRUE(r.value(QStringLiteral("hagh_olad")).isNull());
    EXPECT_TRUE(r.value(QStringLiteral("fot_shode")).isNull());
    EXPECT_TRUE(r.value(QStringLiteral("taid_nahai")).isNull());
}

TEST_P(SalaryCreateTest, EmptyHealthInsuranceOfARetireeIsWrittenAsZero)
{
    // A retiree with no bime_salamat set. The row still gets 0 there, and jam_kosor sums to 0, not
    // NULL.
    addRetiree(101);
    create(QStringLiteral("1"));
    const QVariantMap r = listRow(QStringLiteral("1"), 101);
    EXPECT_FALSE(r.value(QStringLiteral("bime_salamat")).isNull());
    EXPECT_EQ(r.value(QStringLiteral("bime_salamat")).toLongLong(), 0);
    EXPECT_EQ(r.value(QStringLiteral("jam_kosor")).toLongLong(), 0);
}

TEST_P(SalaryCreateTest, OnlyLivingRetireesAndActiveHeirsGetRows)
{
    addRetiree(101);
    // 102 is marked dead and gets no row. 103 has a NULL status and still gets one, so retireeRows
    // is 2.
    addRetiree(102, {{QStringLiteral("vaziyat_hayati"), QStringLiteral("فوت")}});
    addRetiree(103, {{QStringLiteral("vaziyat_hayati"), QVariant()}});
    addDeceased(500, QStringLiteral("حسن"), QStringLiteral("رضایی"));
    addHeir(500, QStringLiteral("مریم"), QStringLiteral("1111111111"));
    // Only مریم stays active. The other two heirs carry the inactive status, once with each yeh
    // spelling, and both are left out.
    addHeir(500, QStringLiteral("زهرا"), QStringLiteral("2222222222"),
            {{QStringLiteral("vaziyat_hayati"), QStringLiteral("غیر فعال")}});
    // The same status typed with the Arabic yeh.
    addHeir(500, QStringLiteral("سارا"), QStringLiteral("3333333333"),
            {{QStringLiteral("vaziyat_hayati"), QStringLiteral("غير فعال")}});
    // A sub-record that belongs to no case.
    insert(QStringLiteral("zir_form_movazafin_1397"),
           {{QStringLiteral("name"), QStringLiteral("بی‌پرونده")}});

    const SalaryListSummary summary = create(QStringLiteral("1"));

    // Three rows in all: retirees 101 and 103 plus the single active heir. The sub-record without
    // a case adds nothing.
    EXPECT_EQ(summary.retireeRows, 2);
    EXPECT_EQ(summary.heirRows, 1);
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane")), 3);
    EXPECT_TRUE(listRow(QStringLiteral("1"), 102).isEmpty());
    EXPECT_FALSE(listRow(QStringLiteral("1"), 500, QStringLiteral("مریم")).isEmpty());
}

TEST_P(SalaryCreateTest, OnlyTheFirstSpouseGetsTheFamilyAllowance)
{
    // The deceased's record carries aele_mandi 900,000 and moavaghe_aele 90,000, which go to the
    // first spouse only.
    addDeceased(
        500, QStringLiteral("حسن"), QStringLiteral("رضایی"),
        {{QStringLiteral("aele_mandi"), 900'000}, {QStringLiteral("moavaghe_aele"), 90'000}});
    addHeir(500, QStringLiteral("مریم"), QStringLiteral("1111111111"),
            {{QStringLiteral("noe"), QStringLiteral("همسر1")},
             {QStringLiteral("bime_takmili"), 100'000},
             {QStringLiteral("kasr_vam"), 200'000},
             {QStringLiteral("bime_salamat"), 68'000},
             {QStringLiteral("tabai_3_mablagh"), 5'000},
             {QStringLiteral("kanon1"), 1'000},
             {QStringLiteral("cod"), 1},
             {QStringLiteral("onvan_bank"), QStringLiteral("ملی")}});
    addHeir(500, QStringLiteral("زهرا"), QStringLiteral("2222222222"),
            {{QStringLiteral("noe"), QStringLiteral("همسر2")}});
    // Case 600 has an heir but no deceased record.
    addHeir(600, QStringLiteral("سارا"), QStringLiteral("3333333333"),
            {{QStringLiteral("noe"), QStringLiteral("همسر1")}});

    create(QStringLiteral("1"));

    const QVariantMap spouse = listRow(QStringLiteral("1"), 500, QStringLiteral("مریم"));
    EXPECT_EQ(spouse.value(QStringLiteral("noe_list")).toInt(), 2);
    EXPECT_EQ(spouse.value(QStringLiteral("fot_shode")).toString(), QStringLiteral("حسن رضایی"));
    // The allowance and its arrears come from the deceased's record, not from the heir's own
    // columns.
    EXPECT_EQ(spouse.value(QStringLiteral("aele_mandi")).toLongLong(), 900'000);
    EXPECT_EQ(spouse.value(QStringLiteral("moavaghe_aele_mandi")).toLongLong(), 90'000);
    EXPECT_EQ(spouse.value(QStringLiteral("hoghogh")).toLongLong(), 4'000'000);
    // 3,700,000 is 4,000,000 less bime_takmili 100,000 and less kasr_vam 200,000, the same rule as
    // for a retiree.
    EXPECT_EQ(spouse.value(QStringLiteral("daryafti_sazman")).toLongLong(), 3'700'000);
    // 74,000 is bime_salamat 68,000 plus tabai_3_mablagh 5,000 plus kanon1 1,000.
    EXPECT_EQ(spouse.value(QStringLiteral("jam_kosor")).toLongLong(), 74'000);
    // An heir row with no loan stores 0 in mande_ghest. A retiree row in the same position stores
    // NULL.
    EXPECT_EQ(spouse.value(QStringLiteral("mande_ghest")).toLongLong(), 0);
    EXPECT_FALSE(spouse.value(QStringLiteral("mande_ghest")).isNull());
    // cod_varase copies the heir's cod.
    EXPECT_EQ(spouse.value(QStringLiteral("cod_varase")).toInt(), 1);
    EXPECT_EQ(spouse.value(QStringLiteral("onvan_bank")).toString(), QStringLiteral("ملی"));
    EXPECT_TRUE(spouse.value(QStringLiteral("bime_omr")).isNull());

    const QVariantMap second = listRow(QStringLiteral("1"), 500, QStringLiteral("زهرا"));
    // The spouse marked همسر2 gets neither allowance column.
    EXPECT_TRUE(second.value(QStringLiteral("aele_mandi")).isNull());
    EXPECT_TRUE(second.value(QStringLiteral("moavaghe_aele_mandi")).isNull());

    // A case without the deceased's record.
    const QVariantMap orphan = listRow(QStringLiteral("1"), 600, QStringLiteral("سارا"));
    // With no deceased record, name and family are both empty, and fot_shode keeps the single
    // joining space.
    EXPECT_EQ(orphan.value(QStringLiteral("fot_shode")).toString(), QStringLiteral(" "));
    EXPECT_TRUE(orphan.value(QStringLiteral("aele_mandi")).isNull());
}

TEST_P(SalaryCreateTest, LoanIsTakenMonthByMonthUntilItIsPaidOff)
{
    addRetiree(101);
    // Balance 1,500,000 with an instalment of 1,000,000.
    const qint64 loan = addLoan(101, 7, 1'500'000, 1'000'000);
    struct Month {
        const char *month;
        qint64 taken;
        qint64 balance;
        int paid;
        qint64 instalmentRows;
    };
    // Month 1 takes 1,000,000 and leaves 500,000. Month 2 takes only the remaining 500,000 and
    // closes the loan. Month 3 takes nothing and adds no instalment row.
    const Month months[] = {
        {"1", 1'000'000, 500'000, 1, 1}, {"2", 500'000, 0, 2, 2}, {"3", 0, 0, 2, 2}};
    for (const Month &m : months) {
        SCOPED_TRACE(m.month);
        // Each month is a separate build, and the loan's state carries over from the earlier
        // months.
        create(QLatin1String(m.month));
        const QVariantMap r = listRow(QLatin1String(m.month), 101);
        EXPECT_EQ(r.value(QStringLiteral("vam_2")).toLongLong(), m.taken);
        EXPECT_EQ(r.value(QStringLiteral("mande_ghest")).toLongLong(), m.balance);
        EXPECT_EQ(r.value(QStringLiteral("jam_kosor")).toLongLong(), m.taken);
        const QVariantMap l = row(QStringLiteral("vam_kasr"), loan);
        EXPECT_EQ(l.value(QStringLiteral("mande_kol")).toLongLong(), m.balance);
        EXPECT_EQ(l.value(QStringLiteral("ghest_pardakht_shode")).toInt(), m.paid);
        EXPECT_EQ(count(QStringLiteral("zir_kasr_vam")), m.instalmentRows);
    }
    // Month 2's instalment row stores the 500,000 actually taken, not the planned 1,000,000.
    EXPECT_EQ(count(QStringLiteral("zir_kasr_vam"),
                    QStringLiteral("mah = '2' AND sal = '1397' AND mablagh = 500000 AND "
                                   "sh_daftar_kol = 101 AND shnase_vam = 7")),
              1);
}

TEST_P(SalaryCreateTest, LoanCasesOfOneMonth)
{
    struct Case {
        const char *name;
        qint64 balance;
        qint64 instalment;
        qint64 taken;
        qint64 balanceAfter;
    };
    // The amount taken is the smaller of balance and instalment, and only while the balance is
    // above 0. A negative balance takes nothing and stays as it is.
    const Case cases[] = {{"balance above the instalment", 1'000'000, 300'000, 300'000, 700'000},
                          {"balance equal to the instalment", 300'000, 300'000, 300'000, 0},
                          {"balance below the instalment", 100'000, 300'000, 100'000, 0},
                          {"paid off", 0, 300'000, 0, 0},
                          {"negative balance", -5'000, 300'000, 0, -5'000}};
    qint64 ledger = 100;
    for (const Case &c : cases) {
        // Each case gets its own retiree, with loan identifier equal to its ledger number: 101 to
        // 105.
        addRetiree(++ledger);
        addLoan(ledger, ledger, c.balance, c.instalment);
    }
    create(QStringLiteral("4"));
    ledger = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap r = listRow(QStringLiteral("4"), ++ledger);
        EXPECT_EQ(r.value(QStringLiteral("vam_2")).toLongLong(), c.taken);
        EXPECT_EQ(r.value(QStringLiteral("mande_ghest")).toLongLong(), c.balanceAfter);
        // An instalment row is written only when something was taken.
        EXPECT_EQ(
            count(QStringLiteral("zir_kasr_vam"), QStringLiteral("sh_daftar_kol = ?"), {ledger}),
            c.taken > 0 ? 1 : 0);
    }
}

TEST_P(SalaryCreateTest, BalanceSumCoversEveryLoanOfThePerson)
{
    addRetiree(101);
    // Loan 1 takes 100,000 and leaves 900,000. Loan 2 is already paid. Loan 3 takes its remaining
    // 50,000. Loan 4 has a NULL balance and no instalment.
    addLoan(101, 1, 1'000'000, 100'000);
    addLoan(101, 2, 0, 100'000);
    addLoan(101, 3, 50'000, 100'000);
    addLoan(101, 4, 0, 0, {{QStringLiteral("mande_kol"), QVariant()}});
    create(QStringLiteral("1"));
    const QVariantMap r = listRow(QStringLiteral("1"), 101);
    // vam_2 is 100,000 + 50,000, and mande_ghest is the 900,000 that stays owed across all four
    // loans.
    EXPECT_EQ(r.value(QStringLiteral("vam_2")).toLongLong(), 150'000);
    EXPECT_EQ(r.value(QStringLiteral("mande_ghest")).toLongLong(), 900'000);
}

TEST_P(SalaryCreateTest, HeirsTakeOnlyTheirOwnLoansAndShares)
{
    addDeceased(500, QStringLiteral("حسن"), QStringLiteral("رضایی"));
    addHeir(500, QStringLiteral("مریم"), QStringLiteral("0011111111"));
    addHeir(500, QStringLiteral("زهرا"), QStringLiteral("0022222222"));
    // The loans' owner codes lack the leading zeros of the heirs' codes and still match them.
    addLoan(500, 1, 900'000, 300'000, {{QStringLiteral("cod_meli"), 11111111}});
    addLoan(500, 2, 800'000, 400'000, {{QStringLiteral("cod_meli"), 22222222}});
    // The share belongs to the second heir only.
    addShare(500, 3, 50'000, {{QStringLiteral("cod_meli"), 22222222}});

    create(QStringLiteral("1"));

    const QVariantMap first = listRow(QStringLiteral("1"), 500, QStringLiteral("مریم"));
    EXPECT_EQ(first.value(QStringLiteral("vam_2")).toLongLong(), 300'000);
    EXPECT_EQ(first.value(QStringLiteral("mande_ghest")).toLongLong(), 600'000);
    const QVariantMap second = listRow(QStringLiteral("1"), 500, QStringLiteral("زهرا"));
    // 450,000 is loan 2's instalment of 400,000 plus the 50,000 share. mande_ghest counts only the
    // loan's 400,000 left over.
    EXPECT_EQ(second.value(QStringLiteral("vam_2")).toLongLong(), 450'000);
    EXPECT_EQ(second.value(QStringLiteral("mande_ghest")).toLongLong(), 400'000);
    // Exactly one instalment row belongs to the second heir.
    EXPECT_EQ(count(QStringLiteral("zir_kasr_vam"), QStringLiteral("cod_meli = 22222222")), 1);
}

TEST_P(SalaryCreateTest, HeirWithoutANationalCodeTakesNoPlanAndIsNamed)
{
    addDeceased(500, QStringLiteral("حسن"), QStringLiteral("رضایی"));
    // One heir has an empty code and another (below) has a NULL code. Both are treated as having
    // no code.
    addHeir(500, QStringLiteral("مریم"), QStringLiteral(""));
    addHeir(500, QStringLiteral("زهرا"), QStringLiteral("0011111111"));
    addHeir(500, QStringLiteral("سارا"), QStringLiteral("0022222222"),
            {{QStringLiteral("cod_meli"), QVariant()}});
    // Loan 1 has no owner code, so on an heir case it belongs to nobody.
    const qint64 unowned = addLoan(500, 1, 5'000'000, 1'000'000);
    addLoan(500, 2, 900'000, 300'000, {{QStringLiteral("cod_meli"), 11111111}});
    addShare(500, 3, 50'000);
    // A paid-off loan without an owner asks for nothing.
    addLoan(500, 4, 0, 100'000);
    // An owner code that no heir of the case has.
    addLoan(500, 5, 700'000, 100'000, {{QStringLiteral("cod_meli"), 99999999}});

    const SalaryListSummary summary = create(QStringLiteral("1"));

    for (const char *name : {"مریم", "سارا"}) {
        SCOPED_TRACE(name);
        const QVariantMap heir = listRow(QStringLiteral("1"), 500, QString::fromUtf8(name));
        // Heirs without a code take no loan or share, and their deductions stay at 0.
        EXPECT_EQ(heir.value(QStringLiteral("vam_2")).toLongLong(), 0);
        EXPECT_EQ(heir.value(QStringLiteral("mande_ghest")).toLongLong(), 0);
        EXPECT_EQ(heir.value(QStringLiteral("jam_kosor")).toLongLong(), 0);
    }
    const QVariantMap owner = listRow(QStringLiteral("1"), 500, QStringLiteral("زهرا"));
    EXPECT_EQ(owner.value(QStringLiteral("vam_2")).toLongLong(), 300'000);
    EXPECT_EQ(owner.value(QStringLiteral("mande_ghest")).toLongLong(), 600'000);
    // Only loan 2, owned by the heir with a code, is taken. The ownerless share is not, so
    // zir_saham stays empty.
    EXPECT_EQ(count(QStringLiteral("zir_kasr_vam")), 1);
    EXPECT_EQ(count(QStringLiteral("zir_saham")), 0);
    // The unowned loan's balance is left untouched.
    EXPECT_EQ(
        row(QStringLiteral("vam_kasr"), unowned).value(QStringLiteral("mande_kol")).toLongLong(),
        5'000'000);

    // Heirs without a code are named in the order they were added, with the deceased's family
    // appended to each name.
    ASSERT_EQ(summary.heirsWithoutCode.size(), 2);
    EXPECT_EQ(summary.heirsWithoutCode[0].ledger, 500);
    EXPECT_EQ(summary.heirsWithoutCode[0].name, QStringLiteral("مریم رضایی"));
    EXPECT_EQ(summary.heirsWithoutCode[1].name, QStringLiteral("سارا رضایی"));
    // Ownerless loans 1 and 5 come before share 3. Loan 4, already paid off, is not named.
    const struct {
        NamedPlan::Kind kind;
        qint64 identifier;
    } ownerless[] = {{NamedPlan::Loan, 1}, {NamedPlan::Loan, 5}, {NamedPlan::Share, 3}};
    ASSERT_EQ(summary.plansWithoutOwner.size(), qsizetype(std::size(ownerless)));
    for (qsizetype i = 0; i < summary.plansWithoutOwner.size(); ++i) {
        EXPECT_EQ(summary.plansWithoutOwner[i].kind, ownerless[i].kind);
        EXPECT_EQ(summary.plansWithoutOwner[i].ledger, 500);
        EXPECT_EQ(summary.plansWithoutOwner[i].identifier, ownerless[i].identifier);
    }
}

TEST_P(SalaryCreateTest, RetireeStillTakesLoansWithoutAnOwnerCode)
{
    // On a retiree's own ledger, a loan with no owner code is still taken.
    addRetiree(101);
    addLoan(101, 1, 1'000'000, 100'000);
    const SalaryListSummary summary = create(QStringLiteral("1"));
    EXPECT_EQ(listRow(QStringLiteral("1"), 101).value(QStringLiteral("vam_2")).toLongLong(),
              100'000);
    EXPECT_TRUE(summary.plansWithoutOwner.isEmpty());
    EXPECT_TRUE(summary.heirsWithoutCode.isEmpty());
}

TEST_P(SalaryCreateTest, OpenLoanWithoutAnInstalmentIsSkippedAndNamed)
{
    addRetiree(101);
    // Loan 7 is open (500,000 owed) but has an instalment of 0, so the build skips it.
    const qint64 idle = addLoan(101, 7, 500'000, 0);
    addLoan(101, 8, 1'000'000, 100'000);

    const SalaryListSummary summary = create(QStringLiteral("1"));

    const QVariantMap r = listRow(QStringLiteral("1"), 101);
    // vam_2 takes only loan 8's 100,000. mande_ghest below adds loan 7's untouched 500,000 to loan
    // 8's remaining 900,000, giving 1,400,000.
    EXPECT_EQ(r.value(QStringLiteral("vam_2")).toLongLong(), 100'000);
    // The skipped loan is still owed.
    EXPECT_EQ(r.value(QStringLiteral("mande_ghest")).toLongLong(), 1'400'000);
    const QVariantMap loan = row(QStringLiteral("vam_kasr"), idle);
    EXPECT_EQ(loan.value(QStringLiteral("ghest_pardakht_shode")).toInt(), 0);
    EXPECT_EQ(loan.value(QStringLiteral("mande_kol")).toLongLong(), 500'000);
    EXPECT_EQ(count(QStringLiteral("zir_kasr_vam"), QStringLiteral("shnase_vam = 7")), 0);
    // Only loan 8 counts as an instalment. Loan 7 is reported in loansWithoutInstalment instead.
    EXPECT_EQ(summary.loanInstalments, 1);
    ASSERT_EQ(summary.loansWithoutInstalment.size(), 1);
    EXPECT_EQ(summary.loansWithoutInstalment[0].ledger, 101);
    EXPECT_EQ(summary.loansWithoutInstalment[0].identifier, 7);
}

TEST_P(SalaryCreateTest, RebuildCountsTheShareInstalmentAsRecorded)
{
    addRetiree(101);
    // The share's first build records an instalment of 200,000.
    const qint64 share = addShare(101, 4, 200'000);
    create(QStringLiteral("1"));
    // The plan's instalment changed, or stopped, after the month was built.
    for (const qint64 instalment : {qint64(300'000), qint64(0)}) {
        SCOPED_TRACE(instalment);
        // The plan's instalment is changed to 300,000 and then to 0 after month 1 was built.
        db().exec(QStringLiteral("UPDATE saham SET mablagh_ghest = ?"), {instalment});
        // The rebuild reuses the recorded 200,000: no new share instalment is counted, mande_kol
        // does not move, and there is still one zir_saham row.
        const SalaryListSummary summary = create(QStringLiteral("1"), true);
        EXPECT_EQ(summary.shareInstalments, 0);
        const QVariantMap r = listRow(QStringLiteral("1"), 101);
        EXPECT_EQ(r.value(QStringLiteral("vam_2")).toLongLong(), 200'000);
        EXPECT_EQ(r.value(QStringLiteral("jam_kosor")).toLongLong(), 200'000);
        EXPECT_EQ(
            row(QStringLiteral("saham"), share).value(QStringLiteral("mande_kol")).toLongLong(),
            200'000);
        EXPECT_EQ(count(QStringLiteral("zir_saham")), 1);
    }
}

TEST_P(SalaryCreateTest, AmountsBeyondSixtyFourBitsRefuseTheWholeRun)
{
    addRetiree(1); // an ordinary row the refused runs must not store either
    addLoan(1, 1, 1'000'000, 100'000);
    struct Case {
        const char *column;
        std::function<void(qint64 ledger)> arrange;
    };
    // Each case adds two amounts of kHuge into one sum, and 10,000,000,000,000,000,000 exceeds the
    // 64-bit maximum. daryafti_sazman subtracts a negative bime_takmili. vam_2 takes two
    // instalments of kHuge. mande_ghest adds two balances of kHuge − 1 left after instalments of
    // 1. mande_kol adds a kHuge instalment to a kHuge balance. The heir case overflows jam_kosor.
    const Case cases[] = {
        {"daryafti_sazman",
         [&](qint64 ledger) {
             addRetiree(ledger, {{QStringLiteral("khales_hoghogh"), kHuge},
                                 {QStringLiteral("bime_takmili"), -kHuge}});
         }},
        {"jam_kosor",
         [&](qint64 ledger) {
             addRetiree(ledger, {{QStringLiteral("bime_salamat"), kHuge},
                                 {QStringLiteral("moavaghe_bime"), kHuge}});
         }},
        {"vam_2",
         [&](qint64 ledger) {
             addRetiree(ledger);
             addLoan(ledger, ledger, kHuge, kHuge);
             addLoan(ledger, ledger + 1, kHuge, kHuge);
         }},
        {"mande_ghest",
         [&](qint64 ledger) {
             addRetiree(ledger);
             addLoan(ledger, ledger, kHuge, 1);
             addLoan(ledger, ledger + 1, kHuge, 1);
         }},
        {"mande_kol",
         [&](qint64 ledger) {
             addRetiree(ledger);
             addShare(ledger, ledger, kHuge, {{QStringLiteral("mande_kol"), kHuge}});
         }},
        {"jam_kosor",
         [&](qint64 ledger) {
             addDeceased(ledger, QStringLiteral("حسن"), QStringLiteral("رضایی"));
             addHeir(ledger, QStringLiteral("مریم"), QStringLiteral("1111111111"),
                     {{QStringLiteral("bime_salamat"), kHuge}, {QStringLiteral("kanon1"), kHuge}});
         }},
    };
    qint64 ledger = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        // Each case uses a new ledger: 110, 120 and so on up to 160.
        ledger += 10;
        c.arrange(ledger);
        // The refusal must name the overflowing column between « » and the ledger number it
        // happened on.
        expectRefused([&] { create(QStringLiteral("1")); },
                      QStringLiteral("«") + QLatin1String(c.column) +
                          QStringLiteral("» شماره دفتر کل ") + QString::number(ledger));
        // The case's rows are removed again so that the next case fails only on its own overflow.
        for (const char *table : {"moshakhasat_ashkhas_1397", "moshakhasat_movazafin_1397",
                                  "zir_form_movazafin_1397", "vam_kasr", "saham"})
            db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table) +
                          QStringLiteral(" WHERE sh_daftar_kol = ?"),
                      {ledger});
    }
    // With every overflowing row gone, the build succeeds and stores only ledger 1's row.
    create(QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane")), 1);
}

TEST_P(SalaryCreateTest, LongDeceasedNameIsCutAtAWordBoundary)
{
    // Name and family are 50 wide each in the register.
    const QString a30(30, QChar(u'ا'));
    const QString b10(10, QChar(u'ب'));
    const QString c15(15, QChar(u'ج'));
    const QString d50(50, QChar(u'د'));
    const QString e48(48, QChar(u'ه'));
    struct Case {
        QString name;
        QString family;
        QString kept;
    };
    // fot_shode joins name and family with a space and keeps at most 50 characters. Case 1 is 57
    // long and is cut before the last word, keeping 41. Case 2 keeps only the name. Case 3 is a
    // leading space plus 50 letters and keeps 49 letters. Case 4 is exactly 50 long and is kept
    // whole.
    const Case cases[] = {
        {a30, b10 + QLatin1Char(' ') + c15, a30 + QLatin1Char(' ') + b10},
        {QStringLiteral("حسن"), d50, QStringLiteral("حسن")},
        {QString(), d50, d50.left(49)},                         // no word boundary to cut at
        {e48, QStringLiteral("و"), e48 + QStringLiteral(" و")}, // exactly 50: kept whole
    };
    qint64 ledger = 500;
    for (const Case &c : cases) {
        addDeceased(++ledger, c.name, c.family);
        // Two heirs per case, so heirRows is 8.
        addHeir(ledger, QStringLiteral("مریم"), QStringLiteral("1111111111"));
        addHeir(ledger, QStringLiteral("زهرا"), QStringLiteral("2222222222"));
    }

    const SalaryListSummary summary = create(QStringLiteral("1"));

    EXPECT_EQ(summary.heirRows, 8);
    ledger = 500;
    for (const Case &c : cases) {
        SCOPED_TRACE(ledger + 1);
        const QVariantMap r = listRow(QStringLiteral("1"), ++ledger, QStringLiteral("زهرا"));
        EXPECT_EQ(r.value(QStringLiteral("fot_shode")).toString(), c.kept);
        // The cut applies only to the list row. The deceased's register row keeps its full family.
        EXPECT_EQ(count(QStringLiteral("moshakhasat_movazafin_1397"),
                        QStringLiteral("sh_daftar_kol = ? AND family = ?"), {ledger, c.family}),
                  1);
    }
    // Ledger 504 was not cut, so only the first three cases are reported.
    EXPECT_EQ(summary.shortenedDeceasedNames, (QList<qint64>{501, 502, 503}));
}

TEST_P(SalaryCreateTest, SharePlanAddsOnePaymentPerMonth)
{
    addRetiree(101);
    // mande_kol starts at 1,000,000 and grows by the 200,000 instalment each month, reaching
    // 1,400,000 after two months.
    const qint64 share = addShare(101, 4, 200'000, {{QStringLiteral("mande_kol"), 1'000'000}});
    addShare(101, 5, 0); // no instalment: not a plan the run takes
    create(QStringLiteral("1"));
    create(QStringLiteral("2"));
    EXPECT_EQ(row(QStringLiteral("saham"), share).value(QStringLiteral("mande_kol")).toLongLong(),
              1'400'000);
    EXPECT_EQ(
        count(QStringLiteral("zir_saham"), QStringLiteral("mablagh = 200000 AND shnase_vam = 4")),
        2);
    // Share 5, which has no instalment, adds no rows.
    EXPECT_EQ(count(QStringLiteral("zir_saham")), 2);
    EXPECT_EQ(listRow(QStringLiteral("2"), 101).value(QStringLiteral("vam_2")).toLongLong(),
              200'000);
}

TEST_P(SalaryCreateTest, RebuildingAMonthAdvancesNothingTwice)
{
    addRetiree(101);
    const qint64 loan = addLoan(101, 1, 1'500'000, 1'000'000);
    const qint64 share = addShare(101, 2, 200'000);
    create(QStringLiteral("1"));
    // Month 1 takes 1,000,000 of the loan plus the 200,000 share. Month 2 takes the loan's last
    // 500,000 plus 200,000, which is 700,000.
    create(QStringLiteral("2"));
    // Month 2 closed the loan; rebuilding it must still count that last instalment.
    for (const char *month : {"1", "2"}) {
        SCOPED_TRACE(month);
        const qint64 taken =
            listRow(QLatin1String(month), 101).value(QStringLiteral("vam_2")).toLongLong();
        // The rebuild replaces the month's single row and takes no new instalments, yet vam_2
        // matches what the original build took.
        const SalaryListSummary summary = create(QLatin1String(month), true);
        EXPECT_EQ(summary.replacedRows, 1);
        EXPECT_EQ(summary.loanInstalments, 0);
        EXPECT_EQ(summary.shareInstalments, 0);
        EXPECT_EQ(listRow(QLatin1String(month), 101).value(QStringLiteral("vam_2")).toLongLong(),
                  taken);
    }
    EXPECT_EQ(listRow(QStringLiteral("2"), 101).value(QStringLiteral("vam_2")).toLongLong(),
              700'000);
    // The loan still shows 2 paid instalments, and the share shows 400,000 (two months of
    // 200,000), not four.
    EXPECT_EQ(
        row(QStringLiteral("vam_kasr"), loan).value(QStringLiteral("ghest_pardakht_shode")).toInt(),
        2);
    EXPECT_EQ(row(QStringLiteral("saham"), share).value(QStringLiteral("mande_kol")).toLongLong(),
              400'000);
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane")), 2);
    EXPECT_EQ(count(QStringLiteral("zir_kasr_vam")), 2);
}

TEST_P(SalaryCreateTest, ExistingListIsKeptUnlessReplaced)
{
    addRetiree(101);
    // Month 1 holds one row before retiree 102 is added.
    create(QStringLiteral("1"));
    addRetiree(102);
    expectRefused([&] { create(QStringLiteral("1")); },
                  QStringLiteral("لیست حقوق در این ماه وجود دارد"));
    // Only with replace is the month rebuilt, now with 2 rows.
    create(QStringLiteral("1"), true);
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane")), 2);
}

TEST_P(SalaryCreateTest, AnyApprovedRowClosesTheMonth)
{
    addRetiree(101);
    addRetiree(102);
    addLoan(101, 1, 1'000'000, 100'000);
    // The first row of the month is not approved; a later one is.
    insert(QStringLiteral("hoghogh_mahane"), {{QStringLiteral("mah"), QStringLiteral("1")},
                                              {QStringLiteral("sal"), year},
                                              {QStringLiteral("sh_daftar_kol"), 101}});
    // Only this second row carries taid_nahai. The refusal therefore depends on a check of every
    // row of the month, not just the first.
    insert(QStringLiteral("hoghogh_mahane"), {{QStringLiteral("mah"), QStringLiteral("1")},
                                              {QStringLiteral("sal"), year},
                                              {QStringLiteral("sh_daftar_kol"), 102},
                                              {QStringLiteral("taid_nahai"), 1}});
    const QString refusal = QStringLiteral(
        "لیست حقوق ماه مورد نظر تائید نهایی شده است - امکان ایجاد مجدد لیست وجود ندارد");
    expectRefused([&] { create(QStringLiteral("1"), true); }, refusal);
    // In ledger mode too, even for a ledger number without a row in the month.
    addRetiree(103);
    // Ledger 103 has no row in the month, and the month is still refused.
    expectRefused([&] { create(QStringLiteral("1"), true, QStringLiteral("103")); }, refusal);
}

TEST_P(SalaryCreateTest, LedgerModeRebuildsOnlyThatLedger)
{
    addRetiree(101, {{QStringLiteral("khales_hoghogh"), 1'000}});
    addRetiree(102, {{QStringLiteral("khales_hoghogh"), 2'000}});
    addDeceased(500, QStringLiteral("حسن"), QStringLiteral("رضایی"));
    addHeir(500, QStringLiteral("مریم"), QStringLiteral("1111111111"));
    create(QStringLiteral("1"));
    // Every retiree's khales_hoghogh is raised after month 1 was built.
    db().exec(QStringLiteral("UPDATE moshakhasat_ashkhas_1397 SET khales_hoghogh = 5000"));

    // The ledger is given in Persian digits and is read as 102. Only that row is replaced and
    // picks up 5,000, while 101 keeps 1,000.
    const SalaryListSummary summary = create(QStringLiteral("1"), true, QStringLiteral("۱۰۲"));

    EXPECT_EQ(summary.replacedRows, 1);
    EXPECT_EQ(summary.retireeRows, 1);
    EXPECT_EQ(summary.heirRows, 0); // the heirs' pass is narrowed to the ledger as well
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane")), 3);
    EXPECT_EQ(listRow(QStringLiteral("1"), 101).value(QStringLiteral("hoghogh")).toLongLong(),
              1'000);
    EXPECT_EQ(listRow(QStringLiteral("1"), 102).value(QStringLiteral("hoghogh")).toLongLong(),
              5'000);

    // A case's ledger number rebuilds that case's heirs.
    const SalaryListSummary heirs = create(QStringLiteral("1"), true, QStringLiteral("500"));
    EXPECT_EQ(heirs.replacedRows, 1);
    EXPECT_EQ(heirs.heirRows, 1);
    EXPECT_EQ(heirs.retireeRows, 0);
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane")), 3);
}

TEST_P(SalaryCreateTest, BadRequestsAreRefusedBeforeAnythingChanges)
{
    addRetiree(101);
    addLoan(101, 1, 1'000'000, 100'000);
    create(QStringLiteral("1"));
    // An empty ledger and a non-numeric ledger are both refused before the list is touched.
    expectRefused([&] { create(QStringLiteral("1"), true, QStringLiteral("")); },
                  QStringLiteral("لطفا شماره دفتر کل را وارد کنید"));
    expectRefused([&] { create(QStringLiteral("1"), true, QStringLiteral("12a")); },
                  QStringLiteral("عدد نیست"));
    struct BadMonth {
        const char *month;
        const char *year;
        const char *message;
    };
    // Months outside 1 to 12, empty or non-numeric are refused, and so are years without exactly
    // four digits.
    const BadMonth bad[] = {{"0", "1397", "ماه"},  {"13", "1397", "ماه"}, {"", "1397", "ماه"},
                            {"1a", "1397", "ماه"}, {"1", "97", "سال"},    {"1", "13977", "سال"}};
    for (const BadMonth &b : bad) {
        SCOPED_TRACE(b.month);
        SCOPED_TRACE(b.year);
        expectRefused([&] { SalaryMonth::parse(QLatin1String(b.month), QLatin1String(b.year)); },
                      QString::fromUtf8(b.message));
    }
    // Persian digits are accepted, and the leading zero of ۰۳ is dropped.
    EXPECT_EQ(SalaryMonth::parse(QStringLiteral("۰۳"), QStringLiteral("۱۳۹۷")).month,
              QStringLiteral("3"));
    expectRefused(
        [&] {
            // The builder is called directly with working year 1399, and the refusal names that
            // year's moshakhasat_ashkhas table.
            SalaryListBuilder(db(), {SalaryMonth::parse(QStringLiteral("2"), year),
                                     QStringLiteral("1399"), std::nullopt, false})
                .build();
        },
        QStringLiteral("moshakhasat_ashkhas_1399"));
}

TEST_P(SalaryCreateTest, FailureInTheMiddleLeavesEverythingAsBefore)
{
    // 50 retirees with loans give the run many rows to write before it reaches the share plans.
    for (qint64 ledger = 1; ledger <= 50; ++ledger) {
        addRetiree(ledger);
        addLoan(ledger, ledger, 1'000'000, 100'000);
    }
    addShare(1, 900, 10'000);
    create(QStringLiteral("1"));

    // The share plans are stored last, after the list rows, the instalment rows and the loans.
    if (db().dialect().kind() == data::Dialect::Kind::Sqlite) {
        // In SQLite, a trigger that raises ABORT makes any update of saham fail.
        db().exec(QStringLiteral("CREATE TRIGGER fail_share BEFORE UPDATE ON saham "
                                 "BEGIN SELECT RAISE(ABORT, 'share store failed'); END"));
    } else {
        // PostgreSQL needs a plpgsql trigger function plus a trigger that calls it for each row.
        db().exec(QStringLiteral("CREATE FUNCTION fail_share() RETURNS trigger LANGUAGE plpgsql "
                                 "AS $$ BEGIN RAISE EXCEPTION 'share store failed'; END $$"));
        db().exec(QStringLiteral("CREATE TRIGGER fail_share BEFORE UPDATE ON saham FOR EACH ROW "
                                 "EXECUTE FUNCTION fail_share()"));
    }
    // The failure arrives as a database error. Because expectRefused compares snapshots, the list
    // rows, instalment rows and loan updates written before the failure must all be rolled back.
    expectRefused([&] { create(QStringLiteral("2")); }, QStringLiteral("خطای پایگاه داده: "));
    // PostgreSQL's DROP TRIGGER needs the table name, and SQLite's takes none.
    db().exec(QStringLiteral("DROP TRIGGER fail_share") +
              (db().dialect().kind() == data::Dialect::Kind::Sqlite ? QString()
                                                                    : QStringLiteral(" ON saham")));

    // The heirs' pass fails after the month's old rows were deleted: an heir's deductions do not
    // fit in 64 bits.
    addDeceased(5000, QStringLiteral("حسن"), QStringLiteral("رضایی"));
    // kanon1 + kanon2 overflow this heir's jam_kosor during the rebuild of month 1.
    addHeir(5000, QStringLiteral("مریم"), QStringLiteral("1111111111"),
            {{QStringLiteral("kanon1"), kHuge}, {QStringLiteral("kanon2"), kHuge}});
    expectRefused([&] { create(QStringLiteral("1"), true); }, QStringLiteral("jam_kosor"));
    // The rollback brings back the 50 rows of month 1 that the replace had deleted.
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane"), QStringLiteral("mah = '1'")), 50);
}

TEST_P(SalaryCreateTest, TwoWorkstationsCreatingTheSameMonthMakeOneList)
{
    for (qint64 ledger = 1; ledger <= 300; ++ledger) {
        addRetiree(ledger);
        addLoan(ledger, ledger, 1'000'000, 100'000);
    }
    const QString url = m_test.url();
    std::atomic<int> created = 0;
    std::atomic<int> refused = 0;
    const auto workstation = [&] {
        // Each thread opens its own connection to the same database.
        auto database = data::Database::open(url);
        try {
            SalaryListBuilder(*database, {SalaryMonth::parse(QStringLiteral("1"), year), year,
                                          std::nullopt, false})
                .build();
            ++created;
        } catch (const Error &e) {
            // Any other error counts as neither, so the expectations below would fail.
            if (e.message().contains(QStringLiteral("لیست حقوق در این ماه وجود دارد")))
                ++refused;
        }
    };
    std::thread first(workstation);
    std::thread second(workstation);
    first.join();
    second.join();
    // Exactly one build wins and the other is refused as a month that already exists.
    EXPECT_EQ(created, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane")), 300);
    EXPECT_EQ(count(QStringLiteral("zir_kasr_vam")), 300);
    // 900,000 is 1,000,000 less one instalment of 100,000, so each loan advanced once, not twice.
    EXPECT_EQ(count(QStringLiteral("vam_kasr"), QStringLiteral("mande_kol = 900000")), 300);
}

TEST_P(SalaryCreateTest, MonthsBuiltAtOnceDoNotLoseALoanInstalment)
{
    for (qint64 ledger = 1; ledger <= 200; ++ledger) {
        addRetiree(ledger);
        addLoan(ledger, ledger, 1'000'000, 100'000);
    }
    const QString url = m_test.url();
    const auto workstation = [&](const QString &month) {
        auto database = data::Database::open(url);
        // Months 1 and 2 are built at the same time on separate connections.
        SalaryListBuilder(*database, {SalaryMonth::parse(month, year), year, std::nullopt, false})
            .build();
    };
    std::thread first(workstation, QStringLiteral("1"));
    std::thread second(workstation, QStringLiteral("2"));
    first.join();
    second.join();
    // Both instalments must land: 1,000,000 less 2 × 100,000 is 800,000, with 2 paid. A lost
    // update would leave 900,000 and 1.
    EXPECT_EQ(count(QStringLiteral("vam_kasr"),
                    QStringLiteral("mande_kol = 800000 AND ghest_pardakht_shode = 2")),
              200);
}

// TEST_P makes the fixture value-parameterised, and this line instantiates the tests above. The
// dialect checks in FailureInTheMiddleLeavesEverythingAsBefore handle both SQLite and PostgreSQL.
PENSION_BACKEND_TESTS(SalaryCreateTest);

} // namespace
} // namespace pension::payroll::testing
