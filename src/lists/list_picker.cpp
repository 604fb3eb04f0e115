/*
 * Opens a city, bank or fund type list for choosing and hands back its current row; copyPicked
 * then writes that row into a caller's record set. Each factory fixes the table, the code column,
 * the name column and an optional sort. An empty code column, as for banks, turns off the code
 * search and leaves the code in PickedRow null. The constructor opens the rows at once, so a
 * picker comes back from its factory already read.
 */
#include "lists/list_picker.h"

#include "lists/search_filter.h"

namespace pension::lists {

void copyPicked(const PickedRow &row, data::RecordSet &target, const PickTarget &columns)
{
    // Only a browsing row is put into edit; a row already inserting or in edit keeps its state, so
    // a new row stays new.
    if (target.state() == data::RecordSet::State::Browse)
        target.edit();
    // An empty code column (heirBank) writes the name alone.
    if (!columns.codeColumn.isEmpty())
        target.setValue(columns.codeColumn, row.code);
    target.setValue(columns.nameColumn, row.name);
}

ListPicker::ListPicker(data::Database &database, const QString &table, QString codeColumn,
                       QString nameColumn, const QString &sort)
    : m_rows(std::make_unique<data::RecordSet>(database, table)),
      m_codeColumn(std::move(codeColumn)), m_nameColumn(std::move(nameColumn))
{
    m_rows->setSort(sort);
    m_rows->open();
}

ListPicker::~ListPicker() = default;

std::unique_ptr<ListPicker> ListPicker::cities(data::Database &database)
{
    // The constructor is private, so std::make_unique cannot reach it; each factory calls new
    // itself inside the class.
    return std::unique_ptr<ListPicker>(
        new ListPicker(database, QStringLiteral("shahr"), QStringLiteral("cod"),
                       QStringLiteral("shahr"), QStringLiteral("shahr")));
}

std::unique_ptr<ListPicker> ListPicker::banks(data::Database &database)
{
    return std::unique_ptr<ListPicker>(
        new ListPicker(database, QStringLiteral("bank"), {}, QStringLiteral("onvan_bank"), {}));
}

std::unique_ptr<ListPicker> ListPicker::fundTypes(data::Database &database)
{
    return std::unique_ptr<ListPicker>(new ListPicker(database, QStringLiteral("list_vam"),
                                                      QStringLiteral("cod_vam"),
                                                      QStringLiteral("onvan_vam"), {}));
}

void ListPicker::setSearch(const QString &code, const QString &name)
{
    // Each call builds a fresh filter from both boxes and replaces the previous one; the exact
    // code term comes first when the picker has codes.
    QList<SearchTerm> terms{{m_nameColumn, name, SearchTerm::Kind::Contains}};
    if (hasCode())
        terms.prepend({m_codeColumn, code, SearchTerm::Kind::Equals});
    m_rows->setFilter(searchFilter(terms));
}

void ListPicker::reload()
{
    m_rows->refresh();
}

std::optional<PickedRow> ListPicker::current() const
{
    // A position below 0 means no row shows, for example when the search matches nothing.
    if (m_rows->position() < 0)
        return std::nullopt;
    return PickedRow{m_rows->id().toLongLong(),
                     hasCode() ? m_rows->value(m_codeColumn) : QVariant(),
                     m_rows->value(m_nameColumn).toString()};
}

} // namespace pension::lists
