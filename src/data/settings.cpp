/*
 * Reads and writes name/value rows of the tanzimat table through Database, quoting every
 * identifier with the database's own quoting and binding names and values as parameters.
 * readSetting never creates the table; storeSetting creates it, then updates or inserts the row
 * and writes its history.
 */
#include "data/settings.h"

#include "data/history.h"
#include "data/schema.h"

namespace pension::data {

namespace {

const QString kSettings = QStringLiteral("tanzimat");
const QString kName = QStringLiteral("nam");
const QString kValue = QStringLiteral("meghdar");

QString whereName(const Database &database)
{
    return QStringLiteral(" WHERE ") + database.quote(kName) + QStringLiteral(" = ?");
}

} // namespace

std::optional<QString> readSetting(Database &database, const QString &name)
{
    // Checked first, so an older database gives nullopt instead of a query error.
    if (!database.tableExists(kSettings))
        return std::nullopt;
    const QVariant value = database.scalar(QStringLiteral("SELECT ") + database.quote(kValue) +
                                               QStringLiteral(" FROM ") +
                                               database.quote(kSettings) + whereName(database),
                                           {name});
    // An invalid value means no row matched the name.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void storeSetting(Database &database, const QString &name, const QString &value)
{
    database.exec(
        database.dialect().createTable(kSettings, Schema::instance().plainTable(kSettings)));
    // Built before the row changes and written after it, with the name as the row's key.
    RowHistory history(database, kSettings, name, kName);
    const QString table = database.quote(kSettings);
    // The check and the write that follows rely on the caller's transaction to keep another writer
    // of the same name out between them.
    if (database.scalar(QStringLiteral("SELECT 1 FROM ") + table + whereName(database), {name})
            .isValid())
        database.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                          database.quote(kValue) + QStringLiteral(" = ?") + whereName(database),
                      {value, name});
    else
        database.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                          database.quote(kName) + QStringLiteral(", ") + database.quote(kValue) +
                          QStringLiteral(") VALUES (?, ?)"),
                      {name, value});
    history.write(name);
}

} // namespace pension::data
