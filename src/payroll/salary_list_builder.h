#pragma once

#include "data/database.h"
#include "payroll/salary_month.h"

#include <QString>
#include <optional>

namespace pension::payroll {

struct SalaryListRequest {
    SalaryMonth month;
    QString workingYear;           // whose registers are copied
    std::optional<QString> ledger; // ledger mode: only this ledger number, as typed
    bool replace = false;          // replace the rows already in the scope, or refuse
};

struct SalaryListSummary {
    int replacedRows = 0;
    int retireeRows = 0;
    int heirRows = 0;
    int loanInstalments = 0;  // new rows of zir_kasr_vam
    int shareInstalments = 0; // new rows of zir_saham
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
    SalaryListSummary build();

private:
    QString scopeCondition() const;
    QVariantList scopeValues() const;
    void refuseApprovedMonth();

    data::Database &m_database;
    SalaryListRequest m_request;
    std::optional<qint64> m_ledger;
};

} // namespace pension::payroll
