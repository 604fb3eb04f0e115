#pragma once

#include "data/database.h"
#include "data/record_set.h"

#include <QString>
#include <optional>

namespace pension::payroll {

// Whose loan or share plan is being saved: the header of the loans and shares screens.
struct PlanOwner {
    QVariant ledger;      // the retiree's ledger number, or the case's for an heir
    QString nationalCode; // the retiree's national code, or the heir's
};

// A text of digits (Persian digits too) as the whole number the loan and share tables keep, so
// a national code loses its leading zeros; nullopt for an empty text or one that is not digits.
std::optional<qint64> digitsNumber(const QString &code);

// One more than every identifier stored in the plan table and in its instalment table. Reading
// the instalment table too means a deleted last plan never hands its identifier, and so its
// instalment rows, to the next new plan.
qint64 nextPlanIdentifier(data::Database &database, const QString &planTable,
                          const QString &instalmentTable);

// The first steps of saving a loan or share plan pending in `plans`: refuses an empty date with
// "لطفا اطلاعات را تکمیل کنید" and writes the owner's ledger number and national code.
void requireDateAndSetOwner(data::RecordSet &plans, const PlanOwner &owner);

} // namespace pension::payroll
