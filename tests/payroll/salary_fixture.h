#pragma once

#include "payroll/salary_list_builder.h"
#include "support/test_database.h"

#include <QVariantMap>

namespace pension::payroll::testing {

// A database of working year 1397 with small registers, loans and share plans.
class SalaryTest : public pension::testing::DatabaseTest {
protected:
    static inline const QString year = QStringLiteral("1397");

    void SetUp() override;

    // Inserts one row; returns its ID.
    qint64 insert(const QString &table, const QVariantMap &values);
    qint64 addRetiree(qint64 ledger, const QVariantMap &values = {});
    qint64 addDeceased(qint64 ledger, const QString &name, const QString &family,
                       const QVariantMap &values = {});
    qint64 addHeir(qint64 ledger, const QString &name, const QString &nationalCode,
                   const QVariantMap &values = {});
    qint64 addLoan(qint64 ledger, qint64 identifier, qint64 balance, qint64 instalment,
                   const QVariantMap &values = {});
    qint64 addShare(qint64 ledger, qint64 identifier, qint64 instalment,
                    const QVariantMap &values = {});

    SalaryListSummary create(const QString &month, bool replace = false,
                             std::optional<QString> ledger = std::nullopt);

    // The columns of one row, or an empty map.
    QVariantMap row(const QString &table, qint64 id);
    // The list row of a ledger number (and name, for heirs) in a month.
    QVariantMap listRow(const QString &month, qint64 ledger, const QString &name = {});
    qint64 count(const QString &table, const QString &condition = QStringLiteral("1 = 1"),
                 const QVariantList &values = {});
    // Every row of the tables a run writes, as text, to compare a database before and after.
    QString snapshot();
    // The same for the given tables.
    QString snapshot(const QStringList &tables);
};

} // namespace pension::payroll::testing
