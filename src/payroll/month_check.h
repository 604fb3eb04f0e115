#pragma once

#include "data/database.h"
#include "payroll/salary_month.h"

#include <QList>
#include <QString>
#include <optional>

namespace pension::payroll {

// The kinds of finding a month's check reports, in the order it reports them.
enum class FindingKind {
    BadNationalCode,
    SharedNationalCode,
    NetPayNotPositive,
    NetPayChange,
    MissingPayee,
    NewPayee,
    DeceasedPaid,
    HeirSharesOff,
    EmptyAccount,
    LoanOff,
};

const QList<FindingKind> &findingKinds();
// The kind as the summary names it.
QString findingTitle(FindingKind kind);

// One row (or one person, or one loan) the office should look at before approving the month.
struct MonthFinding {
    FindingKind kind = FindingKind::BadNationalCode;
    qint64 ledger = 0;
    QString name;   // name and family
    QString values; // the values behind the finding, ASCII digits
    // The month's list row it is about; none for someone paid last month only.
    std::optional<qint64> rowId;
};

struct MonthCheck {
    SalaryMonth month;
    int changePercent = 0;        // the net-pay change the check allowed
    bool comparedWithMonthBefore = true; // false: the month before has no list
    QList<MonthFinding> findings; // by kind in findingKinds() order, then in list order

    int count(FindingKind kind) const;
    // Whether the kind was checked: the comparisons need a list of the month before.
    bool made(FindingKind kind) const;
    // The count as the summaries print it, or that the comparison was not made.
    QString countText(FindingKind kind) const;
    // That the month before has no list and its comparisons were not made; empty when made.
    QString comparisonNote() const;
};

// The share of the month before by which a row's net pay may change unflagged: the setting in
// tanzimat, or 20 while none is stored.
int netPayChangePercent(data::Database &database);
// Stores the share (a whole percent, 1 or more), with its history row.
void setNetPayChangePercent(data::Database &database, int percent);

// Checks the month's salary list against the month before and the working year's registers and
// loans. Reads only; a month without rows is refused with emptyListMessage. The comparisons with
// the month before are left out when that month has no list.
MonthCheck checkMonth(data::Database &database, const SalaryMonth &month,
                      const QString &workingYear);

} // namespace pension::payroll
