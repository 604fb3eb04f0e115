#pragma once

#include "data/database.h"
#include "payroll/salary_month.h"

#include <QList>
#include <QString>
#include <optional>

namespace pension::data {
class RecordSet;
}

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
// The same totals over the rows a record set of the list shows (the month, or a search's result).
QList<SalaryTotal> salaryListTotals(const data::RecordSet &list);

// The month before: month 12 of the year before for month 1.
SalaryMonth previousMonth(const SalaryMonth &month);
// The totals of the previous month's list, to compare a month with; nullopt when it has no rows.
std::optional<QList<SalaryTotal>> previousMonthTotals(data::Database &database,
                                                      const SalaryMonth &month);

enum class ListChange { Insert, Delete, Edit };

// Refuses a new row, a deletion or an edit while any row of the month is approved, with the list
// screen's warning: approval closes the month, not only the rows it had.
void requireOpenMonth(data::Database &database, const SalaryMonth &month, ListChange change,
                      const MonthlyList &list = salaryList());

// Stores the list row being edited or added in `list` (a record set of hoghogh_mahane), its
// daryafti_sazman and jam_kosor first recomputed from its amounts by the creation's rule, so the
// reports and the bank files agree with the row. vam_2 and mande_ghest come from the loans and
// stay as they are.
void storeListRow(data::RecordSet &list);

struct NationalCodesSummary {
    int changed = 0;
    // Rows whose person no register row matches: their code is kept, for the bank files.
    QList<NamedPerson> unmatched;
};

// Fills each row's national code from the working year's registers: a retiree row from the
// retiree of its ledger number, an heir row from the heir of its ledger number, name and family.
// A month with an approved row is refused, naming the month: approval closes it; so is a month
// without a list, where there is nothing to fill.
NationalCodesSummary applyNationalCodes(data::Database &database, const SalaryMonth &month,
                                        const QString &workingYear);

} // namespace pension::payroll
