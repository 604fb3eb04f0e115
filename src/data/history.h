#pragma once

#include "data/database.h"
#include "data/schema.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <map>
#include <optional>
#include <utility>

namespace pension::data {

// The operating-system account running the program, as the system knows it.
QString systemAccount();

// The history table with the triggers that refuse to change or delete its rows; running it again
// changes nothing.
void createHistoryTable(Database &database);

// The rows of one table that a change is about to touch (those whose `keyColumn` equals the key),
// read before the change and again by `write` after it, inside the change's transaction; each row
// that differs becomes one history row: an insert with its values, an edit with the columns it
// changed, a delete with the whole row. Pictures are left out; password hashes are masked.
class RowHistory {
public:
    // A null key watches nothing before the change (an insert).
    RowHistory(Database &database, const QString &table, const QVariant &key,
               const QString &keyColumn = QStringLiteral("ID"));
    // Every row of `table`, over the `columns` a run over many rows writes (and the ledger
    // number); each row that differs is recorded under the run's `action`.
    RowHistory(Database &database, const QString &table, const QStringList &columns,
               const QString &action);
    // `key` names the rows after the change: the new ID of an insert, or the same key; unused
    // when every row is watched.
    void write(const QVariant &key = {});

private:
    using Rows = std::map<qint64, QVariantList>; // by ID, values in m_columns order
    RowHistory(Database &database, const QString &table);
    void watch(const Column &column);
    Rows read(const QVariant &key);
    QJsonArray differences(const QVariantList *before, const QVariantList *after) const;

    Database &m_database;
    QString m_table;
    QString m_keyColumn; // empty: every row
    QString m_action;    // empty: insert, edit or delete, as the row went
    QList<const Column *> m_columns; // ID first
    qsizetype m_ledgerAt = -1;
    Rows m_before;
};

// One run over many rows (a month's creation, approval, a bulk update, an import): one history
// row naming the run, its month and year, its scope, its source and its counts, instead of a row
// per row it wrote.
struct OperationRecord {
    QString action; // as the history shows it, e.g. "ایجاد لیست حقوق"
    QString table;  // the table it rewrote; empty for a run over many tables
    QString month;  // empty for a run over the registers
    QString year;   // empty for a run over many years
    std::optional<qint64> ledger; // ledger mode: the one ledger number
    QList<std::pair<QString, qint64>> counts;
    QString source = {}; // where the rows came from, for an import
};
void recordOperation(Database &database, const OperationRecord &operation);

struct HistoryChange {
    QString column;
    QVariant before; // null: none (an insert) or an empty value
    QVariant after;
};

struct HistoryEntry {
    QString date; // Solar Hijri "yyyy/mm/dd"
    QString time;
    QString user;
    QString workstation;
    QString table;
    QVariant rowId;
    QVariant ledger;
    QString action;
    QList<HistoryChange> changes;
};

struct HistoryFilter {
    std::optional<qint64> ledger;
    QString table; // letter case ignored
    QVariant rowId; // null: every row
    QString user;
    QString since; // "yyyy/mm/dd", inclusive
    QString until;
};

// A filter's ledger number and Solar Hijri date ("yyyy/mm/dd") as typed, in either digits; throw
// Error naming the text when it is not one.
qint64 historyLedger(const QString &text);
QString historyDate(const QString &text);

// The history rows that pass the filter, oldest first.
QList<HistoryEntry> readHistory(Database &database, const HistoryFilter &filter);

} // namespace pension::data
