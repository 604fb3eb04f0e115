/*
 * Base for lists keyed by a whole-number code and a name. It either owns a record set it opens
 * itself or works over a screen's rows. beginNew proposes the next code, and beginEdit remembers
 * the old code and name. store validates the row and checks for a duplicate code in the database.
 * Then, in one transaction, it rewrites dependent tables, posts the row and finally refreshes.
 */
#include "lists/coded_list.h"

#include "data/error.h"
#include "data/persian_text.h"
#include "data/schema.h"
#include "lists/search_filter.h"

namespace pension::lists {

namespace {

// A code as typed (Persian digits too): a whole number, or 0 when empty or not a number.
int codeOf(const QVariant &value)
{
    bool ok = false;
    // For example, " ۱۲ " becomes "12" and then 12, while "ab" gives 0, which store refuses.
    const int code = data::latinDigits(value.toString().trimmed()).toInt(&ok);
    return ok ? code : 0;
}

} // namespace

CodedList::CodedList(data::Database &database, Definition definition)
    : m_database(database), m_definition(std::move(definition)),
      m_ownRows(std::make_unique<data::RecordSet>(database, m_definition.table)),
      m_rows(m_ownRows.get())
{
    m_rows->open();
}

CodedList::CodedList(data::Database &database, Definition definition, data::RecordSet &rows)
    : m_database(database), m_definition(std::move(definition)), m_rows(&rows)
{
}

CodedList::~CodedList() = default;

void CodedList::sortByCode()
{
    m_rows->setSort(m_definition.codeColumn);
}
void CodedList::sortByName()
{
    m_rows->setSort(m_definition.nameColumn);
}

void CodedList::setSearch(const QString &code, const QString &name)
{
    m_rows->setFilter(searchFilter({{m_definition.codeColumn, code, SearchTerm::Kind::Equals},
                                    {m_definition.nameColumn, name, SearchTerm::Kind::Contains}}));
}

int CodedList::proposedCode() const
{
    const int count = m_rows->count();
    // An empty list starts at code 1.
    if (count == 0)
        return 1;
    const auto column = int(m_rows->table().indexOf(m_definition.codeColumn));
    // Takes the last row in the current order and adds one: sorted by code 3, 7, 9 gives 10.
    // Sorted by name or filtered, the last row may not hold the highest code, so the proposal can
    // already be taken; store's duplicate check catches that.
    return codeOf(m_rows->value(count - 1, column)) + 1;
}

void CodedList::beginNew()
{
    const int code = proposedCode();
    m_rows->append();
    m_rows->setValue(m_definition.codeColumn, code);
}

void CodedList::beginEdit()
{
    m_rows->edit();
    // These old values let store skip the duplicate check when the code is kept, and they feed the
    // cascade; a row edited without beginEdit still carries the old values from before.
    m_oldCode = m_rows->value(m_definition.codeColumn);
    m_oldName = m_rows->value(m_definition.nameColumn);
}

int CodedList::pendingCode() const
{
    return codeOf(m_rows->value(m_definition.codeColumn));
}

bool CodedList::codeTaken(int code, const QVariant &exceptId)
{
    // Asked of the database, so a code stored at another workstation meanwhile counts too.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + m_database.quote(m_definition.table) +
                  QStringLiteral(" WHERE ") + m_database.quote(m_definition.codeColumn) +
                  QStringLiteral(" = ?");
    QVariantList values{code};
    // When editing, the row's own ID is left out, so keeping its code does not count as a
    // duplicate.
    if (exceptId.isValid()) {
        sql += QStringLiteral(" AND ") + m_database.quote(QStringLiteral("ID")) +
               QStringLiteral(" <> ?");
        values << exceptId;
    }
    return m_database.scalar(sql, values).toLongLong() > 0;
}

void CodedList::refuseDuplicate()
{
    // Read before cancel, which ends the insert or edit.
    const bool inserting = m_rows->state() == data::RecordSet::State::Insert;
    const QVariant id = m_rows->id();
    // The typed values are discarded, then the same insert or edit is entered again, so the user
    // retypes the row before the error is raised.
    m_rows->cancel();
    if (inserting) {
        m_rows->append();
    } else {
        m_rows->locateId(id.toLongLong());
        m_rows->edit();
    }
    throw Error(m_definition.duplicateMessage);
}

void CodedList::store()
{
    const data::RecordSet::State state = m_rows->state();
    if (state != data::RecordSet::State::Insert && state != data::RecordSet::State::Edit)
        return;
    const int code = pendingCode();
    const QString name = m_rows->value(m_definition.nameColumn).toString();
    // A code of 0 or less also covers an empty or non-numeric code.
    if (code <= 0 || name.trimmed().isEmpty())
        throw Error(m_definition.missingMessage);

    const bool editing = state == data::RecordSet::State::Edit;
    const QVariant id = editing ? m_rows->id() : QVariant();
    // An edit that keeps its code skips the query; for example, old 5 and new 5 is never tested.
    if (!(editing && code == codeOf(m_oldCode)) && codeTaken(code, id))
        refuseDuplicate();

    // The normalised number replaces the typed text, for example Persian digits.
    m_rows->setValue(m_definition.codeColumn, code);
    {
        // The commit is reached only when both the cascade and the post finish without throwing.
        data::Transaction transaction(m_database);
        if (editing)
            renameCascade(m_oldCode, code, m_oldName, name);
        m_rows->post();
        transaction.commit();
    }
    // Re-read after the transaction's scope ends.
    m_rows->refresh();
}

void CodedList::replaceValue(const QString &table, const QString &column, const QVariant &from,
                             const QVariant &to, const QString &extraColumn,
                             const QVariant &extraValue)
{
    QString sql = QStringLiteral("UPDATE ") + m_database.quote(table) + QStringLiteral(" SET ") +
                  m_database.quote(column) + QStringLiteral(" = ? WHERE ") +
                  m_database.quote(column) + QStringLiteral(" = ?");
    // The values follow the placeholders: the new value after SET, then the old value in WHERE.
    QVariantList values{to, from};
    if (!extraColumn.isEmpty()) {
        sql += QStringLiteral(" AND ") + m_database.quote(extraColumn) + QStringLiteral(" = ?");
        values << extraValue;
    }
    // An approved list keeps the names it was paid under (and the database refuses to change it).
    if (data::Schema::instance().table(table).column(u"taid_nahai"))
        sql += QStringLiteral(" AND (taid_nahai IS NULL OR taid_nahai <> 1)");
    m_database.exec(sql, values);
}

} // namespace pension::lists
