/*
 * Records row changes in an append-only history table and reads them back. A RowHistory is built
 * before a change: it snapshots the watched columns of the affected rows, keyed by ID. Its write
 * is called after the change: it reads the rows again, pairs old and new by ID, and turns each
 * differing row into one JSON list of triples. HistoryWriter prepares a single INSERT whose date,
 * time, user and host are bound once, so every row from one write shares them. recordOperation
 * writes one summary row for a bulk run, and readHistory filters rows with bound placeholders and
 * decodes the triples.
 */
#include "data/history.h"

#include "data/error.h"
#include "data/persian_text.h"
#include "data/solar_date.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace pension::data {

namespace {

// When a table has this column it sits at index 0 of m_columns, and read uses its value as each
// row's map key.
const QString kId = QStringLiteral("ID");
const QString kLedger = QStringLiteral("sh_daftar_kol");

// Amounts are written as text: a JSON number is a double and would round an amount above 2^53.
QJsonValue jsonValue(const QVariant &value)
{
    // Null stays a JSON null, so an absent value and an empty text still differ once stored.
    return value.isNull() ? QJsonValue() : QJsonValue(value.toString());
}

// A change read back holds text or null, never a number, whatever type the column had.
QVariant variantOf(const QJsonValue &value)
{
    return value.isNull() ? QVariant() : QVariant(value.toString());
}

// A null and an empty string both read as "" but differ here, so clearing a field to empty is
// still recorded as a change.
bool sameValue(const QVariant &a, const QVariant &b)
{
    return a.isNull() == b.isNull() && a.toString() == b.toString();
}

// The hash already protects a password; the history need not spread it further, whether it sits
// in a password column or in a setting.
QVariant shown(const Column &column, const QVariant &value)
{
    // Old and new values are masked separately; a null stays null, so an insert still shows an
    // empty old value.
    const bool secret = column.name.compare(u"password", Qt::CaseInsensitive) == 0 ||
                        value.toString().startsWith(u"$argon2");
    return value.isNull() || !secret ? value : QVariant(QStringLiteral("***"));
}

QString actionOfRow(bool inserted, bool deleted)
{
    if (inserted)
        return QStringLiteral("افزودن");
    return deleted ? QStringLiteral("حذف") : QStringLiteral("ویرایش");
}

// The signed-in user in the application, the marked system account on the command line.
QString userOf(const Database &database)
{
    return database.userName().isEmpty() ? systemAccount() : database.userName();
}

struct HistoryRow {
    QString table;
    QVariant rowId;
    QVariant ledger;
    QString action;
    QJsonArray changes; // [column, old, new] triples
};

// History rows written at one moment by one user through one prepared statement: a run over the
// registers writes one per person it changed.
class HistoryWriter {
public:
    // Columns 0 to 3 are bound once here and columns 4 to 8 on each write, so one writer stamps
    // all of its rows with the same moment and user.
    explicit HistoryWriter(Database &database)
        : m_database(database),
          m_query(database.prepare(
              QStringLiteral("INSERT INTO ") + database.quote(historyTableName()) +
              QStringLiteral(" (tarikh, saat, karbar, istgah, jadval, id_radif, sh_daftar_kol, "
                             "amal, taghirat) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")))
    {
        const QDateTime now = QDateTime::currentDateTime();
        // readHistory compares tarikh as text against dates that historyDate also passes through
        // formatSolarDate, so both sides share one format.
        m_query.bindValue(0, formatSolarDate(solarDate(now.date())));
        m_query.bindValue(1, now.time().toString(QStringLiteral("HH:mm:ss")));
        m_query.bindValue(2, userOf(database));
        m_query.bindValue(3, QSysInfo::machineHostName());
    }

    void write(const HistoryRow &row)
    {
        m_query.bindValue(4, row.table);
        m_query.bindValue(5, row.rowId);
        m_query.bindValue(6, row.ledger);
        m_query.bindValue(7, row.action);
        // Stored as compact JSON text in taghirat; readHistory parses it back into HistoryChange
        // triples.
        m_query.bindValue(
            8, QString::fromUtf8(QJsonDocument(row.changes).toJson(QJsonDocument::Compact)));
        m_database.run(m_query);
    }

private:
    Database &m_database;
    QSqlQuery m_query;
};

QJsonArray change(const QString &column, const QVariant &before, const QVariant &after)
{
    return {column, jsonValue(before), jsonValue(after)};
}

} // namespace

// The environment is whatever the caller typed; the account database is the system's own.
QString systemAccount()
{
    const uid_t user = getuid();
    // A uid with no account entry is named by its number.
    if (const passwd *account = getpwuid(user))
        return QString::fromLocal8Bit(account->pw_name);
    return QString::number(user);
}

void createHistoryTable(Database &database)
{
    const QString &table = historyTableName();
    database.exec(database.dialect().createTable(table, Schema::instance().plainTable(table)));
    const QStringList guard = database.dialect().appendOnlyGuard(
        table, {.update = QStringLiteral("تاریخچه تغییرات قابل ویرایش نیست"),
                .remove = QStringLiteral("تاریخچه تغییرات قابل حذف نیست")});
    for (const QString &statement : guard)
        database.exec(statement);
}

// Every public constructor runs this first, so ID is at index 0 before any watched column; read
// and differences rely on that. With no ID, m_columns stays empty and read returns nothing.
RowHistory::RowHistory(Database &database, const QString &table)
    : m_database(database), m_table(table)
{
    // A table without ID (sal_load) cannot name its rows; its changes go unrecorded.
    if (const Column *id = Schema::instance().table(table).column(kId))
        m_columns << id;
}

// The ledger column's index is the list size before it is appended. For example, with ID and one
// other column watched, the ledger lands at index 2.
void RowHistory::watch(const Column &column)
{
    if (column.name == kLedger)
        m_ledgerAt = m_columns.size();
    m_columns << &column;
}

RowHistory::RowHistory(Database &database, const QString &table, const QVariant &key,
                       const QString &keyColumn)
    : RowHistory(database, table)
{
    if (m_columns.isEmpty())
        return;
    const TableDef &definition = Schema::instance().table(table);
    // Takes the column name as the schema spells it, which read then quotes into its WHERE clause.
    m_keyColumn = definition.column(keyColumn)->name;
    for (const Column &column : definition.columns) {
        // ID is already at index 0, and picture (Blob) columns are left out of the history.
        if (column.type != ColumnType::Id && column.type != ColumnType::Blob)
            watch(column);
    }
    m_before = read(key);
}

RowHistory::RowHistory(Database &database, const QString &table, const QStringList &columns,
                       const QString &action)
    : RowHistory(database, table)
{
    m_action = action;
    if (m_columns.isEmpty())
        return;
    const TableDef &definition = Schema::instance().table(table);
    for (const Column &column : definition.columns) {
        // The ledger number is watched even when the run does not write it, so each history row
        // can carry it.
        if (columns.contains(column.name) || column.name == kLedger)
            watch(column);
    }
    // m_keyColumn is left empty here, so read takes every row of the table.
    m_before = read({});
}

RowHistory::Rows RowHistory::read(const QVariant &key)
{
    const bool everyRow = m_keyColumn.isEmpty();
    // A null key with a key column means an insert: there is nothing to read before the change.
    if ((key.isNull() && !everyRow) || m_columns.isEmpty())
        return {};
    QStringList columns;
    for (const Column *column : std::as_const(m_columns))
        columns << m_database.quote(column->name);
    const QString select = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM ") + m_database.quote(m_table);
    QSqlQuery query = everyRow ? m_database.exec(select)
                               : m_database.exec(select + QStringLiteral(" WHERE ") +
                                                     m_database.quote(m_keyColumn) +
                                                     QStringLiteral(" = ?"),
                                                 {key});
    Rows rows;
    while (query.next()) {
        QVariantList values;
        for (int i = 0; i < m_columns.size(); ++i)
            values << query.value(i);
        // The ID at index 0 becomes the map key, so rows come out in ascending ID order.
        rows.emplace(values.first().toLongLong(), std::move(values));
    }
    return rows;
}

// The [column, old, new] triples of one row: what an insert filled, what an edit changed, the
// whole row a delete removed.
QJsonArray RowHistory::differences(const QVariantList *before, const QVariantList *after) const
{
    QJsonArray changes;
    // Index 0 is the ID, which goes into rowId rather than into the triples.
    for (qsizetype i = 1; i < m_columns.size(); ++i) {
        const Column &column = *m_columns.at(i);
        const QVariant old = before ? before->at(i) : QVariant();
        const QVariant now = after ? after->at(i) : QVariant();
        // A delete lists every column, nulls included; an insert lists only non-null columns; an
        // edit lists only columns whose value differs. For example, inserting name "A" with a null
        // phone gives just [name, null, "A"].
        if (!after || (before ? !sameValue(old, now) : !now.isNull()))
            changes.append(change(column.name, shown(column, old), shown(column, now)));
    }
    return changes;
}

void RowHistory::write(const QVariant &key)
{
    const Rows after = read(key);
    // The pointers stay valid while m_before and after live, which covers the loop below.
    std::map<qint64, std::pair<const QVariantList *, const QVariantList *>> rows;
    for (const auto &[id, values] : m_before)
        rows[id].first = &values;
    for (const auto &[id, values] : after)
        rows[id].second = &values;
    std::optional<HistoryWriter> writer;
    for (const auto &[id, pair] : rows) {
        const auto [before, now] = pair;
        const QJsonArray changes = differences(before, now);
        // Only unchanged edits are skipped; an insert or delete is written even with no triples.
        if (before && now && changes.isEmpty())
            continue;
        // The statement is prepared only when the first differing row appears, so a change that
        // altered nothing writes no history.
        if (!writer)
            writer.emplace(m_database);
        // A deleted row has no after values, so its ledger number comes from the snapshot.
        const QVariantList &row = now ? *now : *before;
        writer->write({.table = m_table,
                       .rowId = id,
                       .ledger = m_ledgerAt < 0 ? QVariant() : row.at(m_ledgerAt),
                       .action = m_action.isEmpty() ? actionOfRow(!before, !now) : m_action,
                       .changes = changes});
    }
}

void recordOperation(Database &database, const OperationRecord &operation)
{
    QJsonArray changes;
    const auto add = [&](const QString &name, const QVariant &value) {
        changes.append(change(name, {}, value));
    };
    // Empty month, year and source are left out; the scope and the counts are always listed, each
    // with a null old value.
    if (!operation.month.isEmpty())
        add(QStringLiteral("mah"), operation.month);
    if (!operation.year.isEmpty())
        add(QStringLiteral("sal"), operation.year);
    if (!operation.source.isEmpty())
        add(QStringLiteral("منبع"), operation.source);
    add(QStringLiteral("محدوده"),
        operation.ledger ? QStringLiteral("یک شماره دفتر کل") : QStringLiteral("همه"));
    for (const auto &[name, count] : operation.counts)
        add(name, count);
    HistoryWriter(database).write({.table = operation.table,
                                   .rowId = {},
                                   .ledger = operation.ledger ? QVariant(*operation.ledger)
                                                              : QVariant(),
                                   .action = operation.action,
                                   .changes = changes});
}

qint64 historyLedger(const QString &text)
{
    bool ok = false;
    // Persian or Arabic-Indic digits and surrounding blanks are accepted; for example, "۱۲۳ "
    // becomes 123.
    const qint64 ledger = latinDigits(text.trimmed()).toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("شماره دفتر کل «") + text + QStringLiteral("» نامعتبر است"));
    return ledger;
}

QString historyDate(const QString &text)
{
    const auto date = parseSolarDate(latinDigits(text.trimmed()));
    if (!date)
        throw Error(QStringLiteral("تاریخ «") + text +
                    QStringLiteral("» نامعتبر است؛ تاریخ شمسی را به صورت YYYY/MM/DD وارد کنید"));
    // The date is returned reformatted, so it compares as text with the stored tarikh.
    return formatSolarDate(*date);
}

QList<HistoryEntry> readHistory(Database &database, const HistoryFilter &filter)
{
    QStringList conditions;
    QVariantList values;
    // Each condition is added together with its value, so the placeholders and the bound values
    // stay in the same order.
    const auto where = [&](const QString &condition, const QVariant &value) {
        conditions << condition;
        values << value;
    };
    if (filter.ledger)
        where(QStringLiteral("sh_daftar_kol = ?"), *filter.ledger);
    // LOWER on both sides makes the table name match regardless of letter case.
    if (!filter.table.isEmpty())
        where(QStringLiteral("LOWER(jadval) = LOWER(?)"), filter.table);
    if (!filter.rowId.isNull())
        where(QStringLiteral("id_radif = ?"), filter.rowId);
    if (!filter.user.isEmpty())
        where(QStringLiteral("karbar = ?"), filter.user);
    if (!filter.since.isEmpty())
        where(QStringLiteral("tarikh >= ?"), filter.since);
    if (!filter.until.isEmpty())
        where(QStringLiteral("tarikh <= ?"), filter.until);
    QString sql = QStringLiteral("SELECT tarikh, saat, karbar, istgah, jadval, id_radif, "
                                 "sh_daftar_kol, amal, taghirat FROM ") +
                  database.quote(historyTableName());
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    QSqlQuery query =
        database.exec(sql + QStringLiteral(" ORDER BY ") + database.quote(kId), values);
    QList<HistoryEntry> entries;
    while (query.next()) {
        HistoryEntry entry{.date = query.value(0).toString(),
                           .time = query.value(1).toString(),
                           .user = query.value(2).toString(),
                           .workstation = query.value(3).toString(),
                           .table = query.value(4).toString(),
                           .rowId = query.value(5),
                           .ledger = query.value(6),
                           .action = query.value(7).toString(),
                           .changes = {}};
        // A taghirat text that does not parse as a JSON array gives an empty list, so the entry
        // has no changes.
        for (const QJsonValue &item :
             QJsonDocument::fromJson(query.value(8).toString().toUtf8()).array()) {
            const QJsonArray triple = item.toArray();
            entry.changes.append(
                {triple.at(0).toString(), variantOf(triple.at(1)), variantOf(triple.at(2))});
        }
        entries << entry;
    }
    return entries;
}

} // namespace pension::data
