#include "payroll/month_plans.h"

#include "data/money.h"
#include "payroll/salary_amounts.h"

namespace pension::payroll {

namespace {

// Whose instalment a row is: as the salary run writes them, an empty national code as 0.
struct InstalmentKey {
    qint64 ledger = 0;
    qint64 nationalCode = 0;
    qint64 identifier = 0;

    friend bool operator==(const InstalmentKey &, const InstalmentKey &) = default;
    friend size_t qHash(const InstalmentKey &key, size_t seed = 0)
    {
        return qHashMulti(seed, key.ledger, key.nationalCode, key.identifier);
    }
};

QString ledgerCondition(std::optional<qint64> ledger)
{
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
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return data::amountOrZero(value);
}

// The month's first instalment of each plan, as the salary run reads them.
QHash<InstalmentKey, qint64> readTaken(data::Database &database, const QString &table,
                                       const SalaryMonth &month, std::optional<qint64> ledger)
{
    QSqlQuery query =
        database.exec(QStringLiteral("SELECT sh_daftar_kol, cod_meli, shnase_vam, mablagh FROM ") +
                          database.quote(table) + QStringLiteral(" WHERE ") +
                          SalaryMonth::condition() + ledgerCondition(ledger) +
                          QStringLiteral(" ORDER BY ") + database.quote(QStringLiteral("ID")),
                      withLedger(month.values(), ledger));
    QHash<InstalmentKey, qint64> taken;
    while (query.next()) {
        const InstalmentKey key{data::amountOrZero(query.value(0)),
                                data::amountOrZero(query.value(1)),
                                data::amountOrZero(query.value(2))};
        if (!taken.contains(key))
            taken.insert(key, data::amountOrZero(query.value(3)));
    }
    return taken;
}

} // namespace

MonthPlans::MonthPlans(data::Database &database, const PlanTables &tables, const SalaryMonth &month,
                       std::optional<qint64> ledger)
{
    const QHash<InstalmentKey, qint64> taken =
        readTaken(database, tables.instalments, month, ledger);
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
        const auto found =
            taken.constFind({plan.ledger, plan.nationalCode.value_or(0), plan.identifier});
        if (found != taken.constEnd())
            plan.taken = *found;
        m_byLedger[plan.ledger].append(m_plans.size());
        m_plans.append(std::move(plan));
    }
}

QList<ReportPlan> MonthPlans::heldBy(const SalaryRow &row) const
{
    const std::optional<qint64> code = digitsNumber(row.text(QStringLiteral("cod_meli")));
    QList<ReportPlan> held;
    for (const qsizetype index : m_byLedger.value(row.ledger())) {
        const ReportPlan &plan = m_plans.at(index);
        if (!row.isHeir() || (code && plan.nationalCode == code))
            held.append(plan);
    }
    return held;
}

} // namespace pension::payroll
