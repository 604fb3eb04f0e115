/*
 * Builds the printed statement of a person's loans or share plans. StatementHeading::read takes
 * the organisation's title and date from the first row, by ID, of that year's masolin table. The
 * layout overload puts them and two person lines above one table whose five columns are found by
 * name in a RecordSet. The database overload opens that record set narrowed to the person, reads
 * the heading for the person's year, and passes both to the layout overload.
 */
#include "payroll/plan_statements.h"

#include "data/schema.h"

#include <QSqlQuery>

namespace pension::payroll {

namespace {

QString labelled(const QString &label, const QString &value)
{
    return label + value;
}

QStringList personLines(const PlanPerson &person)
{
    const QString gap = QStringLiteral("      ");
    // The national code comes from owner(), so an heir's statement shows the heir's code next to
    // the deceased's name and ledger.
    const PlanOwner owner = person.owner();
    return {labelled(QStringLiteral("نام / نام خانوادگی : "), person.name) + gap +
                labelled(QStringLiteral("شماره دفتر کل : "), QString::number(person.ledger)) + gap +
                labelled(QStringLiteral("شماره شناسنامه : "), person.birthCertificate),
            labelled(QStringLiteral("کد ملی : "), owner.nationalCode) + gap +
                labelled(QStringLiteral("نام پدر : "), person.fatherName)};
}

} // namespace

StatementHeading StatementHeading::read(data::Database &database, const QString &year)
{
    const QString table = data::yearlyTableName(QStringLiteral("masolin"), year);
    database.requireTable(table);
    QSqlQuery query = database.exec(
        QStringLiteral("SELECT ") + database.quote(QStringLiteral("nam_dasgah2")) +
        QStringLiteral(", ") + database.quote(QStringLiteral("date")) + QStringLiteral(" FROM ") +
        database.quote(table) + QStringLiteral(" ORDER BY ") +
        database.quote(QStringLiteral("ID")) + QStringLiteral(" LIMIT 1"));
    // A table with no rows gives an empty title and date instead of an error.
    if (!query.next())
        return {};
    return {query.value(0).toString().trimmed(), query.value(1).toString()};
}

reports::ReportDocument planStatement(const StatementHeading &heading, const PlanPerson &person,
                                      const data::RecordSet &plans)
{
    reports::ReportDocument document;
    document.page = reports::PageSetup::a4Portrait().withMargins(10);
    document.title = heading.title;
    document.subtitles = personLines(person);
    document.showPageCount = true;
    document.date = heading.date;

    using reports::CellFormat;
    struct Printed {
        reports::ReportColumn column;
        QString source;
    };
    // Each entry pairs a printed column with the record-set field that fills it. The widths are
    // relative to one another.
    const QList<Printed> printed = {
        {{.heading = QStringLiteral("تاریخ"), .width = 1}, QStringLiteral("tarikh")},
        {{.heading = QStringLiteral("نام وام"), .width = 2.5}, QStringLiteral("onvan_vam")},
        {{.heading = QStringLiteral("مبلغ وام"), .width = 1.5, .format = CellFormat::Amount},
         QStringLiteral("mablagh_vam")},
        {{.heading = QStringLiteral("مبلغ قسط"), .width = 1.5, .format = CellFormat::Amount},
         QStringLiteral("mablagh_ghest")},
        {{.heading = QStringLiteral("تعداد قسط"), .width = 1}, QStringLiteral("tedad_ghest")},
    };
    reports::ReportTable table;
    QList<int> sources;
    for (const Printed &column : printed) {
        table.columns << column.column;
        // Each field's position is looked up by name once, so the row loop below reads values by
        // position.
        sources << int(plans.table().indexOf(column.source));
    }
    // Rows follow the record set's current order, so whatever order the screen applied carries
    // over to the print.
    for (int r = 0; r < plans.count(); ++r) {
        reports::ReportRow row;
        for (const int source : std::as_const(sources))
            row.cells << plans.value(r, source);
        table.rows << row;
    }
    document.sections << table;
    return document;
}

reports::ReportDocument planStatement(data::Database &database, const PlanTables &tables,
                                      const PlanPerson &person)
{
    data::RecordSet plans(database, tables.plans);
    // The narrowing is set before open() so that only this person's plans are read. An heir
    // without a national code throws here, before any query runs.
    plans.setNarrowing(person.narrowing());
    plans.open();
    return planStatement(StatementHeading::read(database, person.year), person, plans);
}

} // namespace pension::payroll
