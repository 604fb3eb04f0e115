/*
 * Holds the pure computations of the pension registers. Given a row as a Record, the year's
 * FixedData and the row's dependants or heirs, each public function returns a Record or
 * CaseChanges that holds just the columns it assigns. applyChanges merges such a result into a row
 * and reports whether anything really differed. Products and sums of amounts go through the
 * checked helpers, which throw an Error instead of wrapping. Retiree rows are counted through
 * DependantCounts, while movazafin cases walk their heir rows and filter them by life status and
 * relation text.
 */
#include "people/allowances.h"

#include "data/error.h"
#include "data/money.h"
#include "data/persian_text.h"

namespace pension::people {

using data::amountOrZero;

namespace {

// Every text comparison of stored values in this file goes through data::sameText.
bool isText(const QVariant &value, QStringView expected)
{
    return data::sameText(value.toString(), expected);
}

// Record::value returns a NULL QVariant for an absent column, and amountOrZero turns that into an
// amount.
qint64 amount(const Record &row, const QString &column)
{
    return amountOrZero(row.value(column));
}

// Thrown by the checked helpers, so a computation stops instead of returning a wrapped amount.
[[noreturn]] void outOfRange()
{
    throw Error(QStringLiteral("مبلغ محاسبه شده از حد مجاز بیشتر است"));
}

// A flag holds "True", "False" or nothing; any other non-empty text also counts as set.
bool isFlagSet(const QVariant &flag)
{
    // The test against "False" is exact, so a value such as "false" counts as set.
    return !isEmptyValue(flag) && flag.toString() != QLatin1String("False");
}

bool childAllowanceFlagSet(const Record &record)
{
    return isFlagSet(record.value(QStringLiteral("tik_mohasebe")));
}

bool familyAllowanceFlagSet(const Record &record)
{
    return isFlagSet(record.value(QStringLiteral("tik_mohasebe_2")));
}

bool isActiveHeir(const Record &heir)
{
    const QVariant status = heir.value(QStringLiteral("vaziyat_hayati"));
    // A heir with no life status recorded counts as active.
    return isEmptyValue(status) || isText(status, u"فعال");
}

bool isChildHeir(const Record &heir)
{
    const QVariant relation = heir.value(QStringLiteral("noe"));
    // Only these two child relation texts count here, while DependantCounts::add matches a single
    // generic child text for retirees.
    return isText(relation, u"فرزند دختر") || isText(relation, u"فرزند پسر");
}

bool isFirstSpouseHeir(const Record &heir)
{
    // Only the relation text with the trailing 1 counts, so other spouse rows add nothing to a
    // movazafin case.
    return isText(heir.value(QStringLiteral("noe")), u"همسر1");
}

// The insurance amounts both registers derive from their typed counts.
void insuranceAmounts(const Record &row, const FixedData &fixed, Record &changes)
{
    // Each amount is count × unit price. Example: 3 × 250,000 = 750,000, and a missing count gives
    // 0.
    changes.insert(QStringLiteral("tabai_2_mablagh"),
                   checkedProduct({amount(row, QStringLiteral("tabai_2_tedad")), fixed.tabai2}));
    changes.insert(QStringLiteral("tabai_3_mablagh"),
                   checkedProduct({amount(row, QStringLiteral("tabai_3_tedad")), fixed.tabai3}));
    changes.insert(
        QStringLiteral("bime_takmili"),
        checkedProduct({amount(row, QStringLiteral("bime_takmili_tedad")), fixed.bimeTakmili}));
}

// Says whether a child or family allowance already on the row is overwritten, or kept when it
// reads non-zero.
enum class Typed { Overwrite, Keep };

Record retireeAllowances(const Record &retiree, const FixedData &fixed, DependantCounts counts,
                         Typed typed)
{
    Record changes;
    // The child count is always written, even in Keep mode.
    changes.insert(QStringLiteral("tedad_olad"), counts.children);
    // With Keep, a column is assigned only while it reads 0, so an allowance that was typed in
    // survives.
    const auto mayAssign = [&](const QString &column) {
        return typed == Typed::Overwrite || amount(retiree, column) == 0;
    };
    // Example: zaribSalane 2, emtiyazHaghOlad 100,000 and 3 children give 600,000. With no
    // children it gives 0. Without a spouse, aele_mandi is left out of the changes, so the stored
    // value stays.
    if (mayAssign(QStringLiteral("hagh_olad")))
        changes.insert(
            QStringLiteral("hagh_olad"),
            checkedProduct({fixed.zaribSalane, fixed.emtiyazHaghOlad, qint64(counts.children)}));
    // One family allowance, however many spouse rows there are.
    if (counts.spouses >= 1 && mayAssign(QStringLiteral("aele_mandi")))
        changes.insert(QStringLiteral("aele_mandi"),
                       checkedProduct({fixed.zaribSalane, fixed.emtiyazAele}));
    insuranceAmounts(retiree, fixed, changes);
    // Health insurance is 0 only when ersal_bime reads "خیر". Any other value, empty included,
    // computes it from khales_hoghogh.
    const bool notSent = isText(retiree.value(QStringLiteral("ersal_bime")), u"خیر");
    changes.insert(
        QStringLiteral("bime_salamat"),
        notSent ? 0 : healthInsuranceAmount(amount(retiree, QStringLiteral("khales_hoghogh"))));
    return changes;
}

// Heir status and relation rules of the division, per heir.
QVariant heirChildAllowance(const Record &record, const Record &heir, const FixedData &fixed)
{
    const QVariant current = heir.value(QStringLiteral("hagh_olad"));
    // The tests run in this order. An inactive heir gets NULL. An exact "True" in tik_mohasebe
    // gives 0. Any other set flag, or a heir who is not a child, keeps the current value. A child
    // whose vaziyat_olad is "ندارد" gets 0. Otherwise the heir gets the unit × coefficient
    // product.
    if (!isActiveHeir(heir))
        return QVariant();
    const QVariant flag = record.value(QStringLiteral("tik_mohasebe"));
    if (flag.toString() == QLatin1String("True"))
        return qint64(0);
    if (isFlagSet(flag) || !isChildHeir(heir))
        return current;
    if (isText(heir.value(QStringLiteral("vaziyat_olad")), u"ندارد"))
        return qint64(0);
    return checkedProduct({fixed.emtiyazHaghOlad, fixed.zaribSalane});
}

// NULL equals only NULL. A text equals only a text with the same content, so "0" differs from a
// numeric 0. Any two non-text values compare as 64-bit integers, whatever their numeric types.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    const bool aText = a.typeId() == QMetaType::QString;
    const bool bText = b.typeId() == QMetaType::QString;
    if (aText || bText)
        return aText == bText && a.toString() == b.toString();
    return a.toLongLong() == b.toLongLong();
}

} // namespace

FixedData FixedData::fromRecord(const Record &row)
{
    // An empty Record, as from an empty fixed-data table, yields zero for every coefficient and
    // NULL for both premiums.
    FixedData fixed;
    fixed.zaribSalane = amount(row, QStringLiteral("zarib_salane"));
    fixed.emtiyazAele = amount(row, QStringLiteral("emtiyaz_aele"));
    fixed.emtiyazHaghOlad = amount(row, QStringLiteral("emtiyaz_hagh_olad"));
    fixed.tabai2 = amount(row, QStringLiteral("tabai_2"));
    fixed.tabai3 = amount(row, QStringLiteral("tabai_3"));
    fixed.bimeTakmili = amount(row, QStringLiteral("bime_takmili"));
    fixed.tafavotZaribSalane = amount(row, QStringLiteral("tafavot_zarib_salane"));
    fixed.tedadMah = amount(row, QStringLiteral("tedad_mah"));
    fixed.bimeOmr = row.value(QStringLiteral("bime_omr"));
    fixed.bimeOmrDastgah = row.value(QStringLiteral("bime_omr_dastgah"));
    return fixed;
}

void DependantCounts::add(const QVariant &relation)
{
    if (isText(relation, u"همسر"))
        ++spouses;
    else if (isText(relation, u"فرزند"))
        ++children;
}

DependantCounts DependantCounts::of(const QList<Record> &dependants)
{
    DependantCounts counts;
    for (const Record &dependant : dependants)
        counts.add(dependant.value(QStringLiteral("noe")));
    return counts;
}

qint64 checkedSum(qint64 first, qint64 second)
{
    qint64 result = 0;
    // __builtin_add_overflow returns true when the exact sum does not fit. outOfRange then throws,
    // so the wrapped value stored in result is never returned.
    if (__builtin_add_overflow(first, second, &result))
        outOfRange();
    return result;
}

qint64 checkedProduct(std::initializer_list<qint64> factors)
{
    // Starts at 1, so an empty list gives 1. Overflow is tested at each step, so {2^40, 2^30, 0}
    // throws even though the full product is 0.
    qint64 result = 1;
    for (qint64 factor : factors) {
        if (__builtin_mul_overflow(result, factor, &result))
            outOfRange();
    }
    return result;
}

qint64 checkedDifference(qint64 minuend, qint64 subtrahend)
{
    qint64 result = 0;
    if (__builtin_sub_overflow(minuend, subtrahend, &result))
        outOfRange();
    return result;
}

qint64 healthInsuranceAmount(qint64 pension)
{
    if (pension < 0)
        return -healthInsuranceAmount(-pension);
    // Split into thousands so that 17 k cannot leave 64 bits for any stored amount.
    const qint64 thousands = pension / 1000;
    const qint64 rest = pension % 1000;
    // Example: 123,456 splits into 123 thousands and 456. 123 × 17 = 2,091, and (17 × 456 + 5) /
    // 1000 = 7,757 / 1000 = 7, giving 2,098.
    return checkedProduct({thousands, 17}) + (17 * rest + 5) / 1000;
}

Record allowanceRecompute(const Record &retiree, const FixedData &fixed, DependantCounts counts)
{
    // Both entry points share retireeAllowances and differ only in whether typed allowances are
    // kept.
    return retireeAllowances(retiree, fixed, counts, Typed::Overwrite);
}

Record allowanceFill(const Record &retiree, const FixedData &fixed, DependantCounts counts)
{
    return retireeAllowances(retiree, fixed, counts, Typed::Keep);
}

Record retireeArrears(const FixedData &fixed, DependantCounts counts)
{
    Record changes;
    changes.insert(QStringLiteral("tedad_olad"), counts.children);
    // Arrears = unit × children × coefficient difference × months. Example: 100,000 × 2 × 3 × 6 =
    // 3,600,000. Without a spouse, moavaghe_aele is omitted rather than set to 0.
    changes.insert(QStringLiteral("moavaghe_olad"),
                   checkedProduct({fixed.emtiyazHaghOlad, qint64(counts.children),
                                   fixed.tafavotZaribSalane, fixed.tedadMah}));
    if (counts.spouses >= 1)
        changes.insert(
            QStringLiteral("moavaghe_aele"),
            checkedProduct({fixed.emtiyazAele, fixed.tafavotZaribSalane, fixed.tedadMah}));
    return changes;
}

Record movazafinRecompute(const Record &record, const FixedData &fixed, const QList<Record> &heirs)
{
    int children = 0;
    int spouses = 0;
    for (const Record &heir : heirs) {
        // Inactive heirs are skipped before counting; each bool adds 0 or 1.
        if (!isActiveHeir(heir))
            continue;
        children += isChildHeir(heir);
        spouses += isFirstSpouseHeir(heir);
    }
    Record changes;
    changes.insert(QStringLiteral("tedad_olad"), children);
    // Unlike the retiree path, aele_mandi is always written here. It is 0 when tik_mohasebe_2 is
    // set or no active first spouse exists.
    const bool familyPaid = !familyAllowanceFlagSet(record) && spouses >= 1;
    changes.insert(QStringLiteral("aele_mandi"),
                   familyPaid ? checkedProduct({fixed.zaribSalane, fixed.emtiyazAele}) : 0);
    insuranceAmounts(record, fixed, changes);
    // Here health insurance needs ersal_bime to read "بله". An empty value gives 0, the reverse of
    // the retiree default.
    const bool sent = isText(record.value(QStringLiteral("ersal_bime")), u"بله");
    changes.insert(QStringLiteral("bime_salamat"),
                   sent ? healthInsuranceAmount(amount(record, QStringLiteral("khales_hoghogh")))
                        : 0);
    return changes;
}

CaseChanges salaryDivision(const Record &record, const FixedData &fixed, const QList<Record> &heirs)
{
    qint64 sharing = 0;
    for (const Record &heir : heirs)
        sharing += isActiveHeir(heir) && !isEmptyValue(heir.value(QStringLiteral("name")));
    const qint64 loan = amount(record, QStringLiteral("kasr_vam"));
    // Whole-number shares; what the division leaves over is not paid to anyone.
    const auto share = [&](const QString &column) {
        // Example: khales_hoghogh 10,000,001 over 3 heirs gives 3,333,333 each. With no sharing
        // heir every share is 0.
        return sharing >= 1 ? amount(record, column) / sharing : 0;
    };
    const qint64 pensionShare = share(QStringLiteral("khales_hoghogh"));
    const qint64 healthShare = share(QStringLiteral("bime_salamat"));
    const qint64 supplementaryShare = share(QStringLiteral("bime_takmili"));
    const qint64 loanShare = share(QStringLiteral("kasr_vam"));

    CaseChanges result;
    qint64 childAllowances = 0;
    for (const Record &heir : heirs) {
        Record changes;
        const bool active = isActiveHeir(heir);
        // The loan is shared by every heir, active or not; with nobody to share it each heir
        // carries the whole deduction.
        if (loan > 0)
            changes.insert(QStringLiteral("kasr_vam"), sharing >= 1 ? loanShare : loan);
        else if (sharing >= 1)
            changes.insert(QStringLiteral("kasr_vam"), qint64(0));
        // An inactive heir's NULL child allowance adds 0 to the record's total, and the sum is
        // checked.
        const QVariant childAllowance = heirChildAllowance(record, heir, fixed);
        changes.insert(QStringLiteral("hagh_olad"), childAllowance);
        childAllowances = checkedSum(childAllowances, amountOrZero(childAllowance));
        // An inactive heir gets NULL, not 0, for each shared amount, and applyChanges treats NULL
        // as different from 0.
        const auto activeOnly = [&](qint64 value) { return active ? QVariant(value) : QVariant(); };
        changes.insert(QStringLiteral("hoghogh_nakhales"), activeOnly(pensionShare));
        // The health share goes only to heirs whose kasr_bime reads "بله". Other heirs get NULL
        // even when active, while the divisor still counts every sharer.
        const bool insured = isText(heir.value(QStringLiteral("kasr_bime")), u"بله");
        changes.insert(QStringLiteral("bime_salamat"),
                       insured ? activeOnly(healthShare) : QVariant());
        changes.insert(QStringLiteral("bime_takmili"), activeOnly(supplementaryShare));
        result.heirs << changes;
    }
    // The record's hagh_olad becomes the sum of the child allowances just assigned to its heirs.
    result.record.insert(QStringLiteral("hagh_olad"), childAllowances);
    return result;
}

Record heirClass3Amount(const Record &heir, const FixedData &fixed)
{
    return {{QStringLiteral("tabai_3_mablagh"),
             checkedProduct({amount(heir, QStringLiteral("tabai_3_tedad")), fixed.tabai3})}};
}

CaseChanges movazafinArrears(const Record &record, const FixedData &fixed,
                             const QList<Record> &heirs)
{
    int spouses = 0;
    for (const Record &heir : heirs)
        spouses += isActiveHeir(heir) && isFirstSpouseHeir(heir);
    CaseChanges result;
    const bool familyPaid = !familyAllowanceFlagSet(record) && spouses >= 1;
    result.record.insert(
        QStringLiteral("moavaghe_aele"),
        familyPaid ? checkedProduct({fixed.emtiyazAele, fixed.tafavotZaribSalane, fixed.tedadMah})
                   : 0);
    // The arrears are the same for each qualifying heir. Example: 100,000 × 3 × 6 = 1,800,000.
    const qint64 perChild =
        checkedProduct({fixed.emtiyazHaghOlad, fixed.tafavotZaribSalane, fixed.tedadMah});
    qint64 sum = 0;
    for (const Record &heir : heirs) {
        Record changes;
        // A heir qualifies by the hagh_olad currently on its row. A heir without it still gets an
        // empty change record, so heirs[i] stays aligned with the i-th heir.
        if (amount(heir, QStringLiteral("hagh_olad")) > 0) {
            changes.insert(QStringLiteral("moavaghe_olad"), perChild);
            sum = checkedSum(sum, perChild);
        }
        result.heirs << changes;
    }
    result.record.insert(QStringLiteral("moavaghe_olad"), sum);
    return result;
}

bool isEmptyValue(const QVariant &value)
{
    // Only text is trimmed, so a numeric 0 is not empty.
    return value.isNull() ||
           (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

bool applyChanges(Record &row, const Record &changes)
{
    bool changed = false;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const QString &column = changes.columnAt(i);
        // A column missing from row is always added, even with a NULL value. Example: row {a: 0}
        // with changes {a: NULL} reports a change, because NULL is not 0.
        if (!row.contains(column) || !sameValue(row.value(column), changes.valueAt(i))) {
            row.insert(column, changes.valueAt(i));
            changed = true;
        }
    }
    return changed;
}

Record::Record(std::initializer_list<Entry> entries)
{
    // For a duplicated column the later entry wins and takes the position of the first.
    for (const Entry &entry : entries)
        insert(entry.first, entry.second);
}

Record::Record(QStringList columns, QList<QVariant> values)
    : m_columns(std::move(columns)), m_values(std::move(values))
{
    // The assertion holds only in debug builds; valueAt and value rely on the two lists having
    // equal length.
    Q_ASSERT(m_columns.size() == m_values.size());
}

qsizetype Record::indexOf(const QString &column) const
{
    // Linear scan in which the first matching column wins. Row width, not row count, bounds its
    // cost.
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i) == column)
            return i;
    }
    return -1;
}

QVariant Record::value(const QString &column) const
{
    const qsizetype at = indexOf(column);
    return at < 0 ? QVariant() : m_values.at(at);
}

void Record::insert(const QString &column, const QVariant &value)
{
    // An existing column keeps its position and a new one goes to the end, so order follows first
    // insertion.
    const qsizetype at = indexOf(column);
    if (at >= 0) {
        m_values[at] = value;
        return;
    }
    m_columns << column;
    m_values << value;
}

void Record::insert(const Record &other)
{
    for (qsizetype i = 0; i < other.size(); ++i)
        insert(other.columnAt(i), other.valueAt(i));
}

void Record::remove(const QString &column)
{
    // Removing an absent column does nothing. Both lists drop the same index so they stay aligned.
    const qsizetype at = indexOf(column);
    if (at < 0)
        return;
    m_columns.removeAt(at);
    m_values.removeAt(at);
}

} // namespace pension::people
