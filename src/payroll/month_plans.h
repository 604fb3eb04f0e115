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

// The instalment rows one month recorded for the plans of a table, read once, for the reports
// and files to find a plan's as the salary run does: by ledger number and identifier, an heir's
// under the heir's national code.
class MonthInstalments {
public:
    MonthInstalments(data::Database &database, const QString &table, const SalaryMonth &month,
                     std::optional<qint64> ledger = std::nullopt);

    // The plan's first row of the month, whatever code it carries (a retiree's instalment).
    std::optional<qint64> first(qint64 ledger, qint64 identifier) const;
    // The plan's first row of the month under `nationalCode`, an empty code as 0 (an heir's).
    std::optional<qint64> under(qint64 ledger, qint64 identifier,
                                std::optional<qint64> nationalCode) const;

private:
    struct Row {
        qint64 nationalCode = 0;
        qint64 amount = 0;
    };
    QHash<QPair<qint64, qint64>, QList<Row>> m_rows; // by ledger number and identifier, ID order
};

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
    // The instalment the month recorded for it, if any: as `heldBy` gives the plan, its payee's.
    std::optional<qint64> taken;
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
    // Each carries the instalment the month took from that payee, found as the run finds it: by
    // ledger number and identifier, for an heir under the heir's national code, so a code
    // corrected after the run does not lose it.
    QList<ReportPlan> heldBy(const SalaryRow &row) const;

private:
    MonthInstalments m_instalments;
    QList<ReportPlan> m_plans;
    QHash<qint64, QList<qsizetype>> m_byLedger;
};

} // namespace pension::payroll
