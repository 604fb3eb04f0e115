#pragma once

#include "data/screens/record_screen.h"
#include "lists/coded_list.h"
#include "reports/organisation_heading.h"
#include "reports/report_document.h"

#include <memory>

namespace pension::lists {

// What tells the cities list and the fund types list apart on screen.
struct CodedListLayout {
    QString title;
    QString table;
    QString codeColumn;
    QString nameColumn;
    QString nameCaption; // grid column, box and search box
    QString codePrefix;  // search fragment: the code between quotes
    QString namePrefix;  // search fragment: any part of the name
    QString nameSortCaption;
};

// A coded list on the shared record screen: F5 proposes the next code, F2 refuses a missing or
// duplicate code and carries an edit into the tables that copy the code and name, in the same
// transaction as the row.
class CodedListScreen : public data::RecordScreen {
    Q_OBJECT
protected:
    CodedListScreen(app::Session &session, const CodedListLayout &layout, QWidget *parent);

    // The list's rules over the screen's open rows.
    virtual std::unique_ptr<CodedList> makeList(data::RecordSet &rows) const = 0;
    // The printed list over the screen's rows in their current order and filter.
    virtual reports::ReportDocument report(const reports::OrganisationHeading &heading) const = 0;

    void appendRow() override;
    void editCurrentRow() override;
    void storeRow() override;
    void showEvent(QShowEvent *event) override;

private:
    CodedList &list();
    void print();

    QString m_codeColumn;
    std::unique_ptr<CodedList> m_list;
};

} // namespace pension::lists
