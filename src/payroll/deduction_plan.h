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

// The tables of one kind of plan: the plans and the instalments the salary run took for them.
struct PlanTables {
    QString plans;
    QString instalments;
};
inline const PlanTables loanTables{QStringLiteral("vam_kasr"), QStringLiteral("zir_kasr_vam")};
inline const PlanTables shareTables{QStringLiteral("saham"), QStringLiteral("zir_saham")};

// What links instalment rows to their plan: the ledger number, national code and identifier,
// each read as a whole number with an empty value as 0, as the salary run writes them.
struct PlanLink {
    qint64 ledger = 0;
    qint64 nationalCode = 0;
    qint64 identifier = 0;

    static PlanLink of(const QVariant &ledger, const QVariant &nationalCode,
                       const QVariant &identifier);
    // The link of the current plan of `plans`.
    static PlanLink ofCurrent(const data::RecordSet &plans);
    // SQL condition over an instalment table, with values().
    static QString condition();
    QVariantList values() const;
    // The same condition in the record-filter language, built from the numbers.
    QString filter() const;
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

// Removes the current plan of `plans`. Refused while instalment rows are recorded for it: they
// would belong to nobody, or to the next plan that is given its identifier.
void removePlan(data::Database &database, data::RecordSet &plans, const PlanTables &tables);

// Paid instalments of a finally approved salary month are part of that month: refused.
void requireOpenMonth(data::Database &database, const QVariant &month, const QVariant &year);
// Stores the instalment row pending in `instalments`; refused when it was, or would be, in an
// approved month.
void postInstalment(data::Database &database, data::RecordSet &instalments);
// Removes the current instalment row; refused in an approved month.
void removeInstalment(data::Database &database, data::RecordSet &instalments);

} // namespace pension::payroll
