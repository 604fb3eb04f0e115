#pragma once

#include "payroll/deduction_plan.h"

namespace pension::payroll {

// Identifier of a new share plan of `saham`.
qint64 nextShareIdentifier(data::Database &database);

// The running total a share plan is saved with: its initial amount plus every instalment recorded
// for it in `zir_saham` (the plan's ledger number, national code and identifier).
qint64 shareTotalOnSave(data::Database &database, const QVariant &initialAmount,
                        const QVariant &ledger, const QVariant &nationalCode,
                        const QVariant &identifier);

// Saves the share plan pending in `shares` (an open record set of saham in edit or insert state):
// owner and running total, then stores it.
void saveShare(data::Database &database, data::RecordSet &shares, const PlanOwner &owner);

} // namespace pension::payroll
