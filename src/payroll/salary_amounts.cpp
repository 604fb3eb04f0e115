#include "payroll/salary_amounts.h"

#include "data/money.h"
#include "payroll/checked_amounts.h"

#include <QHash>

namespace pension::payroll {

namespace {

int indexOf(const QString &column)
{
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

} // namespace

SalaryAmounts SalaryAmounts::of(const SalaryRow &row)
{
    const auto at = [&row](const char *column) { return row.amount(QLatin1String(column)); };
    const NamedPerson person = row.person();
    SalaryAmounts amounts;
    amounts.healthDifference = checkedSum(
        {at("tafavod_bime"), at("moavaghe_tabai_2"), at("moavaghe_tabai_3")}, {person, "H3"});
    amounts.healthDifferenceWithArrears =
        checkedSum({amounts.healthDifference, at("moavaghe_bime")}, {person, "H4"});
    amounts.healthInsuranceWithArrears =
        checkedSum({at("bime_salamat"), at("moavaghe_bime")}, {person, "B2"});
    amounts.deductions =
        checkedSum({amounts.healthDifferenceWithArrears, at("bime_salamat"), at("tabai_2"),
                    at("tabai_3"), at("kanon_1"), at("kanon_2"), at("bime_omr"), at("vam_2")},
                   {person, "D"});
    amounts.payable = checkedDifference(at("hoghogh"), {amounts.deductions}, {person, "P"});
    amounts.received =
        checkedDifference(at("hoghogh"), {at("kasr_vam"), at("bime_takmili")}, {person, "R"});
    amounts.slipDeductions =
        checkedSum({at("kasr_vam"), at("bime_salamat"), at("tabai_3"), at("kanon_2"),
                    at("bime_takmili"), at("tabai_2"), at("kanon_1"), at("bime_omr"), at("vam_2")},
                   {person, "S"});
    // The slip pays the allowances and takes every deduction, the loan and the supplementary
    // insurance with them.
    const qint64 gross =
        checkedSum({at("hoghogh"), at("hagh_olad"), at("aele_mandi")}, {person, "Q"});
    amounts.slipPayable = checkedDifference(
        gross, {amounts.deductions, at("kasr_vam"), at("bime_takmili")}, {person, "Q"});
    return amounts;
}

const QStringList &SalaryRow::columns()
{
    static const QStringList names = [] {
        QStringList list;
        for (const char *name : {"mah",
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
                                 "vam_2"})
            list << QLatin1String(name);
        return list;
    }();
    return names;
}

SalaryRow::SalaryRow(QVariantList values) : m_values(std::move(values))
{
    m_amounts = SalaryAmounts::of(*this);
}

QVariant SalaryRow::value(const QString &column) const
{
    return m_values.value(indexOf(column));
}

qint64 SalaryRow::amount(const QString &column) const
{
    return data::amountOrZero(value(column));
}

qint64 SalaryRow::ledger() const
{
    return amount(QStringLiteral("sh_daftar_kol"));
}

bool SalaryRow::isHeir() const
{
    return amount(QStringLiteral("noe_list")) == 2;
}

QString SalaryRow::fullName() const
{
    return text(QStringLiteral("name")) + QStringLiteral("  ") + text(QStringLiteral("family"));
}

NamedPerson SalaryRow::person() const
{
    return {ledger(),
            text(QStringLiteral("name")) + QLatin1Char(' ') + text(QStringLiteral("family"))};
}

} // namespace pension::payroll
