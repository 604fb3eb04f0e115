/*
 * Reads and writes single fields of a user_pas row by ID, and counts the rows holding every right.
 * Column names are checked against the schema before use, so a name the schema lacks throws
 * instead of reaching the SQL.
 */
#include "session/user_row.h"

#include "data/error.h"
#include "data/record_set.h"
#include "data/schema.h"

namespace pension::app {

namespace {

const QString usersTable = QStringLiteral("user_pas");

const data::Column &userColumn(const QString &name)
{
    const data::Column *column = data::Schema::instance().plainTable(usersTable).column(name);
    if (!column)
        throw Error(QStringLiteral("ستون «") + name + QStringLiteral("» در جدول user_pas نیست"));
    return *column;
}

} // namespace

QVariant userValue(data::Database &database, qint64 id, const QString &column)
{
    // The quoted name is the schema's own, as userColumn returns it.
    return database.scalar(QStringLiteral("SELECT ") + database.quote(userColumn(column).name) +
                               QStringLiteral(" FROM ") + database.quote(usersTable) +
                               QStringLiteral(" WHERE ") + database.quote(QStringLiteral("ID")) +
                               QStringLiteral(" = ?"),
                           {id});
}

void storeUserValue(data::Database &database, qint64 id, const QString &column,
                    const QVariant &value)
{
    // Writes go through a RecordSet narrowed to the row's ID, then opened, edited and posted in
    // that order; a missing ID throws before any edit.
    data::RecordSet row(database, usersTable);
    row.setNarrowing(QStringLiteral("ID = ") + QString::number(id));
    row.open();
    if (row.count() == 0)
        throw Error(QStringLiteral("کاربر وارد شده در جدول user_pas پيدا نشد"));
    row.edit();
    row.setValue(userColumn(column).name, value);
    row.post();
}

bool isLastAdministrator(data::Database &database, qint64 id)
{
    const QString holdsAll = QStringLiteral("LOWER(") + database.quote(QStringLiteral("all")) +
                             QStringLiteral(") = 'true'");
    const QString idColumn = database.quote(QStringLiteral("ID"));
    // One query yields two counts among rows whose all is "true" in any case: the rows with this
    // ID and all such rows. With IDs 5 and 7 both holding it, asking for 5 gives 1 and 2, so the
    // result is false.
    QSqlQuery query =
        database.exec(QStringLiteral("SELECT SUM(CASE WHEN ") + idColumn +
                          QStringLiteral(" = ? THEN 1 ELSE 0 END), COUNT(*) FROM ") +
                          database.quote(usersTable) + QStringLiteral(" WHERE ") + holdsAll,
                      {id});
    query.next();
    return query.value(0).toInt() == 1 && query.value(1).toInt() == 1;
}

} // namespace pension::app
