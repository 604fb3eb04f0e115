#pragma once

#include "data/database.h"
#include "data/record_set.h"
#include "reports/organisation_heading.h"
#include "reports/report_document.h"

#include <memory>

namespace pension::lists {

// The banks list (`bank`). Names need not be unique, and a renamed bank is not carried into the
// rows that copied its name.
class BankList {
public:
    explicit BankList(data::Database &database);
    ~BankList();
    BankList(const BankList &) = delete;
    BankList &operator=(const BankList &) = delete;

    data::RecordSet &rows() { return *m_rows; }
    const data::RecordSet &rows() const { return *m_rows; }

    void sortByName();
    void sortByAccountNumber();
    // The filter box: banks whose name holds the text; blank shows every bank.
    void setSearch(const QString &name);

    void beginNew() { m_rows->append(); }
    void beginEdit() { m_rows->edit(); }
    // Stores the pending row; refuses an empty name with the list's message (Error).
    void store();
    // Refuses the pending row of `rows` when its name is empty (Error with the list's message).
    static void requireName(const data::RecordSet &rows);

    // "ليست بانک ها", in the rows' current order and filter
    // (the list's own rows, or a screen's).
    static reports::ReportDocument report(const reports::OrganisationHeading &heading,
                                          const data::RecordSet &rows);

private:
    std::unique_ptr<data::RecordSet> m_rows;
};

} // namespace pension::lists
