/*
 * Fills in the shared coded-list screen for cities, in CodedListLayout order: the shahr table, its
 * cod and shahr columns, the search fragments and the name sort caption. makeList builds a
 * CityList over the screen's open rows together with the session's working year.
 */
#include "lists/screens/cities_screen.h"

#include "lists/city_list.h"

namespace pension::lists {

CitiesScreen::CitiesScreen(app::Session &session, QWidget *parent)
    : CodedListScreen(session,
                      {QStringLiteral("ليست شهرستان ها"), QStringLiteral("shahr"),
                       QStringLiteral("cod"), QStringLiteral("shahr"), QStringLiteral("شهرستان"),
                       QStringLiteral("Cod  ="), QStringLiteral("shahr like "),
                       QStringLiteral("&مرتب سازي براساس - نام شهرستان         ")},
                      parent)
{
}

std::unique_ptr<CodedList> CitiesScreen::makeList(data::RecordSet &rows) const
{
    return std::make_unique<CityList>(session().database(), session().workingYear(), rows);
}

reports::ReportDocument CitiesScreen::report(const reports::OrganisationHeading &heading) const
{
    return CityList::report(heading, records());
}

} // namespace pension::lists
