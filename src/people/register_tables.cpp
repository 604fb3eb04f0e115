/*
 * Builds the SQL the register store runs, checking every column name against the schema and every
 * text value against its width before a statement executes. RegisterTables resolves the yearly
 * table names and requires each to exist. readRows, readFixedData and readDependantCounts read
 * rows, and storeRecord inserts or updates depending on whether the row has an ID. RowUpdater
 * prepares one UPDATE for a fixed column list and rebinds it for each row; CaseWriter keeps one
 * for the movazafin record's computed columns and one for the heirs'.
 */
#include "people/register_tables.h"

#include "data/error.h"
#include "data/schema.h"

namespace pension::people {

using data::Database;

namespace {

const QString &idColumn()
{
    static const QString id = QStringLiteral("ID");
    return id;
}

// The schema's own spelling of a column, refusing names the table does not have.
const data::Column &columnOf(const data::TableDef &table, const QString &name)
{
    // Callers quote the schema's Column name, not the name they were given.
    if (const data::Column *column = table.column(name))
        return *column;
    throw Error(QStringLiteral("ستون «") + name + QStringLiteral("» در جدول «") + table.name +
                QStringLiteral("» وجود ندارد"));
}

void checkWidth(const data::Column &column, const QVariant &value)
{
    // Only Text columns are checked, by QString length in UTF-16 units. Example: width 10 with an
    // 11-character value throws; numbers and dates are never checked.
    if (column.type == data::ColumnType::Text && value.toString().size() > column.width)
        throw Error(QStringLiteral("مقدار ستون «") + column.name + QStringLiteral("» بیش از ") +
                    QString::number(column.width) + QStringLiteral(" نویسه است و ذخیره نشد"));
}

// suffix follows each quoted name, so passing " = ?" turns the list into an UPDATE's SET clause.
QString quotedColumns(Database &database, const data::TableDef &table, const QStringList &names,
                      const QString &separator, const QString &suffix = {})
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << database.quote(columnOf(table, name).name) + suffix;
    return quoted.join(separator);
}

// Id-typed columns are skipped, so an insert lets the database assign the ID and an update never
// sets it. Any column the table lacks throws before SQL is built.
QStringList storedColumns(const data::TableDef &table, const Record &row)
{
    QStringList columns;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const data::Column &column = columnOf(table, row.columnAt(i));
        if (column.type == data::ColumnType::Id)
            continue;
        checkWidth(column, row.valueAt(i));
        columns << row.columnAt(i);
    }
    return columns;
}

qint64 insertRecord(Database &database, const QString &table, const Record &row)
{
    const data::TableDef &definition = data::Schema::instance().table(table);
    const QStringList columns = storedColumns(definition, row);
    QString sql = QStringLiteral("INSERT INTO ") + database.quote(table);
    QVariantList values;
    // A row whose only column is the ID still inserts, taking every default.
    if (columns.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList marks;
        for (const QString &column : columns) {
            values << row.value(column);
            marks << QStringLiteral("?");
        }
        sql += QStringLiteral(" (") +
               quotedColumns(database, definition, columns, QStringLiteral(", ")) +
               QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return database.lastInsertId(database.exec(sql, values));
}

} // namespace

RegisterTables::RegisterTables(Database &database, const QString &year)
    : retirees(data::yearlyTableName(QStringLiteral("moshakhasat_ashkhas"), year)),
      dependants(data::yearlyTableName(QStringLiteral("farzandan"), year)),
      movazafin(data::yearlyTableName(QStringLiteral("moshakhasat_movazafin"), year)),
      heirs(data::yearlyTableName(QStringLiteral("zir_form_movazafin"), year)),
      fixedData(data::yearlyTableName(QStringLiteral("Data_sabet"), year))
{
    // Checked at construction, so a missing yearly table fails before any command starts.
    for (const QString &table : {retirees, dependants, movazafin, heirs, fixedData})
        database.requireTable(table);
}

FixedData readFixedData(Database &database, const QString &table)
{
    const data::TableDef &definition = data::Schema::instance().table(table);
    // Only the lowest-ID row is used; with no rows, FixedData::fromRecord receives an empty
    // Record.
    QSqlQuery query = database.exec(QStringLiteral("SELECT * FROM ") + database.quote(table) +
                                    QStringLiteral(" ORDER BY ") + database.quote(idColumn()));
    Record row;
    if (query.next()) {
        for (const data::Column &column : definition.columns)
            row.insert(column.name, query.value(column.name));
    }
    return FixedData::fromRecord(row);
}

Record currentRecord(const data::RecordSet &rows)
{
    QList<QVariant> values;
    // Every schema column, in schema order, whatever the record set selected.
    const QStringList columns = rows.table().columnNames();
    values.reserve(columns.size());
    for (const QString &column : columns)
        values << rows.value(column);
    return {columns, values};
}

void setValues(data::RecordSet &rows, const Record &changes)
{
    for (qsizetype i = 0; i < changes.size(); ++i)
        rows.setValue(changes.columnAt(i), changes.valueAt(i));
}

QList<Record> readRows(Database &database, const QString &table, const QStringList &columns,
                       const QString &keyColumn, const QVariant &key)
{
    const data::TableDef &definition = data::Schema::instance().table(table);
    // ID is always the first column of each returned Record, which is what storeRecord and the ID
    // comparisons of the store rely on.
    QStringList all{idColumn()};
    all << columns;
    QString sql = QStringLiteral("SELECT ") +
                  quotedColumns(database, definition, all, QStringLiteral(", ")) +
                  QStringLiteral(" FROM ") + database.quote(table);
    QVariantList values;
    // An empty key column reads the whole table.
    if (!keyColumn.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + database.quote(columnOf(definition, keyColumn).name) +
               QStringLiteral(" = ?");
        values << key;
    }
    // Ordering by ID gives the table order that heir lists keep and that copyToMovazafin relies on
    // for its first row.
    sql += QStringLiteral(" ORDER BY ") + database.quote(idColumn());
    QSqlQuery query = database.exec(sql, values);
    QList<Record> rows;
    while (query.next()) {
        QList<QVariant> values;
        values.reserve(all.size());
        for (int i = 0; i < all.size(); ++i)
            values << query.value(i);
        rows << Record(all, std::move(values));
    }
    return rows;
}

QHash<qint64, DependantCounts> readDependantCounts(Database &database, const QString &table)
{
    const QString ledger = QStringLiteral("sh_daftar_kol");
    QSqlQuery query = database.exec(
        QStringLiteral("SELECT ") + database.quote(ledger) + QStringLiteral(", ") +
        database.quote(QStringLiteral("noe")) + QStringLiteral(" FROM ") + database.quote(table) +
        QStringLiteral(" WHERE ") + database.quote(ledger) + QStringLiteral(" IS NOT NULL"));
    QHash<qint64, DependantCounts> counts;
    // Rows with a null ledger are left out; every other row adds its noe value to its ledger's
    // counts, and a ledger with no rows has no entry.
    while (query.next())
        counts[query.value(0).toLongLong()].add(query.value(1));
    return counts;
}

qint64 storeRecord(Database &database, const QString &table, const Record &row)
{
    const QVariant id = row.value(idColumn());
    // Only a null ID inserts; any other value updates the row with that ID.
    if (id.isNull())
        return insertRecord(database, table, row);
    const data::TableDef &definition = data::Schema::instance().table(table);
    // The updater is built for this row's columns alone, so columns the row lacks keep their
    // stored values.
    RowUpdater(database, table, storedColumns(definition, row)).update(row);
    return id.toLongLong();
}

void removeRow(Database &database, const QString &table, const QVariant &id)
{
    database.exec(QStringLiteral("DELETE FROM ") + database.quote(table) +
                      QStringLiteral(" WHERE ") + database.quote(idColumn()) +
                      QStringLiteral(" = ?"),
                  {id});
}

RowUpdater::RowUpdater(Database &database, const QString &table, const QStringList &columns)
    : m_database(database)
{
    const data::TableDef &definition = data::Schema::instance().table(table);
    for (const QString &name : columns)
        m_columns << &columnOf(definition, name);
    m_query = database.prepare(
        QStringLiteral("UPDATE ") + database.quote(table) + QStringLiteral(" SET ") +
        quotedColumns(database, definition, columns, QStringLiteral(", "), QStringLiteral(" = ?")) +
        QStringLiteral(" WHERE ") + database.quote(idColumn()) + QStringLiteral(" = ?"));
}

void RowUpdater::update(const Record &row)
{
    // Values are bound in the order the columns were prepared, with the ID bound last for the
    // WHERE clause.
    int at = 0;
    for (const data::Column *column : std::as_const(m_columns)) {
        const QVariant value = row.value(column->name);
        checkWidth(*column, value);
        m_query.bindValue(at++, value);
    }
    m_query.bindValue(at, row.value(idColumn()));
    m_database.run(m_query);
}

CaseWriter::CaseWriter(Database &database, const RegisterTables &tables)
    : m_database(database), m_heirTable(tables.heirs),
      m_record(database, tables.movazafin, movazafinComputedColumns()),
      m_heirs(database, tables.heirs, heirComputedColumns())
{
}

void CaseWriter::write(const MovazafinCase &saved)
{
    // Removed heirs are deleted first; then only changed heirs and a changed record are updated,
    // each over its computed columns alone.
    for (const QVariant &id : saved.removedHeirIds())
        removeRow(m_database, m_heirTable, id);
    for (qsizetype i = 0; i < saved.heirs().size(); ++i) {
        if (saved.heirChanged(i))
            m_heirs.update(saved.heirs().at(i));
    }
    if (saved.recordChanged())
        m_record.update(saved.record());
}

} // namespace pension::people
