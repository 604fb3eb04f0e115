#pragma once

#include "payroll/deduction_plan.h"

namespace pension::payroll {

// Number of instalments of a loan: the total over the instalment, rounded up (1,000,000 at
// 300,000 gives 4). An instalment that is not above 0 is refused.
int instalmentCount(qint64 total, qint64 instalment);

// The balance a loan is saved with: recomputed from the instalments paid, and 0 once all are paid
// (never negative when more were recorded than the count).
qint64 loanBalanceOnSave(qint64 total, qint64 instalment, int count, int paid);

// The instalments paid as typed into "ثبت قسط پرداخت شده": a whole number from 0 to the count.
// Anything else is refused, since it would reset the balance on the next save.
int typedPaidInstalments(const QString &typed, int count);

// Identifier of a new loan of `vam_kasr`.
qint64 nextLoanIdentifier(data::Database &database);

// Saves the loan pending in `loans` (an open record set of vam_kasr in edit or insert state):
// owner, instalment count and balance, then stores it.
void saveLoan(data::RecordSet &loans, const PlanOwner &owner);

} // namespace pension::payroll
