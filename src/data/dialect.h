#pragma once

#include "data/schema.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace pension::data {

// Everything that differs between database servers lives behind this class.
class Dialect {
public:
    enum class Kind { Sqlite, Postgres };

    virtual ~Dialect() = default;
    virtual Kind kind() const = 0;
    virtual QString quote(const QString &identifier) const = 0;
    virtual QString columnDefinition(const Column &column) const = 0;
    virtual QString beginTransaction() const = 0;
    // Statement that takes a lock named by `key` until the transaction ends (serialises a
    // monthly run across workstations); empty where the transaction itself already serialises.
    virtual QString transactionLock() const = 0;
    virtual QString tableExistsQuery() const = 0; // one bound value: the table name
    // The SQL expression that compares `expression` case-insensitively like `pattern` (bound).
    virtual QString likeExpression(const QString &expression) const = 0;
    // The SQL condition that `expression` holds the bound value, NULL matching NULL.
    virtual QString holdsValue(const QString &expression) const = 0;
    // Appended to a SELECT: the rows read stay locked until the transaction ends; empty where the
    // transaction already keeps every other writer out.
    virtual QString lockRowsRead() const = 0;
    // Statements that make the database itself, whatever connection writes, refuse to add a row to
    // a month (mah, sal) of `table` that has a row whose stored taid_nahai is 1, to update or
    // delete such a row, to move a row into or out of such a month, to replace such a row by its
    // key and to empty the table while it holds one, with the given messages; running them again
    // changes nothing.
    struct GuardMessages {
        QString insert;
        QString update;
        QString remove;
    };
    virtual QStringList approvedRowGuard(const QString &table,
                                         const GuardMessages &messages) const = 0;
    // Statements that make the database refuse to add a row of `table` to a month (mah, sal) that
    // has an approved row in `approvals` (a table `approvedRowGuard` keeps), to change, move or
    // delete a row of such a month, to replace one by its key, and to empty the table while it
    // holds one.
    virtual QStringList closedMonthGuard(const QString &table, const QString &approvals,
                                         const GuardMessages &messages) const = 0;
    // Statements that make the database refuse every update, delete, replace and truncate of
    // `table`'s rows (the insert message is not used).
    virtual QStringList appendOnlyGuard(const QString &table,
                                        const GuardMessages &messages) const = 0;

    // Statement that leaves room in `table`'s pages for its rows to be rewritten, for a table
    // whose every row each monthly run rewrites; empty where rows are rewritten in place anyway.
    virtual QString roomForRewrites(const QString &table) const = 0;

    // Statement that sets `table`'s ID counter past its highest ID once rows were written with
    // their own IDs; empty where the database does that by itself.
    virtual QString idCounterPastHighest(const QString &table) const = 0;

    QString createTable(const QString &name, const TableDef &table) const;

    static std::unique_ptr<Dialect> create(Kind kind);

protected:
    // The condition, in a row trigger, that the month of `row` (NEW or OLD) has an approved row.
    QString approvedMonth(const QString &table, const QString &row = QStringLiteral("NEW")) const;
    // The condition, in an update trigger, that the row's month or key changes to or from an
    // approved month or onto an approved row's key.
    QString movedAcrossApproval(const QString &table) const;
    // The condition, in an insert or update trigger, that the new row's key is held by a row
    // that `holder` (a condition on it, or empty for any) describes.
    QString keyHeld(const QString &table, const QString &holder) const;
};

} // namespace pension::data
