/*
 * Tests, without a database, the allowance and division arithmetic: health insurance at 1.7
 * percent, overflow-checked products, dependant counts, the retiree and movazafin recomputes, the
 * division of a case's salary among heirs, arrears, and applyChanges. The computations return a
 * Record of changes instead of editing the row they get. The applied helper merges those changes
 * the way a caller stores them, and the tests check the merged row. fixedData supplies one fixed
 * set of rates, so every expected amount can be written as a product of them.
 */
#include "data/error.h"
#include "data/money.h"
#include "people/allowances.h"

#include <gtest/gtest.h>

namespace pension::people {
namespace {

// The vaziyat_hayati value the tests use to mark an heir inactive.
const QString kInactive = QStringLiteral("غیر فعال");

// Each rate is distinct, so an expected value shows which rates it used. For example, a child
// allowance is zaribSalane × emtiyazHaghOlad × children = 1000 × 50 × n, and arrears are points ×
// tafavotZaribSalane × tedadMah = points × 20 × 3.
FixedData fixedData()
{
    FixedData fixed;
    fixed.zaribSalane = 1000;
    fixed.emtiyazAele = 300;
    fixed.emtiyazHaghOlad = 50;
    fixed.tabai2 = 7000;
    fixed.tabai3 = 9000;
    fixed.bimeTakmili = 11000;
    fixed.tafavotZaribSalane = 20;
    fixed.tedadMah = 3;
    return fixed;
}

// The record after the computation's changes, as the caller would store it.
Record applied(Record row, const Record &changes)
{
    applyChanges(row, changes);
    return row;
}

// A null column fails the test here instead of reading as 0, so an amount that should have been
// set cannot pass by being empty. isNull is for the cases that expect null.
qint64 money(const Record &row, const char *column)
{
    const QVariant value = row.value(QString::fromLatin1(column));
    EXPECT_FALSE(value.isNull()) << column;
    return value.toLongLong();
}

bool isNull(const Record &row, const char *column)
{
    return row.value(QString::fromLatin1(column)).isNull();
}

TEST(HealthInsuranceAmount, IsOnePointSevenPercentRoundedHalfUpThenCut)
{
    // Each pair is a pension and its expected amount. 58 × 1.7 = 98.6 rounds to 99 and cuts to 0
    // after the division by 100. 59 × 1.7 = 100.3 gives 100 and then 1. The negative case mirrors
    // the positive one, so the cut is toward zero. 9×10^18 gives its exact amount although 17
    // times that pension is beyond 64 bits.
    const struct {
        qint64 pension;
        qint64 amount;
    } cases[] = {
        {0, 0},
        {12'345'678, 209'876},
        {58, 0},
        {59, 1},
        {235, 4}, // 1.7 × 235 = 399.5 rounds up to 400 before the division by 100
        {10'000'000, 170'000},
        {9'000'000'000'000'000'000, 153'000'000'000'000'000},
        {-12'345'678, -209'876},
    };
    for (const auto &c : cases)
        EXPECT_EQ(healthInsuranceAmount(c.pension), c.amount) << c.pension;
}

TEST(CheckedArithmetic, RefusesAnAmountBeyondSixtyFourBits)
{
    // 3×10^9 squared is 9×10^18, which is just under the qint64 maximum of about 9.22×10^18.
    // 4×10^9 × 3×10^9 = 1.2×10^19 is over it, and the minimum minus 1 is under the range, so both
    // throw Error.
    EXPECT_EQ(checkedProduct({3'000'000'000, 3'000'000'000}), 9'000'000'000'000'000'000);
    EXPECT_THROW(checkedProduct({4'000'000'000, 3'000'000'000}), Error);
    EXPECT_THROW(checkedDifference(std::numeric_limits<qint64>::min(), 1), Error);
}

TEST(DependantCounts, CountOnlyTheExactRelations)
{
    // Only the two plain relation values are counted. The child relation with an extra word after
    // it, the other relation and the null relation are not, which gives 2 spouses and 1 child.
    const DependantCounts counts = DependantCounts::of({
        {{QStringLiteral("noe"), QStringLiteral("همسر")}},
        {{QStringLiteral("noe"), QStringLiteral("همسر")}},
        {{QStringLiteral("noe"), QStringLiteral("فرزند")}},
        {{QStringLiteral("noe"), QStringLiteral("فرزند پسر")}},
        {{QStringLiteral("noe"), QStringLiteral("پدر")}},
        {{QStringLiteral("noe"), QVariant()}},
    });
    EXPECT_EQ(counts.spouses, 2);
    EXPECT_EQ(counts.children, 1);
}

// hagh_olad 500,000 and aele_mandi 777 stand for values typed by the user, so a test can tell a
// kept value from a replaced one.
Record retiree()
{
    return {{QStringLiteral("khales_hoghogh"), qint64(12'345'678)},
            {QStringLiteral("ersal_bime"), QStringLiteral("بله")},
            {QStringLiteral("tabai_2_tedad"), 2},
            {QStringLiteral("tabai_3_tedad"), 1},
            {QStringLiteral("bime_takmili_tedad"), 3},
            {QStringLiteral("hagh_olad"), qint64(500'000)},
            {QStringLiteral("aele_mandi"), qint64(777)}};
}

TEST(AllowanceRecompute, PaysOneFamilyAllowanceForTwoSpousesAndAChildAllowancePerChild)
{
    // The counts are {spouses, children} = {2, 3}. The family allowance is paid once, 1000 × 300,
    // however many spouses there are, while the child allowance is 1000 × 50 × 3 = 150,000. Health
    // insurance is 1.7 percent of 12,345,678, which is 209,876.
    const Record row = applied(retiree(), allowanceRecompute(retiree(), fixedData(), {2, 3}));
    EXPECT_EQ(money(row, "tedad_olad"), 3);
    EXPECT_EQ(money(row, "hagh_olad"), 1000 * 50 * 3);
    EXPECT_EQ(money(row, "aele_mandi"), 1000 * 300);
    EXPECT_EQ(money(row, "tabai_2_mablagh"), 2 * 7000);
    EXPECT_EQ(money(row, "tabai_3_mablagh"), 9000);
    EXPECT_EQ(money(row, "bime_takmili"), 3 * 11000);
    EXPECT_EQ(money(row, "bime_salamat"), 209'876);
}

TEST(AllowanceRecompute, WithoutASpouseTheFamilyAllowanceStaysAsItWas)
{
    // Both computations take the same arguments. With no spouse, aele_mandi is left out of the
    // changes, so a typed 777 stays and a missing value stays null rather than becoming 0.
    for (auto compute : {allowanceRecompute, allowanceFill}) {
        Record typed = retiree();
        typed.insert(QStringLiteral("aele_mandi"), qint64(777));
        EXPECT_EQ(money(applied(typed, compute(typed, fixedData(), {0, 1})), "aele_mandi"), 777);
        typed.remove(QStringLiteral("aele_mandi"));
        EXPECT_TRUE(isNull(applied(typed, compute(typed, fixedData(), {0, 1})), "aele_mandi"));
    }
}

TEST(AllowanceFill, KeepsATypedAllowanceThatTheRecomputeReplaces)
{
    const Record typed = retiree(); // hagh_olad 500,000 and aele_mandi 777 typed
    // The fill keeps a non-empty typed value and only sets tedad_olad, while the recompute
    // overwrites both: 1000 × 50 × 1 and 1000 × 300.
    const Record filled = applied(typed, allowanceFill(typed, fixedData(), {1, 1}));
    EXPECT_EQ(money(filled, "hagh_olad"), 500'000);
    EXPECT_EQ(money(filled, "aele_mandi"), 777);
    EXPECT_EQ(money(filled, "tedad_olad"), 1);
    const Record recomputed = applied(typed, allowanceRecompute(typed, fixedData(), {1, 1}));
    EXPECT_EQ(money(recomputed, "hagh_olad"), 50'000);
    EXPECT_EQ(money(recomputed, "aele_mandi"), 300'000);

    // Null, zero and an empty string all count as blank for the fill, which then computes the
    // amounts: 1000 × 50 × 2 = 100,000 and 1000 × 300.
    for (const QVariant &empty : {QVariant(), QVariant(qint64(0)), QVariant(QString())}) {
        Record blank = typed;
        blank.insert(QStringLiteral("hagh_olad"), empty);
        blank.insert(QStringLiteral("aele_mandi"), empty);
        const Record row = applied(blank, allowanceFill(blank, fixedData(), {1, 2}));
        EXPECT_EQ(money(row, "hagh_olad"), 100'000);
        EXPECT_EQ(money(row, "aele_mandi"), 300'000);
    }
}

TEST(AllowanceRecompute, HealthInsuranceFollowsTheInsuranceChoice)
{
    const struct {
        QVariant sent;
        qint64 amount;
    } cases[] = {
        {QStringLiteral("بله"), 209'876}, {QVariant(), 209'876},      {QString(), 209'876},
        {QStringLiteral("خیر"), 0},       {QStringLiteral("خير"), 0}, // typed with the Arabic yeh
    };
    for (const auto &c : cases) {
        Record row = retiree();
        row.insert(QStringLiteral("ersal_bime"), c.sent);
        // With no dependants, bime_salamat is still in the changes themselves, so money is used on
        // them directly.
        EXPECT_EQ(money(allowanceRecompute(row, fixedData(), {}), "bime_salamat"), c.amount)
            << c.sent.toString().toStdString();
    }
}

// Both the pension and every rate are missing, yet every amount, health insurance included, comes
// out as 0, not null.
TEST(AllowanceRecompute, AnEmptyFixedDataTableGivesZerosAndKeepsTheFamilyAllowance)
{
    Record row = retiree();
    row.remove(QStringLiteral("khales_hoghogh"));
    row = applied(row, allowanceRecompute(row, FixedData{}, {1, 2}));
    for (const char *column :
         {"hagh_olad", "tabai_2_mablagh", "tabai_3_mablagh", "bime_takmili", "bime_salamat"})
        EXPECT_EQ(money(row, column), 0) << column;
    EXPECT_EQ(money(row, "aele_mandi"), 0); // a spouse: zarib × points, both 0
}

TEST(RetireeArrears, AreThePointsTimesTheIncreaseTimesTheMonths)
{
    const Record withSpouse = retireeArrears(fixedData(), {1, 2});
    // Arrears do not use zaribSalane. Child arrears are 50 × 2 children × 20 × 3 = 6,000, family
    // arrears are 300 × 20 × 3 = 18,000, and tedad_olad is the child count.
    EXPECT_EQ(money(withSpouse, "moavaghe_olad"), 50 * 2 * 20 * 3);
    EXPECT_EQ(money(withSpouse, "moavaghe_aele"), 300 * 20 * 3);
    EXPECT_EQ(money(withSpouse, "tedad_olad"), 2);
    const Record withoutSpouse = retireeArrears(fixedData(), {0, 0});
    EXPECT_EQ(money(withoutSpouse, "moavaghe_olad"), 0);
    // Without a spouse, moavaghe_aele is absent from the result, so a stored value would be left
    // untouched.
    EXPECT_FALSE(withoutSpouse.contains(QStringLiteral("moavaghe_aele")));
}

// The status defaults to null, which the division treats as an active heir. kasr_bime is the yes
// value, so health insurance is deducted from the heir.
Record heir(const char *relation, const QString &name, const QVariant &status = {})
{
    return {{QStringLiteral("noe"), QString::fromUtf8(relation)},
            {QStringLiteral("name"), name},
            {QStringLiteral("vaziyat_hayati"), status},
            {QStringLiteral("kasr_bime"), QStringLiteral("بله")}};
}

// The net salary of 10,000,000 makes health insurance 170,000 at 1.7 percent. The 900,000 loan and
// 33,000 supplementary insurance are the amounts the division splits.
Record movazafin()
{
    return {{QStringLiteral("khales_hoghogh"), qint64(10'000'000)},
            {QStringLiteral("ersal_bime"), QStringLiteral("بله")},
            {QStringLiteral("bime_salamat"), qint64(170'000)},
            {QStringLiteral("bime_takmili"), qint64(33'000)},
            {QStringLiteral("kasr_vam"), qint64(900'000)},
            {QStringLiteral("tabai_2_tedad"), 1},
            {QStringLiteral("bime_takmili_tedad"), 2}};
}

TEST(MovazafinRecompute, CountsActiveChildrenAndFirstSpouses)
{
    const QList<Record> heirs{
        heir("همسر1", QStringLiteral("a")), heir("همسر2", QStringLiteral("b")),
        heir("فرزند دختر", QStringLiteral("c"), QStringLiteral("فعال")),
        heir("فرزند پسر", QStringLiteral("d")), heir("فرزند پسر", QStringLiteral("e"), kInactive)};
    // Only the first spouse numbering gives the family allowance. The children with a null or
    // active status count and the inactive one does not, so tedad_olad is 2. The per-count amounts
    // are 1 × 7000 and 2 × 11,000, and hagh_olad is not in the result at all.
    const Record row = movazafinRecompute(movazafin(), fixedData(), heirs);
    EXPECT_EQ(money(row, "tedad_olad"), 2);
    EXPECT_EQ(money(row, "aele_mandi"), 300'000);
    EXPECT_EQ(money(row, "tabai_2_mablagh"), 7000);
    EXPECT_EQ(money(row, "bime_takmili"), 22'000);
    EXPECT_EQ(money(row, "bime_salamat"), 170'000);
    EXPECT_FALSE(row.contains(QStringLiteral("hagh_olad")));
}

TEST(MovazafinRecompute, FamilyAllowanceAndHealthInsuranceCases)
{
    const Record spouse = heir("همسر1", QStringLiteral("a"));
    const struct {
        QVariant familyFlag;
        QList<Record> heirs;
        QVariant sent;
        qint64 family;
        qint64 health;
    } cases[] = {
        {QVariant(), {spouse}, QStringLiteral("بله"), 300'000, 170'000},
        {QStringLiteral("False"), {spouse}, QVariant(), 300'000, 0},
        {QStringLiteral("True"), {spouse}, QStringLiteral("خیر"), 0, 0},
        {QStringLiteral("x"), {spouse}, QString(), 0, 0},
        {QVariant(),
         {heir("همسر1", QStringLiteral("a"), kInactive)},
         QStringLiteral("بله"),
         0,
         170'000},
        {QVariant(), {heir("همسر2", QStringLiteral("a"))}, QStringLiteral("بله"), 0, 170'000},
    };
    int at = 0;
    for (const auto &c : cases) {
        Record record = movazafin();
        record.insert(QStringLiteral("tik_mohasebe_2"), c.familyFlag);
        record.insert(QStringLiteral("ersal_bime"), c.sent);
        const Record row = movazafinRecompute(record, fixedData(), c.heirs);
        EXPECT_EQ(money(row, "aele_mandi"), c.family) << "case " << at;
        EXPECT_EQ(money(row, "bime_salamat"), c.health) << "case " << at;
        ++at;
    }
}

// The division's result, applied to the record and its heirs.
struct Divided {
    Record record;
    QList<Record> heirs;
};

Divided divide(const Record &record, const QList<Record> &heirs,
               const FixedData &fixed = fixedData())
{
    // changes.heirs is indexed in parallel with heirs, one change record per heir.
    const CaseChanges changes = salaryDivision(record, fixed, heirs);
    Divided result{applied(record, changes.record), {}};
    for (qsizetype i = 0; i < heirs.size(); ++i)
        result.heirs << applied(heirs.at(i), changes.heirs.at(i));
    return result;
}

TEST(SalaryDivision, SharesByWholeNumbersAndKeepsTheRemainder)
{
    // Three active named heirs share the amounts. 10,000,000 / 3 gives 3,333,333 with 1 left
    // undivided, 170,000 / 3 gives 56,666, 33,000 / 3 gives 11,000 and 900,000 / 3 gives 300,000.
    const Divided divided = divide(movazafin(), {heir("همسر1", QStringLiteral("a")),
                                                 heir("فرزند پسر", QStringLiteral("b")),
                                                 heir("مادر", QStringLiteral("c"))});
    for (const Record &h : divided.heirs) {
        EXPECT_EQ(money(h, "hoghogh_nakhales"), 3'333'333);
        EXPECT_EQ(money(h, "bime_salamat"), 56'666);
        EXPECT_EQ(money(h, "bime_takmili"), 11'000);
        EXPECT_EQ(money(h, "kasr_vam"), 300'000);
    }
    // Only the child heir gets a child allowance; the others keep theirs (empty here).
    EXPECT_EQ(money(divided.heirs.at(1), "hagh_olad"), 50'000);
    EXPECT_TRUE(isNull(divided.heirs.at(0), "hagh_olad"));
    // The record's hagh_olad is the sum of the heirs' child allowances, here only the one child's
    // 1000 × 50.
    EXPECT_EQ(money(divided.record, "hagh_olad"), 50'000);
}

TEST(SalaryDivision, AnInactiveHeirKeepsOnlyItsLoanShare)
{
    Record gone = heir("فرزند دختر", QStringLiteral("b"), kInactive);
    // These nonzero values show that the division clears an inactive heir's columns to null rather
    // than to 0.
    gone.insert(QStringLiteral("hoghogh_nakhales"), qint64(1));
    gone.insert(QStringLiteral("hagh_olad"), qint64(2));
    gone.insert(QStringLiteral("bime_salamat"), qint64(3));
    gone.insert(QStringLiteral("bime_takmili"), qint64(4));
    const Divided divided = divide(movazafin(), {heir("همسر1", QStringLiteral("a")), gone});
    const Record &h = divided.heirs.at(1);
    for (const char *column : {"hoghogh_nakhales", "hagh_olad", "bime_salamat", "bime_takmili"})
        EXPECT_TRUE(isNull(h, column)) << column;
    // The spouse is the only sharing heir, so it gets the whole 10,000,000 as well as the whole
    // loan.
    EXPECT_EQ(money(h, "kasr_vam"), 900'000); // one sharing heir: the whole loan each
    EXPECT_EQ(money(divided.heirs.at(0), "hoghogh_nakhales"), 10'000'000);
}

TEST(SalaryDivision, AnUnnamedActiveHeirIsNotCountedButPaid)
{
    // The unnamed heir is left out of the divisor, which makes it 2, yet all three heirs get
    // 10,000,000 / 2.
    const Divided divided =
        divide(movazafin(), {heir("همسر1", QStringLiteral("a")),
                             heir("فرزند پسر", QStringLiteral("b")), heir("فرزند پسر", QString())});
    for (const Record &h : divided.heirs)
        EXPECT_EQ(money(h, "hoghogh_nakhales"), 5'000'000);
}

TEST(SalaryDivision, ChildAllowanceCases)
{
    const struct {
        QVariant flag;
        const char *relation;
        QVariant childStatus;
        QVariant before;
        QVariant after;
    } cases[] = {
        {QVariant(), "فرزند پسر", QStringLiteral("ندارد"), qint64(9), qint64(0)},
        {QVariant(), "فرزند پسر", QVariant(), qint64(9), qint64(50'000)},
        {QVariant(), "فرزند دختر", QStringLiteral("دارد"), QVariant(), qint64(50'000)},
        {QStringLiteral("False"), "فرزند دختر", QVariant(), QVariant(), qint64(50'000)},
        {QVariant(), "همسر1", QVariant(), qint64(9), qint64(9)},
        {QStringLiteral("True"), "فرزند پسر", QVariant(), qint64(9), qint64(0)},
        {QStringLiteral("True"), "همسر1", QVariant(), qint64(9), qint64(0)},
        {QStringLiteral("true"), "فرزند پسر", QVariant(), qint64(9), qint64(9)},
    };
    int at = 0;
    for (const auto &c : cases) {
        Record record = movazafin();
        record.insert(QStringLiteral("tik_mohasebe"), c.flag);
        Record h = heir(c.relation, QStringLiteral("a"));
        h.insert(QStringLiteral("vaziyat_olad"), c.childStatus);
        h.insert(QStringLiteral("hagh_olad"), c.before);
        const Divided divided = divide(record, {h});
        EXPECT_EQ(divided.heirs.at(0).value(QStringLiteral("hagh_olad")), c.after) << "case " << at;
        // The record's total counts a null heir allowance as 0.
        EXPECT_EQ(money(divided.record, "hagh_olad"), data::amountOrZero(c.after)) << "case " << at;
        ++at;
    }
}

TEST(SalaryDivision, AllHeirsInactiveShareNothingButEachCarriesTheWholeLoan)
{
    Record withShares = heir("همسر1", QStringLiteral("a"), kInactive);
    const Divided divided =
        divide(movazafin(), {withShares, heir("فرزند پسر", QStringLiteral("b"), kInactive)});
    for (const Record &h : divided.heirs) {
        EXPECT_EQ(money(h, "kasr_vam"), 900'000);
        EXPECT_TRUE(isNull(h, "hoghogh_nakhales"));
    }
    EXPECT_EQ(money(divided.record, "hagh_olad"), 0);

    // Without a loan on the record nobody's loan deduction is touched.
    Record noLoan = movazafin();
    noLoan.insert(QStringLiteral("kasr_vam"), QVariant());
    withShares.insert(QStringLiteral("kasr_vam"), qint64(123));
    // A null loan with no sharing heir leaves the heir's own 123 in place.
    EXPECT_EQ(money(divide(noLoan, {withShares}).heirs.at(0), "kasr_vam"), 123);
    // With somebody sharing, no loan on the record clears the heirs' deductions.
    withShares.insert(QStringLiteral("vaziyat_hayati"), QStringLiteral("فعال"));
    // Once one heir is active, the same null loan on the record sets the deduction to 0.
    EXPECT_EQ(money(divide(noLoan, {withShares}).heirs.at(0), "kasr_vam"), 0);
}

TEST(SalaryDivision, HealthInsuranceOnlyForHeirsItIsDeductedFrom)
{
    Record notDeducted = heir("همسر1", QStringLiteral("a"));
    notDeducted.insert(QStringLiteral("kasr_bime"), QStringLiteral("خیر"));
    Record unset = heir("مادر", QStringLiteral("b"));
    unset.remove(QStringLiteral("kasr_bime"));
    // Both heirs are active, so they still split the supplementary insurance, 33,000 / 2 = 16,500.
    // Health insurance is set only where kasr_bime is the yes value, so it stays null for a
    // refusal and for a missing flag.
    const Divided divided = divide(movazafin(), {notDeducted, unset});
    EXPECT_TRUE(isNull(divided.heirs.at(0), "bime_salamat"));
    EXPECT_TRUE(isNull(divided.heirs.at(1), "bime_salamat"));
    EXPECT_EQ(money(divided.heirs.at(0), "bime_takmili"), 16'500);
}

TEST(SalaryDivision, WorksBeyondThirtyTwoBits)
{
    Record record = movazafin();
    record.insert(QStringLiteral("khales_hoghogh"), qint64(30'000'000'001));
    const Divided divided =
        divide(record, {heir("همسر1", QStringLiteral("a")), heir("مادر", QStringLiteral("b")),
                        heir("پدر", QStringLiteral("c"))});
    // 30,000,000,001 / 3 gives 10,000,000,000 with 1 left over, which is beyond a 32-bit integer.
    EXPECT_EQ(money(divided.heirs.at(2), "hoghogh_nakhales"), 10'000'000'000);
}

TEST(HeirClass3Amount, IsTheCountTimesTheFixedAmount)
{
    // 2 × the class-3 rate of 9000. A missing count gives 0.
    EXPECT_EQ(money(heirClass3Amount({{QStringLiteral("tabai_3_tedad"), 2}}, fixedData()),
                    "tabai_3_mablagh"),
              18'000);
    EXPECT_EQ(money(heirClass3Amount({}, fixedData()), "tabai_3_mablagh"), 0);
}

TEST(MovazafinArrears, FamilyArrearsOnceAndChildArrearsPerPaidHeir)
{
    Record paid = heir("فرزند پسر", QStringLiteral("b"));
    paid.insert(QStringLiteral("hagh_olad"), qint64(50'000));
    Record unpaid = heir("فرزند پسر", QStringLiteral("c"));
    unpaid.insert(QStringLiteral("hagh_olad"), qint64(0));
    unpaid.insert(QStringLiteral("moavaghe_olad"), qint64(41));
    const QList<Record> heirs{heir("همسر1", QStringLiteral("a")), paid, unpaid, paid};
    // The first spouse earns the family arrears once on the record: 300 × 20 × 3 = 18,000. Each
    // heir with a nonzero hagh_olad earns 50 × 20 × 3 = 3,000 of child arrears, and the record
    // sums them, 2 × 3,000. The unpaid heir's key is absent, so its old 41 would stay.
    const CaseChanges changes = movazafinArrears(movazafin(), fixedData(), heirs);
    EXPECT_EQ(money(changes.record, "moavaghe_aele"), 300 * 20 * 3);
    EXPECT_EQ(money(changes.heirs.at(1), "moavaghe_olad"), 50 * 20 * 3);
    EXPECT_FALSE(changes.heirs.at(2).contains(QStringLiteral("moavaghe_olad")));
    EXPECT_EQ(money(changes.record, "moavaghe_olad"), 2 * 50 * 20 * 3);

    Record flagged = movazafin();
    flagged.insert(QStringLiteral("tik_mohasebe_2"), QStringLiteral("True"));
    // A "True" tik_mohasebe_2 gives no family arrears, and so does a list without a spouse.
    EXPECT_EQ(money(movazafinArrears(flagged, fixedData(), heirs).record, "moavaghe_aele"), 0);
    EXPECT_EQ(money(movazafinArrears(movazafin(), fixedData(), {paid}).record, "moavaghe_aele"), 0);
}

TEST(ApplyChanges, TellsNullFromZeroAndReportsRealChangesOnly)
{
    Record row{{QStringLiteral("a"), QVariant()}, {QStringLiteral("b"), 5}};
    // The int 5 and the qint64 5 compare equal and null equals null, so nothing is reported as
    // changed.
    EXPECT_FALSE(
        applyChanges(row, {{QStringLiteral("a"), QVariant()}, {QStringLiteral("b"), qint64(5)}}));
    // Null to 0, and 0 back to null, are both real changes. So is adding a column the row did not
    // have.
    EXPECT_TRUE(applyChanges(row, {{QStringLiteral("a"), qint64(0)}}));
    EXPECT_EQ(row.value(QStringLiteral("a")), QVariant(qint64(0)));
    EXPECT_TRUE(applyChanges(row, {{QStringLiteral("a"), QVariant()}}));
    EXPECT_TRUE(row.value(QStringLiteral("a")).isNull());
    EXPECT_TRUE(applyChanges(row, {{QStringLiteral("c"), QStringLiteral("x")}}));
}

} // namespace
} // namespace pension::people
