#pragma once

#include "data/database.h"
#include "payroll/salary_month.h"

#include <QList>
#include <QString>

namespace pension::payroll {

// Final approval of a month of either list: every row gets taid_nahai = 1 in one transaction.
// Refused with "لیست حقوق قبلا تائید نهایی شده است" (or "لیست بیمه …") when the month is already
// approved; an empty month is approved all the same (nothing changes). Returns the number of rows
// approved.
int approveList(data::Database &database, const MonthlyList &list, const SalaryMonth &month);
int approveSalaryList(data::Database &database, const SalaryMonth &month);

struct SalaryTotal {
    QString column;
    qint64 amount = 0;
};

// The nine totals of a month's list, in the order the list screen shows them; empty counts as 0.
QList<SalaryTotal> salaryListTotals(data::Database &database, const SalaryMonth &month);

struct NationalCodesSummary {
    int changed = 0;
    // Rows whose person no register row matches: their code is kept, for the bank files.
    QList<NamedPerson> unmatched;
};

// Fills each row's national code from the working year's registers: a retiree row from the
// retiree of its ledger number, an heir row from the heir of its ledger number, name and family.
// Approved rows are left as they are.
NationalCodesSummary applyNationalCodes(data::Database &database, const SalaryMonth &month,
                                        const QString &workingYear);

} // namespace pension::payroll
