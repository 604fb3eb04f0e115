#pragma once

#include "data/database.h"
#include "payroll/deduction_plan.h"
#include "payroll/salary_month.h"

#include <QHash>
#include <QList>
#include <QVariant>
#include <optional>

namespace pension::payroll {

class SalaryRow;

// A loan or share plan as the reports print it, with what the month took for it.
struct ReportPlan {
    qint64 ledger = 0;
    std::optional<qint64> nationalCode; // the owner's, as the plan keeps it
    qint64 identifier = 0;
    QString title;               // onvan_vam
    QVariant amount;             // mablagh_vam
    QVariant instalment;         // mablagh_ghest
    QVariant instalments;        // tedad_ghest
    QVariant paid;               // ghest_pardakht_shode
    QVariant balance;            // mande_kol
    std::optional<qint64> taken; // the instalment recorded for it in the month, if any
};

// The plans of one kind (loans or share plans) with the instalments of one month, read once
// and kept in memory: the reports mark nothing in the tables.
class MonthPlans {
public:
    // Every plan of the tables, or only those of `ledger`.
    MonthPlans(data::Database &database, const PlanTables &tables, const SalaryMonth &month,
               std::optional<qint64> ledger = std::nullopt);

    const QList<ReportPlan> &plans() const { return m_plans; }
    // The plans of the row's payee in table order, as the salary run charges them: a retiree
    // holds every plan of the ledger, an heir those under its own national code (none without).
    QList<ReportPlan> heldBy(const SalaryRow &row) const;

private:
    QList<ReportPlan> m_plans;
    QHash<qint64, QList<qsizetype>> m_byLedger;
};

} // namespace pension::payroll
