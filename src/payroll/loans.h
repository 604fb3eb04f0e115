#pragma once

#include "payroll/deduction_plan.h"

namespace pension::payroll {

// Number of instalments of a loan: the total over the instalment, rounded up (1,000,000 at
// 300,000 gives 4). An instalment that is not above 0 is refused.
int instalmentCount(qint64 total, qint64 instalment);

// The instalment rows the salary runs recorded for a loan.
struct RecordedInstalments {
    int count = 0;
    qint64 sum = 0;
};

// The balance a loan is saved with: the total less the instalments recorded, whatever the
// instalment is now, and less those of the paid count that have no row (paid before the rows
// were kept) at the current instalment, the last of them taking what is left. A total below what
// was recorded, or more unrecorded instalments than the rest of the loan needs, is refused: the
// balance would be written off or go below 0.
qint64 loanBalanceOnSave(qint64 total, qint64 instalment, int paid,
                         const RecordedInstalments &recorded);

// The instalments paid as typed into "ثبت قسط پرداخت شده": a whole number from 0 to the count.
// Anything else is refused, since it would reset the balance on the next save.
int typedPaidInstalments(const QString &typed, int count);

// Identifier of a new loan of `vam_kasr`.
qint64 nextLoanIdentifier(data::Database &database);

// Saves the loan pending in `loans` (an open record set of vam_kasr in edit or insert state):
// owner, instalment count and balance (from its recorded instalment rows), then stores it.
void saveLoan(data::Database &database, data::RecordSet &loans, const PlanOwner &owner);

} // namespace pension::payroll
