#pragma once

#include "data/database.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace pension::payroll {

// One of the two monthly lists: its table, the word of its lock keys and its name in messages.
struct MonthlyList {
    QString table;
    QString lockWord;
    QString title;
};

const MonthlyList &salaryList();    // hoghogh_mahane
const MonthlyList &insuranceList(); // list_bime_mahane

// The month and year that name one salary list, checked before any SQL is built.
struct SalaryMonth {
    QString month; // "1" … "12"
    QString year;  // four digits, a working year

    // Accepts Persian digits and a leading zero ("۰۳" is month "3"); refuses a month outside
    // 1–12 and a year that is not a working year (`data::isValidYear`).
    static SalaryMonth parse(const QString &month, const QString &year);

    // Serialises work on this month's list across workstations.
    QString lockKey(const MonthlyList &list = salaryList()) const;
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

// Whether any row of the month's list is finally approved.
bool isApproved(data::Database &database, const SalaryMonth &month,
                const MonthlyList &list = salaryList());

// "لیست حقوق ماه 5 سال 1397 ردیفی ندارد" (or the list's own title).
QString emptyListMessage(const SalaryMonth &month, const MonthlyList &list = salaryList());
// Refuses, with the message above, a month whose list has no row: nothing is printed, written or
// worked out from it.
void requireListRows(data::Database &database, const SalaryMonth &month,
                     const MonthlyList &list = salaryList());

// Approval is given once: refuses with "لیست حقوق قبلا تائید نهایی شده است" (or the list's own
// title) when the month is approved.
void refuseApprovalAgain(data::Database &database, const SalaryMonth &month,
                         const MonthlyList &list);

// The ledger number a ledger-mode run was given, as typed: refused when empty or not a number.
qint64 ledgerNumber(const QString &typed);

// The rows a creation run rebuilds: a month of a list, or one ledger number's rows of it.
struct ListScope {
    MonthlyList list;
    SalaryMonth month;
    std::optional<qint64> ledger;
    // Ledger mode: registers (yearly tables) whose national codes of the ledger number also find
    // the person's rows stored without a ledger number, as months moved in from the old database
    // keep them.
    QStringList codeRegisters = {};

    QString condition(const data::Database &database) const; // with values()
    QVariantList values() const;
    bool hasRows(data::Database &database) const;
    // Any approved row closes the whole month to a new run, in ledger mode too.
    void refuseApprovedMonth(data::Database &database) const;
    // Inside the run's transaction: refuses an approved month, and rows already in the scope
    // unless `replace`, which deletes them. Returns the number of rows deleted.
    int clear(data::Database &database, bool replace) const;
    // Refuses a run that added no row: the registers of `registersYear` hold nobody for the list
    // (in ledger mode, not the ledger number). Thrown inside the run's transaction, so nothing
    // the run did stays, the rows it replaced included.
    void requireRowsAdded(int rows, const QString &registersYear) const;
};

// A list is built from the working year's registers whatever year it is for. Where the two
// differ, the sentence that says so before a run, naming both years; empty otherwise.
QString registersYearNote(const MonthlyList &list, const SalaryMonth &month,
                          const QString &workingYear);

// Takes one more named lock inside the running transaction (nothing where the transaction already
// serialises every writer).
void lockAlso(data::Database &database, const QString &key);

} // namespace pension::payroll
