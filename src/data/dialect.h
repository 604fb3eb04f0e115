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
    // Statements that make the database itself refuse to update or delete a row of `table` whose
    // stored taid_nahai is 1, with the given messages; running them again changes nothing.
    virtual QStringList approvedRowGuard(const QString &table, const QString &updateMessage,
                                         const QString &deleteMessage) const = 0;
    // Statements that make the database refuse every update and delete of `table`'s rows.
    virtual QStringList appendOnlyGuard(const QString &table, const QString &updateMessage,
                                        const QString &deleteMessage) const = 0;

    QString createTable(const QString &name, const TableDef &table) const;

    static std::unique_ptr<Dialect> create(Kind kind);
};

} // namespace pension::data
