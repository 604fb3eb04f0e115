/*
 * Wraps the bank record set, opened when the list is constructed. It offers sorting, a name
 * filter, a store step that insists on a name, and a printable list. store acts only while a row
 * is being inserted or edited.
 */
#include "lists/bank_list.h"

#include "data/error.h"
#include "lists/list_report.h"
#include "lists/search_filter.h"

namespace pension::lists {

BankList::BankList(data::Database &database)
    : m_rows(std::make_unique<data::RecordSet>(database, QStringLiteral("bank")))
{
    m_rows->open();
}

BankList::~BankList() = default;

void BankList::sortByName()
{
    m_rows->setSort(QStringLiteral("onvan_bank"));
}
void BankList::sortByAccountNumber()
{
    m_rows->setSort(QStringLiteral("sh_hesab"));
}

void BankList::setSearch(const QString &name)
{
    m_rows->setFilter(searchFilter({{QStringLiteral("onvan_bank"), name}}));
}

void BankList::store()
{
    const data::RecordSet::State state = m_rows->state();
    // When the rows are only being browsed, there is nothing pending and store does nothing.
    if (state != data::RecordSet::State::Insert && state != data::RecordSet::State::Edit)
        return;
    // Throws before the refresh, so a row with an empty name stays pending.
    requireName(*m_rows);
    m_rows->refresh();
}

void BankList::requireName(const data::RecordSet &rows)
{
    // A name made only of spaces counts as empty.
    if (rows.value(QStringLiteral("onvan_bank")).toString().trimmed().isEmpty())
        throw Error(QStringLiteral("لطفآ تمامی فیلدها را کامل کنید"));
}

reports::ReportDocument BankList::report(const reports::OrganisationHeading &heading,
                                         const data::RecordSet &rows)
{
    // Printed from the rows passed in, so any sort or filter already on them carries into the
    // report.
    return listReport(
        heading, QStringLiteral("ليست بانک ها"),
        {{QStringLiteral("نام بانک /موسسه"), QStringLiteral("onvan_bank"), 3},
         {QStringLiteral("شماره حساب"), QStringLiteral("sh_hesab"), 2, Qt::AlignHCenter},
         {QStringLiteral("شماره شبا"), QStringLiteral("sh_shaba"), 3, Qt::AlignHCenter},
         {QStringLiteral("کد شعبه"), QStringLiteral("cod_shobe"), 1, Qt::AlignHCenter},
         {QStringLiteral("عنوان شعبه"), QStringLiteral("onvan_shobe"), 2}},
        rows);
}

} // namespace pension::lists
