#pragma once

#include "lists/coded_list.h"

namespace pension::lists {

// The cities list (`shahr`) of a working year: a renamed or recoded city is carried into that
// year's registers, heirs and salary list rows.
class CityList : public CodedList {
public:
    // Throws Error when the year is not a working year.
    CityList(data::Database &database, const QString &workingYear);
    // Over a screen's open rows of `shahr`, in the screen's order.
    CityList(data::Database &database, const QString &workingYear, data::RecordSet &rows);

    // "ليست شهرستان ها": code and name, in the rows' current order and filter
    // (the list's own rows, or a screen's).
    static reports::ReportDocument report(const reports::OrganisationHeading &heading,
                                          const data::RecordSet &rows);

protected:
    void renameCascade(const QVariant &oldCode, const QVariant &newCode, const QVariant &oldName,
                       const QVariant &newName) override;

private:
    static Definition definition();

    QString m_year;
};

} // namespace pension::lists
