/*
 * Computes the derived amounts of a salary-list row and gives named access to its values. A
 * SalaryRow holds its values in kColumns order, and its constructor runs SalaryAmounts::of once,
 * so every row carries its amounts from the start. Code naming a column as a literal gets the
 * column's position at compile time through place. Names passed in at run time go through
 * indexOf's hash, built on first use. Every sum and difference goes through checkedSum or
 * checkedDifference, tagged with the row's person and a short code.
 */
#include "payroll/salary_amounts.h"

#include "data/money.h"
#include "payroll/checked_amounts.h"

#include <QHash>
#include <array>
#include <string_view>

namespace pension::payroll {

namespace {

// The columns in the order `values` holds them.
constexpr std::array kColumns{"mah",
                              "sal",
                              "sh_daftar_kol",
                              "name",
                              "family",
                              "noe_list",
                              "cod_varase",
                              "cod_meli",
                              "sh_hesab",
                              "onvan_bank",
                              "onvan_shahr",
                              "hoghogh",
                              "tafavod_bime",
                              "aele_mandi",
                              "hagh_olad",
                              "kasr_vam",
                              "bime_takmili",
                              "bime_salamat",
                              "moavaghe_bime",
                              "tabai_2",
                              "tabai_3",
                              "moavaghe_tabai_2",
                              "moavaghe_tabai_3",
                              "kanon_1",
                              "kanon_2",
                              "bime_omr",
                              "bime_omr_dastgah",
                              "vam_2"};

int indexOf(const QString &column)
{
    // Built once from columns(), so its positions match kColumns exactly. The name looked up must
    // be one of those columns.
    static const QHash<QString, int> indexes = [] {
        QHash<QString, int> byName;
        for (int i = 0; i < SalaryRow::columns().size(); ++i)
            byName.insert(SalaryRow::columns().at(i), i);
        return byName;
    }();
    const auto found = indexes.constFind(column);
    Q_ASSERT(found != indexes.constEnd());
    return *found;
}

// The place of a column the code names, found while compiling: every row's amounts read some
// thirty columns.
consteval int place(std::string_view column)
{
    // Runs only at compile time. The throw cannot be evaluated there, so a misspelled column name
    // stops the build instead of reading the wrong value.
    for (int i = 0; i < int(kColumns.size()); ++i) {
        if (kColumns.at(i) == column)
            return i;
    }
    throw "not a column of SalaryRow";
}

} // namespace

SalaryAmounts SalaryAmounts::of(const SalaryRow &row)
{
    const auto at = [&row](int column) { return row.amountAt(column); };
    const NamedPerson person = row.person();
    SalaryAmounts amounts;
    // For example, tafavod_bime 100, moavaghe_tabai_2 20 and moavaghe_tabai_3 30 give 150. Adding
    // moavaghe_bime 50 below gives healthDifferenceWithArrears 200.
    amounts.healthDifference = checkedSum(
        {at(place("tafavod_bime")), at(place("moavaghe_tabai_2")), at(place("moavaghe_tabai_3"))},
        {person, "H3"});
    amounts.healthDifferenceWithArrears =
        checkedSum({amounts.healthDifference, at(place("moavaghe_bime"))}, {person, "H4"});
    amounts.healthInsuranceWithArrears =
        checkedSum({at(place("bime_salamat")), at(place("moavaghe_bime"))}, {person, "B2"});
    // These deductions leave out kasr_vam and bime_takmili. payable is therefore hoghogh less
    // these, while received subtracts only kasr_vam and bime_takmili.
    amounts.deductions =
        checkedSum({amounts.healthDifferenceWithArrears, at(place("bime_salamat")),
                    at(place("tabai_2")), at(place("tabai_3")), at(place("kanon_1")),
                    at(place("kanon_2")), at(place("bime_omr")), at(place("vam_2"))},
                   {person, "D"});
    amounts.payable = checkedDifference(at(place("hoghogh")), {amounts.deductions}, {person, "P"});
    amounts.received = checkedDifference(
        at(place("hoghogh")), {at(place("kasr_vam")), at(place("bime_takmili"))}, {person, "R"});
    // The slip's deductions take kasr_vam and bime_takmili but not the health difference, unlike
    // `deductions` above.
    amounts.slipDeductions =
        checkedSum({at(place("kasr_vam")), at(place("bime_salamat")), at(place("tabai_3")),
                    at(place("kanon_2")), at(place("bime_takmili")), at(place("tabai_2")),
                    at(place("kanon_1")), at(place("bime_omr")), at(place("vam_2"))},
                   {person, "S"});
    // The slip pays the allowances and takes every deduction, the loan and the supplementary
    // insurance with them.
    const qint64 gross = checkedSum(
        {at(place("hoghogh")), at(place("hagh_olad")), at(place("aele_mandi"))}, {person, "Q"});
    // For example, hoghogh 1000, hagh_olad 100 and aele_mandi 50 give a gross of 1150. With
    // deductions 200, kasr_vam 300 and bime_takmili 50, the slip pays 1150 - 550 = 600.
    amounts.slipPayable = checkedDifference(
        gross, {amounts.deductions, at(place("kasr_vam")), at(place("bime_takmili"))},
        {person, "Q"});
    return amounts;
}

const QStringList &SalaryRow::columns()
{
    // Built once from kColumns in the same order, so a name's position here is its place in every
    // row's values.
    static const QStringList names = [] {
        QStringList list;
        for (const char *name : kColumns)
            list << QLatin1String(name);
        return list;
    }();
    return names;
}

SalaryRow::SalaryRow(QVariantList values) : m_values(std::move(values))
{
    // The amounts are computed as soon as the values are stored, so `values` must already follow
    // the column order.
    m_amounts = SalaryAmounts::of(*this);
}

QVariant SalaryRow::value(const QString &column) const
{
    // QList::value returns an empty QVariant for a position the list does not hold, and
    // amountOrZero reads that as 0.
    return m_values.value(indexOf(column));
}

qint64 SalaryRow::amount(const QString &column) const
{
    return data::amountOrZero(value(column));
}

qint64 SalaryRow::amountAt(int place) const
{
    return data::amountOrZero(m_values.value(place));
}

qint64 SalaryRow::ledger() const
{
    return amountAt(place("sh_daftar_kol"));
}

bool SalaryRow::isHeir() const
{
    // True only when noe_list is 2. An empty value reads as 0, so such a row counts as a retiree.
    return amountAt(place("noe_list")) == 2;
}

QString SalaryRow::fullName() const
{
    // Joins the names with two spaces, while person() below joins them with one.
    return text(QStringLiteral("name")) + QStringLiteral("  ") + text(QStringLiteral("family"));
}

NamedPerson SalaryRow::person() const
{
    return {ledger(),
            text(QStringLiteral("name")) + QLatin1Char(' ') + text(QStringLiteral("family"))};
}

} // namespace pension::payroll
