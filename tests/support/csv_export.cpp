#include "support/csv_export.h"

#include "data/error.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>

namespace pension::testing {

namespace {

QString csvField(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex());
    return u'"' + value.toString().replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void exportTable(data::Database &database, const QString &table, const data::TableDef &definition,
                 const QString &folder)
{
    QFile file(QDir(folder).filePath(table + QStringLiteral(".csv")));
    if (!file.open(QIODevice::WriteOnly))
        throw Error(file.fileName() + QStringLiteral(": ") + file.errorString());
    file.write("\xEF\xBB\xBF");
    file.write((definition.columnNames().join(u',') + QStringLiteral("\r\n")).toUtf8());
    QStringList columns;
    for (const QString &name : definition.columnNames())
        columns << database.quote(name);
    QSqlQuery rows = database.exec(QStringLiteral("SELECT ") + columns.join(u',') +
                                   QStringLiteral(" FROM ") + database.quote(table));
    QStringList fields;
    while (rows.next()) {
        fields.clear();
        for (int i = 0; i < definition.columns.size(); ++i)
            fields << csvField(rows.value(i));
        file.write((fields.join(u',') + QStringLiteral("\r\n")).toUtf8());
    }
}

} // namespace

void exportCsv(data::Database &database, const QString &folder, const QStringList &years)
{
    const data::Schema &schema = data::Schema::instance();
    for (const data::TableDef &table : schema.plainTables())
        exportTable(database, table.name, table, folder);
    for (const QString &year : years) {
        for (const data::TableDef &table : schema.yearlyTables())
            exportTable(database, data::yearlyTableName(table.name, year), table, folder);
    }
}

} // namespace pension::testing
