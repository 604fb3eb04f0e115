#pragma once

#include "data/database.h"

#include <QString>

namespace pension::payroll {

// The month and year that name one salary list, checked before any SQL is built.
struct SalaryMonth {
    QString month; // "1" … "12"
    QString year;  // four digits

    // Accepts Persian digits and a leading zero ("۰۳" is month "3"); refuses a month outside
    // 1–12 and a year that is not four digits.
    static SalaryMonth parse(const QString &month, const QString &year);

    // Serialises work on this month's list across workstations.
    QString lockKey() const;
    // `mah = ? AND sal = ?`, with values().
    static QString condition();
    QVariantList values() const { return {month, year}; }
};

// A person a run's summary names, so the register can be corrected.
struct NamedPerson {
    qint64 ledger = 0;
    QString name; // name and family
};

// Serialises, across workstations, the work that reads or rewrites a working year's registers
// as a whole (the bulk updates, a month's run), so that none works on rows another is changing.
QString registersLockKey(const QString &year);

// Whether any row of the month's salary list is finally approved.
bool isApproved(data::Database &database, const SalaryMonth &month);

// Takes one more named lock inside the running transaction (nothing where the transaction already
// serialises every writer).
void lockAlso(data::Database &database, const QString &key);

} // namespace pension::payroll
