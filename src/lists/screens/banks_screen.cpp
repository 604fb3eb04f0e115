/*
 * Puts the banks table on the shared record screen: its grid and fields, a search by any part of
 * the name, two sort commands and a print command. Before a row is stored, the open rows are
 * passed to BankList::requireName. Printing reads the organisation heading for the working year
 * and previews BankList's report over the same rows, so the report follows the screen's current
 * order and filter.
 */
#include "lists/screens/banks_screen.h"

#include "lists/bank_list.h"
#include "reports/organisation_heading.h"
#include "reports/screens/report_preview.h"

namespace pension::lists {

BanksScreen::BanksScreen(app::Session &session, QWidget *parent)
    : data::RecordScreen(session, parent)
{
    setWindowTitle(QStringLiteral("لیست بانک ها"));
    setPlainTable(QStringLiteral("bank"));
    setHoldsNoPeople();
    setGridColumns({{QStringLiteral("onvan_bank"), QStringLiteral("نام بانک/موسسه")},
                    {QStringLiteral("sh_hesab"), QStringLiteral("شماره حساب")},
                    {QStringLiteral("sh_shaba"), QStringLiteral("شماره شبا")},
                    {QStringLiteral("cod_shobe"), QStringLiteral("کد شعبه")},
                    {QStringLiteral("onvan_shobe"), QStringLiteral("عنوان شعبه")}});
    addField({QStringLiteral("onvan_bank"),
              QStringLiteral("نام بانک/موسسه"),
              data::FieldKind::Text,
              nullptr,
              {},
              true});
    addField({QStringLiteral("sh_hesab"), QStringLiteral("شماره حساب")});
    addField({QStringLiteral("sh_shaba"), QStringLiteral("شماره شبا")});
    addField({QStringLiteral("cod_shobe"), QStringLiteral("کد شعبه"), data::FieldKind::Number});
    addField({QStringLiteral("onvan_shobe"),
              QStringLiteral("عنوان شعبه"),
              data::FieldKind::Text,
              nullptr,
              {},
              true});
    // There is only a name term and no code term, since a bank row carries no code.
    addFilterTerm({QStringLiteral("onvan_bank like "), QStringLiteral("نام بانک / موسسه"),
                   data::FilterKind::Contains});
    // The list has no code or city name; its two sort commands order by name and account.
    addSortCommand(QStringLiteral("&مرتب سازي براساس - نام بانک"), QStringLiteral("onvan_bank"));
    addSortCommand(QStringLiteral("&مرتب سازي براساس - شماره حساب"), QStringLiteral("sh_hesab"));
    // print reads the organisation heading afresh on every press, so the report uses the session's
    // working year at that moment.
    setReport([this] { print(); });
}

void BanksScreen::validateBeforeStore()
{
    BankList::requireName(records());
}

void BanksScreen::print()
{
    const auto heading =
        reports::OrganisationHeading::read(session().database(), session().workingYear());
    reports::ReportPreview::show(BankList::report(heading, records()), this);
}

} // namespace pension::lists
