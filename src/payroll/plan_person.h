#pragma once

#include "data/database.h"
#include "payroll/deduction_plan.h"

#include <QString>
#include <optional>

namespace pension::payroll {

// The heir of a movazafin case whose loans or share plans are shown.
struct PlanHeir {
    QString name;         // name and family
    QString nationalCode; // selects the heir's plans
    QString relation;     // noe
    qint64 number = 0;    // the heir's number in the case (cod, the salary list's cod_varase)
};

// The person the loans and shares screens and statements are for, as the opening register fills
// their header: a retiree, or the deceased of a movazafin case together with one heir.
struct PlanPerson {
    QString year; // the working year of the registers it was read from
    qint64 ledger = 0;
    QString name; // name and family
    QString fatherName;
    QString birthCertificate; // sh_sh
    QString issuedAt;         // onvan_shahr
    QString birthDate;
    QString retirementDate;
    QString nationalCode;
    std::optional<PlanHeir> heir;

    // Whose plans are stored: the ledger number and the heir's national code, or the person's own.
    PlanOwner owner() const;
    // The record filter that narrows the plan tables to this person, built from numbers only. An
    // heir without a national code is refused with "لطفا کد ملی را وارد کنید": the filter would
    // otherwise take the whole case's plans.
    QString narrowing() const;
};

// Reads the person from the registers of `year`: the retiree of `ledger`, or with `heirNumber`
// the movazafin case of `ledger` and its heir of that code (an address for scripts: refused when
// no heir or several heirs of the case carry it). Throws Error when either is missing.
PlanPerson readPlanPerson(data::Database &database, const QString &year, qint64 ledger,
                          std::optional<qint64> heirNumber = std::nullopt);

// The heir of row `heirId` with the movazafin case of its ledger number: the screens hand over
// the row itself, since heir codes are neither required nor unique.
PlanPerson readHeirPlanPerson(data::Database &database, const QString &year, qint64 heirId);

} // namespace pension::payroll
