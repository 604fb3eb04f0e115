#pragma once

#include "lists/screens/coded_list_screen.h"

namespace pension::lists {

// "ليست شهرستان ها": the cities list; a changed code or name is carried into the working year's
// registers and salary list rows.
class CitiesScreen : public CodedListScreen {
    Q_OBJECT
public:
    CitiesScreen(app::Session &session, QWidget *parent = nullptr);

protected:
    std::unique_ptr<CodedList> makeList(data::RecordSet &rows) const override;
    reports::ReportDocument report(const reports::OrganisationHeading &heading) const override;
};

} // namespace pension::lists
