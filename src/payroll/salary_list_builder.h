#pragma once

#include "data/database.h"
#include "payroll/salary_month.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace pension::payroll {

struct SalaryListRequest {
    SalaryMonth month;
    QString workingYear;           // whose registers are copied
    std::optional<QString> ledger; // ledger mode: only this ledger number, as typed
    bool replace = false;          // replace the rows already in the scope, or refuse
    // Called as the run goes: steps done, steps in all (again and again within a long step).
    std::function<void(int done, int total)> progress = {};
};

// A loan (vam_kasr) or share plan (saham) a run's summary names.
struct NamedPlan {
    enum Kind { Loan = 1, Share = 2 };
    Kind kind = Loan;
    qint64 ledger = 0;
    qint64 identifier = 0; // shnase_vam
};

struct SalaryListSummary {
    int replacedRows = 0;
    int retireeRows = 0;
    int heirRows = 0;
    int loanInstalments = 0;  // new rows of zir_kasr_vam
    int shareInstalments = 0; // new rows of zir_saham
    // What the run left for the registers to correct.
    QList<NamedPerson> heirsWithoutCode;     // of cases with plans: they took none
    QList<NamedPlan> plansWithoutOwner;      // of heirs' cases, owned by no heir: charged to nobody
    QList<NamedPlan> loansWithoutInstalment; // a balance but an instalment of 0: skipped
    QList<qint64> shortenedDeceasedNames;    // cases whose fot_shode was cut to the column width
};

// Builds one month's salary list from the registers and, in the same run, takes the month's loan
// and share instalments. The whole run is one transaction, serialised across workstations.
class SalaryListBuilder {
public:
    // Refuses a ledger mode without a number or with one that is not a number.
    SalaryListBuilder(data::Database &database, SalaryListRequest request);

    // Whether the scope (the month, or the ledger's rows of it) already has rows, for the
    // question to replace them.
    bool scopeHasRows();
    // Refuses a month any row of which is approved, so that nothing is asked of a closed month.
    void refuseApprovedMonth();
    SalaryListSummary build();

private:
    data::Database &m_database;
    SalaryListRequest m_request;
    ListScope m_scope;
};

} // namespace pension::payroll
