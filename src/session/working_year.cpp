/*
 * Finds the years from masolin_<year> table names, reads a year's organisation record from its
 * first row by ID, and writes the working date into that same row. Start-up takes the year from
 * sal_load and computes the date from today. Switching years first requires all yearly tables and
 * then stores the date kept from start-up. Reads and writes both pick the lowest ID, so the row
 * stored is the row later read.
 */
#include "session/working_year.h"

#include "data/digits.h"
#include "data/error.h"
#include "data/schema.h"
#include "data/solar_date.h"

#include <QRegularExpression>

namespace pension::app {

namespace {

QString firstRowId(data::Database &database, const QString &table)
{
    // An empty table gives an invalid value, and so an empty string, which storeDate takes to mean
    // no row.
    return database
        .scalar(QStringLiteral("SELECT ") + database.quote(QStringLiteral("ID")) +
                QStringLiteral(" FROM ") + database.quote(table) + QStringLiteral(" ORDER BY ") +
                database.quote(QStringLiteral("ID")) + QStringLiteral(" LIMIT 1"))
        .toString();
}

void storeDate(data::Database &database, const QString &table, const QString &date)
{
    const QString id = firstRowId(database, table);
    // With no row, a new one holds only the date; otherwise the lowest-ID row, the one
    // readOrganisationRecord reads, is updated.
    if (id.isEmpty())
        database.exec(QStringLiteral("INSERT INTO ") + database.quote(table) +
                          QStringLiteral(" (") + database.quote(QStringLiteral("date")) +
                          QStringLiteral(") VALUES (?)"),
                      {date});
    else
        database.exec(QStringLiteral("UPDATE ") + database.quote(table) + QStringLiteral(" SET ") +
                          database.quote(QStringLiteral("date")) + QStringLiteral(" = ? WHERE ") +
                          database.quote(QStringLiteral("ID")) + QStringLiteral(" = ?"),
                      {date, id.toLongLong()});
}

} // namespace

QStringList organisationYears(data::Database &database)
{
    // Anchored and case-insensitive: "masolin_1234" and "MASOLIN_1234" give "1234", while
    // "masolin_1234_old" or a three-digit suffix is ignored.
    static const QRegularExpression name(QStringLiteral("^masolin_(\\d{4})$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList years;
    for (const QString &table : database.connection().tables()) {
        const QRegularExpressionMatch match = name.match(table);
        if (match.hasMatch())
            years << match.captured(1);
    }
    // Four-digit years sort as text in numeric order.
    years.sort();
    return years;
}

QString loadedYear(data::Database &database)
{
    database.requireTable(QStringLiteral("sal_load"));
    // An empty sal_load gives an invalid value and is refused with a message rather than returning
    // an empty year.
    const QVariant year = database.scalar(QStringLiteral("SELECT sal FROM sal_load LIMIT 1"));
    if (!year.isValid())
        throw Error(QStringLiteral("جدول «sal_load» خالی است؛ سال کاری تعیین نشده است"));
    return year.toString();
}

OrganisationRecord readOrganisationRecord(data::Database &database, const QString &year)
{
    OrganisationRecord record;
    record.table = data::yearlyTableName(QStringLiteral("masolin"), year);
    database.requireTable(record.table);
    QSqlQuery query = database.exec(
        QStringLiteral("SELECT sal, ") + database.quote(QStringLiteral("date")) +
        QStringLiteral(", ") + database.quote(QStringLiteral("system")) + QStringLiteral(" FROM ") +
        database.quote(record.table) + QStringLiteral(" ORDER BY ") +
        database.quote(QStringLiteral("ID")) + QStringLiteral(" LIMIT 1"));
    // An empty table leaves the record with its table name but an empty year, date and flag.
    if (query.next()) {
        record.workingYear = query.value(0).toString();
        record.workingDate = query.value(1).toString();
        record.keyboardFlag = query.value(2).toString();
    }
    return record;
}

OrganisationRecord openAtStartUp(data::Database &database, const QDate &today)
{
    return stampWorkingDate(database, loadedYear(database), today);
}

OrganisationRecord stampWorkingDate(data::Database &database, const QString &year,
                                    const QDate &today)
{
    OrganisationRecord record = readOrganisationRecord(database, year);
    // The date comes from the year stored in the record, not from the `year` argument, and is
    // written back at once.
    record.workingDate = data::workingDate(record.workingYear, today);
    storeDate(database, record.table, record.workingDate);
    return record;
}

QStringList missingYearTables(data::Database &database, const QString &year)
{
    QStringList missing;
    for (const QString &base : data::yearlyBases()) {
        const QString table = data::yearlyTableName(base, year);
        if (!database.tableExists(table))
            missing << table;
    }
    return missing;
}

void requireCompleteYear(data::Database &database, const QString &year)
{
    const QStringList missing = missingYearTables(database, year);
    if (!missing.isEmpty())
        throw Error(QStringLiteral("سال ") + data::displayDigits(year) +
                    QStringLiteral(" کامل ساخته نشده است؛ این جدول‌ها در پایگاه داده "
                                   "نیستند: ") +
                    missing.join(QStringLiteral("، ")));
}

OrganisationRecord switchWorkingYear(data::Database &database, const QString &year,
                                     const QString &keptWorkingDate)
{
    // Checked before any read or write, so a year lacking tables changes nothing.
    requireCompleteYear(database, year);
    OrganisationRecord record = readOrganisationRecord(database, year);
    // The kept date is stored as given, not recomputed for this year.
    storeDate(database, record.table, keptWorkingDate);
    record.workingDate = keptWorkingDate;
    return record;
}

} // namespace pension::app
