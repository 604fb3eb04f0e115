/*
 * Specialises the coded list for shahr, using cod as the code column, shahr as the name column,
 * and its own two messages. Both constructors check the working year. Only the one that owns its
 * rows sorts by code; the other keeps the screen's order. When an edited city is stored,
 * renameCascade writes the new code and name over the old ones in that year's registers and heirs,
 * and in the monthly salary rows of that year.
 */
#include "lists/city_list.h"

#include "data/schema.h"
#include "lists/list_report.h"

namespace pension::lists {

CodedList::Definition CityList::definition()
{
    return {QStringLiteral("shahr"), QStringLiteral("cod"), QStringLiteral("shahr"),
            QStringLiteral("لطفا كد و نام شهرستان را وارد كنيد"),
            QStringLiteral("كد شهرستان تكراري ميباشد")};
}

CityList::CityList(data::Database &database, const QString &workingYear)
    : CodedList(database, definition()), m_year(workingYear)
{
    // A bad year throws here, before any sorting.
    data::requireValidYear(m_year);
    sortByCode();
}

CityList::CityList(data::Database &database, const QString &workingYear, data::RecordSet &rows)
    : CodedList(database, definition(), rows), m_year(workingYear)
{
    // Over a screen's rows no sort is set, so the screen's order stays.
    data::requireValidYear(m_year);
}

reports::ReportDocument CityList::report(const reports::OrganisationHeading &heading,
                                         const data::RecordSet &rows)
{
    return listReport(heading, QStringLiteral("ليست شهرستان ها"),
                      {{QStringLiteral("كد "), QStringLiteral("cod"), 1, Qt::AlignHCenter},
                       {QStringLiteral("شهرستان"), QStringLiteral("shahr"), 4}},
                      rows);
}

void CityList::renameCascade(const QVariant &oldCode, const QVariant &newCode,
                             const QVariant &oldName, const QVariant &newName)
{
    // Builds the table name for the working year from a base name.
    auto yearly = [this](const char *base) {
        return data::yearlyTableName(QString::fromLatin1(base), m_year);
    };
    // Person tables hold both a residence city and a service city, and each is rewritten by code
    // and by name.
    auto residenceAndService = [&](const QString &table) {
        replaceValue(table, QStringLiteral("cod_shahr"), oldCode, newCode);
        replaceValue(table, QStringLiteral("onvan_shahr"), oldName, newName);
        replaceValue(table, QStringLiteral("cod_shahr_khedmat"), oldCode, newCode);
        replaceValue(table, QStringLiteral("onvan_shahr_khedmat"), oldName, newName);
    };
    residenceAndService(yearly("moshakhasat_ashkhas"));
    residenceAndService(yearly("moshakhasat_movazafin"));
    // The heirs table carries only the service city.
    const QString heirs = yearly("zir_form_movazafin");
    replaceValue(heirs, QStringLiteral("cod_shahr_khedmat"), oldCode, newCode);
    replaceValue(heirs, QStringLiteral("onvan_shahr_khedmat"), oldName, newName);
    // The salary lists of the working year only; earlier years keep the names they were paid under.
    const QString salaries = QStringLiteral("hoghogh_mahane");
    const QString year = QStringLiteral("sal");
    // The extra condition sal = m_year limits these updates to the working year's salary rows.
    replaceValue(salaries, QStringLiteral("cod_shahr"), oldCode, newCode, year, m_year);
    replaceValue(salaries, QStringLiteral("onvan_shahr"), oldName, newName, year, m_year);
}

} // namespace pension::lists
