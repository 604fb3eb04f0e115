#pragma once

#include "lists/screens/coded_list_screen.h"

namespace pension::lists {

// "انواع صندوق": the fund types list; a changed code or title is carried into the loans.
class FundTypesScreen : public CodedListScreen {
    Q_OBJECT
public:
    FundTypesScreen(app::Session &session, QWidget *parent = nullptr);

protected:
    std::unique_ptr<CodedList> makeList(data::RecordSet &rows) const override;
    reports::ReportDocument report(const reports::OrganisationHeading &heading) const override;
};

} // namespace pension::lists
