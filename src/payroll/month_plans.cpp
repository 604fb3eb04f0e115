/*
 * Loads deduction plans and this month's instalments from the pair of tables PlanTables names, for
 * one ledger or for all, and tells which plans a salary row holds and what the month took for
 * each. MonthInstalments indexes the instalment rows by ledger and loan identifier, keeping them
 * in ID order. MonthPlans keeps the plans in ID order with a list of positions per ledger. A
 * retiree row holds every plan on its ledger with the first instalment, and an heir row holds only
 * plans kept under its national code with the instalment under that code.
 */
#include "payroll/month_plans.h"

#include "data/money.h"
#include "payroll/salary_amounts.h"

namespace pension::payroll {

namespace {

QString ledgerCondition(std::optional<qint64> ledger)
{
    // The condition and its bound value are added together, so placeholders and values stay
    // paired.
    return ledger ? QStringLiteral(" AND sh_daftar_kol = ?") : QString();
}

QVariantList withLedger(QVariantList values, std::optional<qint64> ledger)
{
    if (ledger)
        values << *ledger;
    return values;
}

// A national code as the plan tables keep it: a number, or nothing.
std::optional<qint64> optionalCode(const QVariant &value)
{
    // Null or blank codes become nullopt rather than 0.
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return data::amountOrZero(value);
}

} // namespace

MonthInstalments::MonthInstalments(data::Database &database, const QString &table,
                                   const SalaryMonth &month, std::optional<qint64> ledger)
{
    QSqlQuery query =
        database.exec(QStringLiteral("SELECT sh_daftar_kol, shnase_vam, cod_meli, mablagh FROM ") +
                          database.quote(table) + QStringLiteral(" WHERE ") +
                          SalaryMonth::condition() + ledgerCondition(ledger) +
                          QStringLiteral(" ORDER BY ") + database.quote(QStringLiteral("ID")),
                      withLedger(month.values(), ledger));
    while (query.next()) {
        // Rows of one (ledger, identifier) keep ID order, which first() relies on.
        m_rows[{data::amountOrZero(query.value(0)), data::amountOrZero(query.value(1))}].append(
            {data::amountOrZero(query.value(2)), data::amountOrZero(query.value(3))});
    }
}

std::optional<qint64> MonthInstalments::first(qint64 ledger, qint64 identifier) const
{
    const QList<Row> rows = m_rows.value({ledger, identifier});
    // The earliest instalment row of the loan, whatever code it carries.
    return rows.isEmpty() ? std::nullopt : std::optional(rows.first().amount);
}

std::optional<qint64> MonthInstalments::under(qint64 ledger, qint64 identifier,
                                              std::optional<qint64> nationalCode) const
{
    for (const Row &row : m_rows.value({ledger, identifier})) {
        // A missing code is compared as 0, the value a blank cod_meli gives through amountOrZero.
        if (row.nationalCode == nationalCode.value_or(0))
            return row.amount;
    }
    return std::nullopt;
}

MonthPlans::MonthPlans(data::Database &database, const PlanTables &tables, const SalaryMonth &month,
                       std::optional<qint64> ledger)
    : m_instalments(database, tables.instalments, month, ledger)
{
    QSqlQuery query = database.exec(
        QStringLiteral("SELECT sh_daftar_kol, cod_meli, shnase_vam, onvan_vam, mablagh_vam, "
                       "mablagh_ghest, tedad_ghest, ghest_pardakht_shode, mande_kol FROM ") +
            database.quote(tables.plans) + QStringLiteral(" WHERE 1 = 1") +
            ledgerCondition(ledger) + QStringLiteral(" ORDER BY ") +
            database.quote(QStringLiteral("ID")),
        withLedger({}, ledger));
    while (query.next()) {
        ReportPlan plan{.ledger = data::amountOrZero(query.value(0)),
                        .nationalCode = optionalCode(query.value(1)),
                        .identifier = data::amountOrZero(query.value(2)),
                        .title = query.value(3).toString(),
                        .amount = query.value(4),
                        .instalment = query.value(5),
                        .instalments = query.value(6),
                        .paid = query.value(7),
                        .balance = query.value(8),
                        .taken = std::nullopt};
        // The position is taken before the append, so it is the plan's index in m_plans.
        m_byLedger[plan.ledger].append(m_plans.size());
        m_plans.append(std::move(plan));
    }
}

QList<ReportPlan> MonthPlans::heldBy(const SalaryRow &row) const
{
    const std::optional<qint64> code = digitsNumber(row.text(QStringLiteral("cod_meli")));
    QList<ReportPlan> held;
    for (const qsizetype index : m_byLedger.value(row.ledger())) {
        // A copy, so taken is set for this row without changing the stored plan.
        ReportPlan plan = m_plans.at(index);
        if (!row.isHeir()) {
            plan.taken = m_instalments.first(plan.ledger, plan.identifier);
            held.append(plan);
        } else if (code && plan.nationalCode == code) {
            plan.taken = m_instalments.under(plan.ledger, plan.identifier, code);
            held.append(plan);
        }
    }
    return held;
}

} // namespace pension::payroll
