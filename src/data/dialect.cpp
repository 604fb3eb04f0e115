#include "data/dialect.h"

namespace pension::data {

namespace {

// A fixed message as an SQL string literal, for DDL where no value can be bound.
QString sqlText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(u'\'', QStringLiteral("''")) + QLatin1Char('\'');
}

class SqliteDialect final : public Dialect {
public:
    Kind kind() const override { return Kind::Sqlite; }
    QString quote(const QString &identifier) const override
    {
        return QLatin1Char('"') + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"');
    }
    QString columnDefinition(const Column &column) const override
    {
        switch (column.type) {
        case ColumnType::Id: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case ColumnType::Int:
        case ColumnType::Dec: return QStringLiteral("INTEGER");
        case ColumnType::Text: return QStringLiteral("TEXT");
        case ColumnType::Blob: return QStringLiteral("BLOB");
        case ColumnType::DateTime: return QStringLiteral("TEXT");
        }
        return {};
    }
    // IMMEDIATE takes the write lock at once, so two workstations' runs queue instead of failing
    // half-way on a lock upgrade.
    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString transactionLock() const override { return {}; }
    QString tableExistsQuery() const override
    {
        return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    }
    QString likeExpression(const QString &expression) const override
    {
        return expression + QStringLiteral(" LIKE ? ESCAPE '\\'");
    }
    QString holdsValue(const QString &expression) const override
    {
        return expression + QStringLiteral(" IS ?");
    }
    QString lockRowsRead() const override { return {}; }
    // REPLACE (and INSERT or UPDATE OR REPLACE) deletes the row holding the key without firing
    // its delete triggers, whatever connection runs it; the insert and update triggers refuse a
    // key held by a row that must stay.
    QStringList approvedRowGuard(const QString &table,
                                 const GuardMessages &messages) const override
    {
        const QString approved = QStringLiteral("OLD.taid_nahai = 1");
        const QString name = table + QStringLiteral("_approved_");
        return abortTrigger(table, name, QStringLiteral("INSERT"),
                            approvedMonth(table) + QStringLiteral(" OR ") +
                                keyHeld(table, QStringLiteral("taid_nahai = 1")),
                            messages.insert) +
               abortTrigger(table, name, QStringLiteral("UPDATE"),
                            approved + QStringLiteral(" OR ") + movedAcrossApproval(table),
                            messages.update) +
               abortTrigger(table, name, QStringLiteral("DELETE"), approved, messages.remove);
    }
    QStringList closedMonthGuard(const QString &table, const QString &approvals,
                                 const GuardMessages &messages) const override
    {
        const QString name = table + QStringLiteral("_closed_month_");
        const QString heldInClosedMonth = keyHeld(table, approvedMonth(approvals, quote(table)));
        return abortTrigger(table, name, QStringLiteral("INSERT"),
                            approvedMonth(approvals) + QStringLiteral(" OR ") + heldInClosedMonth,
                            messages.insert) +
               abortTrigger(table, name, QStringLiteral("UPDATE"),
                            approvedMonth(approvals, QStringLiteral("OLD")) +
                                QStringLiteral(" OR ") + approvedMonth(approvals) +
                                QStringLiteral(" OR ") + heldInClosedMonth,
                            messages.update) +
               abortTrigger(table, name, QStringLiteral("DELETE"),
                            approvedMonth(approvals, QStringLiteral("OLD")), messages.remove);
    }
    QStringList appendOnlyGuard(const QString &table,
                                const GuardMessages &messages) const override
    {
        const QString name = table + QStringLiteral("_append_only_");
        return abortTrigger(table, name, QStringLiteral("INSERT"), keyHeld(table, {}),
                            messages.update) +
               abortTrigger(table, name, QStringLiteral("UPDATE"), {}, messages.update) +
               abortTrigger(table, name, QStringLiteral("DELETE"), {}, messages.remove);
    }

    QString roomForRewrites(const QString &) const override { return {}; }

    // AUTOINCREMENT keeps its counter at the highest ID ever inserted, given or not.
    QString idCounterPastHighest(const QString &) const override { return {}; }

private:
    // A trigger refusing `event` on `table` (when `condition` holds, or always) with `message`,
    // in place of one of the same name that an older version made.
    QStringList abortTrigger(const QString &table, const QString &namePrefix, const QString &event,
                             const QString &condition, const QString &message) const
    {
        const QString name = quote(namePrefix + event.toLower());
        return {QStringLiteral("DROP TRIGGER IF EXISTS ") + name,
                QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" BEFORE ") + event +
                    QStringLiteral(" ON ") + quote(table) +
                    (condition.isEmpty() ? QString() : QStringLiteral(" WHEN ") + condition) +
                    QStringLiteral(" BEGIN SELECT RAISE(ABORT, ") + sqlText(message) +
                    QStringLiteral("); END")};
    }
};

class PostgresDialect final : public Dialect {
public:
    Kind kind() const override { return Kind::Postgres; }
    QString quote(const QString &identifier) const override
    {
        return QLatin1Char('"') + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"');
    }
    QString columnDefinition(const Column &column) const override
    {
        switch (column.type) {
        case ColumnType::Id: return QStringLiteral("SERIAL PRIMARY KEY");
        case ColumnType::Int: return QStringLiteral("INTEGER");
        case ColumnType::Dec: return QStringLiteral("BIGINT");
        case ColumnType::Text:
            return QStringLiteral("VARCHAR(") + QString::number(column.width) + QLatin1Char(')');
        case ColumnType::Blob: return QStringLiteral("BYTEA");
        case ColumnType::DateTime: return QStringLiteral("TIMESTAMP");
        }
        return {};
    }
    QString beginTransaction() const override { return QStringLiteral("BEGIN"); }
    QString transactionLock() const override
    {
        return QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))");
    }
    QString tableExistsQuery() const override
    {
        return QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_name = ? "
                              "AND table_schema = ANY (current_schemas(false))");
    }
    QString likeExpression(const QString &expression) const override
    {
        return expression + QStringLiteral(" ILIKE ? ESCAPE '\\'");
    }
    QString holdsValue(const QString &expression) const override
    {
        return expression + QStringLiteral(" IS NOT DISTINCT FROM ?");
    }
    QString lockRowsRead() const override { return QStringLiteral(" FOR UPDATE"); }
    // Inserts are guarded per statement: a row trigger looked up the month of each of a run's
    // many thousand rows, which doubled the time of writing them. Made again over a database of
    // an older version, the row trigger of the same name no longer fires on insert.
    QStringList approvedRowGuard(const QString &table,
                                 const GuardMessages &messages) const override
    {
        return guardTrigger(
                   table, QStringLiteral("_approved"), QStringLiteral("UPDATE OR DELETE"),
                   QStringLiteral("IF OLD.taid_nahai = 1 THEN IF TG_OP = 'DELETE' THEN "
                                  "RAISE EXCEPTION '%', ") +
                       sqlText(messages.remove) +
                       QStringLiteral("; END IF; RAISE EXCEPTION '%', ") +
                       sqlText(messages.update) +
                       QStringLiteral("; END IF; IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; "
                                      "IF ") +
                       movedAcrossApproval(table) + QStringLiteral(" THEN RAISE EXCEPTION '%', ") +
                       sqlText(messages.update) + QStringLiteral("; END IF; RETURN NEW;")) +
               insertGuard(table, messages.insert) +
               truncateGuard(table, QStringLiteral("_approved"),
                             QStringLiteral("EXISTS (SELECT 1 FROM ") + quote(table) +
                                 QStringLiteral(" WHERE taid_nahai = 1)"),
                             messages.remove);
    }
    QStringList closedMonthGuard(const QString &table, const QString &approvals,
                                 const GuardMessages &messages) const override
    {
        // A QString, not the builder, which would outlive the texts it refers to.
        const auto refuse = [](const QString &message) -> QString {
            return QStringLiteral("RAISE EXCEPTION '%', ") + sqlText(message) + QLatin1Char(';');
        };
        return guardTrigger(
                   table, QStringLiteral("_closed_month"),
                   QStringLiteral("INSERT OR UPDATE OR DELETE"),
                   QStringLiteral("IF TG_OP <> 'INSERT' THEN IF ") +
                       approvedMonth(approvals, QStringLiteral("OLD")) + QStringLiteral(" THEN ") +
                       QStringLiteral("IF TG_OP = 'DELETE' THEN ") + refuse(messages.remove) +
                       QStringLiteral(" END IF; ") + refuse(messages.update) +
                       QStringLiteral(" END IF; IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; "
                                      "END IF; IF ") +
                       approvedMonth(approvals) +
                       QStringLiteral(" THEN IF TG_OP = 'INSERT' THEN ") + refuse(messages.insert) +
                       QStringLiteral(" END IF; ") + refuse(messages.update) +
                       QStringLiteral(" END IF; RETURN NEW;")) +
               truncateGuard(table, QStringLiteral("_closed_month"),
                             QStringLiteral("EXISTS (SELECT 1 FROM ") + quote(table) +
                                 QStringLiteral(" AS r WHERE ") +
                                 approvedMonth(approvals, QStringLiteral("r")) + u')',
                             messages.remove);
    }
    QStringList appendOnlyGuard(const QString &table,
                                const GuardMessages &messages) const override
    {
        return guardTrigger(table, QStringLiteral("_append_only"),
                            QStringLiteral("UPDATE OR DELETE"),
                            QStringLiteral("IF TG_OP = 'DELETE' THEN RAISE EXCEPTION '%', ") +
                                sqlText(messages.remove) +
                                QStringLiteral("; END IF; RAISE EXCEPTION '%', ") +
                                sqlText(messages.update) + QLatin1Char(';')) +
               truncateGuard(table, QStringLiteral("_append_only"), QStringLiteral("TRUE"),
                             messages.remove);
    }

    // A row's new version written into the old one's page leaves the indexes alone when no
    // indexed column changed (a HOT update). Pages filled to half keep a month's rewrite of every
    // loan there; spread over new pages, with every index written, it took three times as long.
    QString roomForRewrites(const QString &table) const override
    {
        return QStringLiteral("ALTER TABLE ") + quote(table) +
               QStringLiteral(" SET (fillfactor = 50)");
    }

    QString idCounterPastHighest(const QString &table) const override
    {
        // The table name is read as an identifier, the column name as it stands.
        return QStringLiteral("SELECT setval(pg_get_serial_sequence(") + sqlText(quote(table)) +
               QStringLiteral(", 'ID'), MAX(") + quote(QStringLiteral("ID")) +
               QStringLiteral(")) FROM ") + quote(table);
    }

private:
    // The trigger function `function`, running `body`.
    static QString guardFunction(const QString &function, const QString &body)
    {
        return QStringLiteral("CREATE OR REPLACE FUNCTION ") + function +
               QStringLiteral("() RETURNS trigger LANGUAGE plpgsql AS $guard$ BEGIN ") + body +
               QStringLiteral(" END $guard$");
    }
    // The trigger `name` that runs `function` `when` (e.g. "BEFORE TRUNCATE") on `table`, `each`
    // row or statement.
    QString guardRunner(const QString &name, const QString &when, const QString &table,
                        const QString &each, const QString &function) const
    {
        return QStringLiteral("CREATE OR REPLACE TRIGGER ") + quote(name) + u' ' + when +
               QStringLiteral(" ON ") + quote(table) + u' ' + each +
               QStringLiteral(" EXECUTE FUNCTION ") + function + QStringLiteral("()");
    }
    // A trigger function with `body` and the row trigger that runs it before `events` on `table`.
    QStringList guardTrigger(const QString &table, const QString &suffix, const QString &events,
                             const QString &body) const
    {
        const QString function = quote(table + suffix + QStringLiteral("_guard"));
        return {guardFunction(function, body),
                guardRunner(table + suffix, QStringLiteral("BEFORE ") + events, table,
                            QStringLiteral("FOR EACH ROW"), function)};
    }
    // Refuses a statement's rows when one of them shares its month with an approved row other
    // than itself, whatever order the statement wrote them in. `held` counts the month's approved
    // rows once the statement's are in, 2 standing for more.
    QStringList insertGuard(const QString &table, const QString &message) const
    {
        const QString function = quote(table + QStringLiteral("_approved_insert_guard"));
        return {guardFunction(
                    function,
                    QStringLiteral("IF EXISTS (SELECT 1 FROM (SELECT sal, mah, COUNT(*) AS added, "
                                   "COUNT(*) FILTER (WHERE taid_nahai = 1) AS approved FROM added "
                                   "GROUP BY sal, mah) AS m CROSS JOIN LATERAL (SELECT COUNT(*) "
                                   "AS held FROM (SELECT 1 FROM ") +
                        quote(table) +
                        QStringLiteral(" AS t WHERE t.sal = m.sal AND t.mah = m.mah AND "
                                       "t.taid_nahai = 1 LIMIT 2) AS a) AS h WHERE h.held >= 1 "
                                       "AND h.held + m.added - m.approved >= 2) THEN RAISE "
                                       "EXCEPTION '%', ") +
                        sqlText(message) + QStringLiteral("; END IF; RETURN NULL;")),
                guardRunner(table + QStringLiteral("_approved_insert"),
                            QStringLiteral("AFTER INSERT"), table,
                            QStringLiteral("REFERENCING NEW TABLE AS added FOR EACH STATEMENT"),
                            function)};
    }
    // TRUNCATE fires no row trigger: a statement trigger refuses it while `condition` holds.
    QStringList truncateGuard(const QString &table, const QString &suffix,
                              const QString &condition, const QString &message) const
    {
        const QString name = suffix + QStringLiteral("_truncate");
        const QString function = quote(table + name + QStringLiteral("_guard"));
        return {guardFunction(function, QStringLiteral("IF ") + condition +
                                            QStringLiteral(" THEN RAISE EXCEPTION '%', ") +
                                            sqlText(message) +
                                            QStringLiteral("; END IF; RETURN NULL;")),
                guardRunner(table + name, QStringLiteral("BEFORE TRUNCATE"), table,
                            QStringLiteral("FOR EACH STATEMENT"), function)};
    }
};

} // namespace

// The monthly index on (sal, mah, taid_nahai) keeps this a lookup while a month of thousands of
// rows is written.
QString Dialect::approvedMonth(const QString &table, const QString &row) const
{
    return QStringLiteral("EXISTS (SELECT 1 FROM ") + quote(table) + QStringLiteral(" WHERE sal = ") +
           row + QStringLiteral(".sal AND mah = ") + row +
           QStringLiteral(".mah AND taid_nahai = 1)");
}

QString Dialect::movedAcrossApproval(const QString &table) const
{
    const QString id = quote(QStringLiteral("ID"));
    return QStringLiteral("((NEW.sal IS DISTINCT FROM OLD.sal OR NEW.mah IS DISTINCT FROM "
                          "OLD.mah) AND (") +
           approvedMonth(table, QStringLiteral("OLD")) + QStringLiteral(" OR ") +
           approvedMonth(table, QStringLiteral("NEW")) + QStringLiteral(")) OR (NEW.") + id +
           QStringLiteral(" IS DISTINCT FROM OLD.") + id + QStringLiteral(" AND ") +
           keyHeld(table, QStringLiteral("taid_nahai = 1")) + u')';
}

QString Dialect::keyHeld(const QString &table, const QString &holder) const
{
    const QString id = quote(QStringLiteral("ID"));
    return QStringLiteral("EXISTS (SELECT 1 FROM ") + quote(table) + QStringLiteral(" WHERE ") +
           id + QStringLiteral(" = NEW.") + id +
           (holder.isEmpty() ? QString() : QStringLiteral(" AND ") + holder) + u')';
}

QString Dialect::createTable(const QString &name, const TableDef &table) const
{
    QStringList columns;
    for (const Column &column : table.columns)
        columns << quote(column.name) + QLatin1Char(' ') + columnDefinition(column);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quote(name) + QStringLiteral(" (") +
           columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

std::unique_ptr<Dialect> Dialect::create(Kind kind)
{
    if (kind == Kind::Postgres)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

} // namespace pension::data
