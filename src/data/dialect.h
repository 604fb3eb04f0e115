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
    // Statements that make the database itself refuse to add a row to a month (mah, sal) of
    // `table` that has a row whose stored taid_nahai is 1, and to update or delete such a row,
    // with the given messages; running them again changes nothing.
    struct GuardMessages {
        QString insert;
        QString update;
        QString remove;
    };
    virtual QStringList approvedRowGuard(const QString &table,
                                         const GuardMessages &messages) const = 0;
    // Statements that make the database refuse every update and delete of `table`'s rows (the
    // insert message is not used).
    virtual QStringList appendOnlyGuard(const QString &table,
                                        const GuardMessages &messages) const = 0;

    // Statement that sets `table`'s ID counter past its highest ID once rows were written with
    // their own IDs; empty where the database does that by itself.
    virtual QString idCounterPastHighest(const QString &table) const = 0;

    QString createTable(const QString &name, const TableDef &table) const;

    static std::unique_ptr<Dialect> create(Kind kind);

protected:
    // The condition, in a row trigger, that the new row's month has an approved row.
    QString approvedMonth(const QString &table) const;
};

} // namespace pension::data
