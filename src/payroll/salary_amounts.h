#pragma once

#include "payroll/salary_month.h"

#include <QStringList>
#include <QVariantList>

namespace pension::payroll {

class SalaryRow;

// The amounts the salary reports compute from a list row; every report takes them from here.
struct SalaryAmounts {
    qint64 deductions = 0;                  // D: the office's deductions
    qint64 payable = 0;                     // P: hoghogh − D
    qint64 healthDifferenceWithArrears = 0; // H4
    qint64 healthDifference = 0;            // H3
    qint64 healthInsuranceWithArrears = 0;  // B2
    qint64 received = 0;                    // R: received from the organisation
    qint64 slipDeductions = 0;              // S: the pay slip's deductions
    qint64 slipPayable = 0;                 // Q: the pay slip's payable

    // Refuses an amount beyond 64 bits, naming the person.
    static SalaryAmounts of(const SalaryRow &row);
};

// A row of the month's salary list as the reports read it: the columns below and its amounts.
class SalaryRow {
public:
    // The columns of hoghogh_mahane the reports read, in the order `values` holds them.
    static const QStringList &columns();

    explicit SalaryRow(QVariantList values);

    QVariant value(const QString &column) const;
    QString text(const QString &column) const { return value(column).toString(); }
    // An empty amount counts as 0.
    qint64 amount(const QString &column) const;
    qint64 amountAt(int place) const; // by the column's place in columns()

    const SalaryAmounts &amounts() const { return m_amounts; }

    qint64 ledger() const;
    bool isHeir() const;      // noe_list 2
    QString fullName() const; // name, two spaces, family
    NamedPerson person() const;

private:
    QVariantList m_values;
    SalaryAmounts m_amounts;
};

} // namespace pension::payroll
