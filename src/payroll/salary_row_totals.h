#pragma once

#include "payroll/salary_month.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace pension::payroll {

struct RowTotals {
    qint64 received = 0;   // daryafti_sazman
    qint64 deductions = 0; // jam_kosor
};

// How a list row's two totals follow from its amounts: daryafti_sazman is the pension less the
// supplementary insurance and the loan deduction; jam_kosor is every deduction and the run's
// vam_2. The creation computes them from the register row, an edit of the list from the row itself;
// both read the same amounts, named as each table names them. Computed in C++, checked, rather
// than in SQL, where SQLite turns an overflowing sum into a floating-point number.
class RowTotalsRule {
public:
    static const RowTotalsRule &retiree();
    static const RowTotalsRule &heir();
    // The rule of a list row by its noe_list: 2 an heir's, anything else a retiree's.
    static const RowTotalsRule &ofListRow(const QVariant &kind);

    // An amount the register does not keep (an heir's tabai_2 and bime_omr, typed on the list
    // only) is selected as NULL, so the creation counts it as 0.
    QStringList registerColumns() const;
    QStringList listColumns() const;

    // `amount(i)`: the i-th of the columns above, empty counting as 0.
    RowTotals of(const std::function<qint64(int)> &amount, qint64 vam2,
                 const NamedPerson &person) const;

private:
    struct Amount {
        const char *list;
        const char *source; // in the register, or null
    };
    // The pension, the supplementary insurance, the loan deduction, then the deductions.
    explicit RowTotalsRule(std::vector<Amount> amounts) : m_amounts(std::move(amounts)) {}

    std::vector<Amount> m_amounts;
};

} // namespace pension::payroll
