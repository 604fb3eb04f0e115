#pragma once

#include "data/database.h"
#include "payroll/salary_month.h"

#include <QString>
#include <functional>
#include <optional>

namespace pension::insurance {

struct InsuranceListRequest {
    payroll::SalaryMonth month;    // stored as given, whatever year the registers are of
    QString workingYear;           // whose registers are copied
    std::optional<QString> ledger; // ledger mode: only this ledger number, as typed
    bool replace = false;          // replace the rows already in the scope, or refuse
    // Called as the run goes: steps done, steps in all.
    std::function<void(int done, int total)> progress = {};
};

struct InsuranceListSummary {
    int replacedRows = 0;
    int retireeRows = 0;
    int heirRows = 0;
};

// Builds one month's insurance list from the registers: a row for every retiree neither deceased
// nor listed as a couple ("زوجین"), and one for every active heir whose insurance is deducted. The
// whole run is one transaction, serialised across workstations; rows are created unapproved.
class InsuranceListBuilder {
public:
    // Refuses a ledger mode without a number or with one that is not a number.
    InsuranceListBuilder(data::Database &database, InsuranceListRequest request);

    // Whether the scope (the month, or the ledger's rows of it, those stored without a ledger
    // number found by the national codes the registers give it) already has rows, for the
    // question to replace them.
    bool scopeHasRows();
    // Refuses a month any row of which is approved, so that nothing is asked of a closed month.
    void refuseApprovedMonth();
    InsuranceListSummary build();

private:
    data::Database &m_database;
    InsuranceListRequest m_request;
    payroll::ListScope m_scope;
};

} // namespace pension::insurance
