/*
 * Builds two fixed rules, one for retirees and one for heirs, that pair each salary-list column
 * with the register column it comes from. From these amounts it derives a row's daryafti_sazman
 * and jam_kosor with overflow-checked arithmetic. registerColumns and listColumns list the amounts
 * in the same order, so the index passed to `amount` in of() means the same thing whichever table
 * was read.
 */
#include "payroll/salary_row_totals.h"

#include "payroll/checked_amounts.h"

namespace pension::payroll {

const RowTotalsRule &RowTotalsRule::retiree()
{
    // Position carries meaning here: of() treats index 0 as the pension, 1 and 2 as what it
    // subtracts, and every later index as a deduction, so any new amount must go after the first
    // three.
    static const RowTotalsRule rule({{"hoghogh", "khales_hoghogh"},
                                     {"bime_takmili", "bime_takmili"},
                                     {"kasr_vam", "kasr_vam"},
                                     {"bime_salamat", "bime_salamat"},
                                     {"moavaghe_bime", "moavaghe_bime"},
                                     {"tabai_2", "tabai_2_mablagh"},
                                     {"tabai_3", "tabai_3_mablagh"},
                                     {"kanon_1", "kanon1"},
                                     {"kanon_2", "kanon2"},
                                     {"bime_omr", "bime_omr"}});
    return rule;
}

const RowTotalsRule &RowTotalsRule::heir()
{
    static const RowTotalsRule rule({{"hoghogh", "hoghogh_nakhales"},
                                     {"bime_takmili", "bime_takmili"},
                                     {"kasr_vam", "kasr_vam"},
                                     {"bime_salamat", "bime_salamat"},
                                     {"moavaghe_bime", "moavaghe_bime"},
                                     {"tabai_2", nullptr},
                                     {"tabai_3", "tabai_3_mablagh"},
                                     {"kanon_1", "kanon1"},
                                     {"kanon_2", "kanon2"},
                                     {"bime_omr", nullptr}});
    return rule;
}

const RowTotalsRule &RowTotalsRule::ofListRow(const QVariant &kind)
{
    // Trimming lets " 2" count as an heir; null, 1 or any other value gives the retiree's rule.
    return kind.toString().trimmed() == u"2" ? heir() : retiree();
}

QStringList RowTotalsRule::registerColumns() const
{
    QStringList names;
    for (const Amount &amount : m_amounts)
        names << (amount.source ? QLatin1String(amount.source) : QLatin1String("NULL"));
    return names;
}

QStringList RowTotalsRule::listColumns() const
{
    QStringList names;
    for (const Amount &amount : m_amounts)
        names << QLatin1String(amount.list);
    return names;
}

RowTotals RowTotalsRule::of(const std::function<qint64(int)> &amount, qint64 vam2,
                            const NamedPerson &person) const
{
    // Example: pension 10,000,000 less supplementary insurance 200,000 and loan 500,000 gives
    // 9,300,000. Deductions start at vam2, and each amount from index 3 onward is added to them.
    RowTotals totals{
        checkedDifference(amount(0), {amount(1), amount(2)}, {person, "daryafti_sazman"}), vam2};
    for (int i = 3; i < int(m_amounts.size()); ++i)
        totals.deductions = checkedSum({totals.deductions, amount(i)}, {person, "jam_kosor"});
    return totals;
}

} // namespace pension::payroll
