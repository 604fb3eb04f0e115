/*
 * Fills in the shared coded-list screen for fund types: the list_vam table, its cod_vam and
 * onvan_vam columns, captions, search fragments and the title sort caption. makeList wraps the
 * screen's open rows in a FundTypeList, whose rename cascade updates the loans. report prints
 * those same rows in their current order and filter.
 */
#include "lists/screens/fund_types_screen.h"

#include "lists/fund_type_list.h"

namespace pension::lists {

FundTypesScreen::FundTypesScreen(app::Session &session, QWidget *parent)
    : CodedListScreen(
          session,
          {QStringLiteral("انواع صندوق"), QStringLiteral("list_vam"), QStringLiteral("cod_vam"),
           QStringLiteral("onvan_vam"), QStringLiteral("عنوان صندوق"), QStringLiteral("Cod_vam  ="),
           QStringLiteral("onvan_vam like "), QStringLiteral("&مرتب سازي براساس - عنوان صندوق")},
          parent)
{
}

std::unique_ptr<CodedList> FundTypesScreen::makeList(data::RecordSet &rows) const
{
    return std::make_unique<FundTypeList>(session().database(), rows);
}

reports::ReportDocument FundTypesScreen::report(const reports::OrganisationHeading &heading) const
{
    return FundTypeList::report(heading, records());
}

} // namespace pension::lists
