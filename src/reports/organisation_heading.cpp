/*
 * Reads the organisation record of a working year from its yearly table and copies its name lines,
 * logo and date into a report document; the note tells the user where an empty name is filled in.
 */
#include "reports/organisation_heading.h"

#include "data/schema.h"

namespace pension::reports {

OrganisationHeading OrganisationHeading::read(data::Database &database, const QString &year)
{
    const QString table = data::yearlyTableName(QStringLiteral("masolin"), year);
    database.requireTable(table);
    auto column = [&database](const char *name) {
        return database.quote(QString::fromLatin1(name));
    };
    // Every column and table name goes through the database's quoting; ordering by ID with LIMIT 1
    // takes the row with the lowest ID when the table holds several, and an empty table leaves the
    // heading empty.
    QSqlQuery query = database.exec(
        QStringLiteral("SELECT ") + column("nam_dasgah1") + QStringLiteral(", ") +
        column("nam_dasgah2") + QStringLiteral(", ") + column("image") + QStringLiteral(", ") +
        column("date") + QStringLiteral(" FROM ") + database.quote(table) +
        QStringLiteral(" ORDER BY ") + column("ID") + QStringLiteral(" LIMIT 1"));
    OrganisationHeading heading;
    if (!query.next())
        return heading;
    // Blank name lines are dropped, so a record with both names blank leaves names empty, which
    // applyTo turns into organisationUnnamed.
    for (int i : {0, 1}) {
        const QString name = query.value(i).toString().trimmed();
        if (!name.isEmpty())
            heading.names << name;
    }
    heading.logo = QImage::fromData(query.value(2).toByteArray());
    heading.date = query.value(3).toString();
    return heading;
}

void OrganisationHeading::applyTo(ReportDocument &document) const
{
    document.organisationLines = names;
    document.organisationUnnamed = names.isEmpty();
    document.logo = logo;
    document.date = date;
}

QString unnamedOrganisationNote()
{
    return QStringLiteral("نام دستگاه در سربرگ گزارش خالی است؛ آن را در «مشخصات مسئولين» با "
                          "کلیدهای Ctrl+Shift+F12 وارد کنید");
}

} // namespace pension::reports
