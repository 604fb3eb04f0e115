#pragma once

#include "data/database.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace pension::people {
class MovazafinCase;
struct FixedData;
} // namespace pension::people

namespace pension::payroll {

// The earlier salary list whose amounts the arrears subtract.
struct EarlierList {
    QString month; // "1" to "12", as the salary list stores it
    QString year;

    // Refuses an empty month or year ("لطفآ ماه و سال را انتخاب کنید"), a month outside 1–12 and a
    // year that is not a working year, each with its message.
    static EarlierList of(const QString &month, const QString &year);

    // Whether the salary list of this month has any row: against a month without one, every
    // arrear is the whole current amount times the months.
    bool exists(data::Database &database) const;
};

// The number of months of the dependants' insurance arrears: a whole number, 0 or more.
qint64 parseMonthCount(const QString &text);

// Called after each register record: records done so far, records in all.
using Progress = std::function<void(int done, int total)>;

// The bulk updates of the year's fixed data over every record of both registers of the working
// year. Each runs in one transaction: a failure, or an exception thrown by the progress callback,
// leaves the database as it was. Each returns its success text. Each is refused while the year's
// fixed data has no record.
class FixedDataUpdates {
public:
    FixedDataUpdates(data::Database &database, const QString &year, Progress progress = {});

    // Life insurance premiums into every retiree and all allowances recomputed; every movazafin
    // record saved again (recompute, division, heirs).
    QString applyToAll();
    // Family and child allowance arrears cleared in both registers (and the records recomputed).
    QString clearAllowanceArrears();
    // Health-insurance arrears against the earlier list, with the allowance arrears. With
    // `onlyZeroArrears`, only retirees whose stored arrears are exactly 0 get new ones.
    QString retireeHealthArrears(const EarlierList &earlier, bool onlyZeroArrears);
    QString movazafinHealthArrears(const EarlierList &earlier);
    // Class-2 and class-3 dependants' insurance arrears over `months` months.
    QString retireeDependantsArrears(const EarlierList &earlier, qint64 months);
    QString movazafinDependantsArrears(const EarlierList &earlier, qint64 months);

    // What the last apply or clear left unsaved, as the register screens would have said it:
    // movazafin records whose save was refused for missing fields ("لطفآ تمامی فیلدها را کامل
    // کنید") and heirs whose own save was refused for a missing relation or national code.
    struct Refusals {
        int records = 0;
        int heirs = 0;

        // One line per kind refused, with its reason; none when nothing was refused.
        QStringList lines() const;
    };
    const Refusals &refusals() const { return m_refusals; }
    // The register records the last update went over, refused ones included.
    int records() const { return m_records; }

private:
    // The save of one movazafin case inside a bulk update, counting what it refuses.
    void saveCase(people::MovazafinCase &saved, const people::FixedData &fixed);

    data::Database &m_database;
    QString m_year;
    Progress m_progress;
    Refusals m_refusals;
    int m_records = 0;
};

} // namespace pension::payroll
