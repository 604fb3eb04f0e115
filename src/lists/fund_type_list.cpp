/*
 * Feeds the fund types table (list_vam) into the shared coded-list rules. It supplies the table,
 * its code and title columns and the two refusal messages, plus the printed report. It also
 * supplies the rename cascade that CodedList::store calls inside its transaction to carry an old
 * code or title into the loans table (vam_kasr).
 */
#include "lists/fund_type_list.h"

#include "lists/list_report.h"

namespace pension::lists {

CodedList::Definition FundTypeList::definition()
{
    // The values follow the order of Definition: table, code column, name column, the message for
    // a missing code or name, then the message for a duplicate code.
    return {QStringLiteral("list_vam"), QStringLiteral("cod_vam"), QStringLiteral("onvan_vam"),
            QStringLiteral("لطفا کد و عنوان وام را وارد کنید"), QStringLiteral("کد تکراری میباشد")};
}

FundTypeList::FundTypeList(data::Database &database) : CodedList(database, definition()) {}

FundTypeList::FundTypeList(data::Database &database, data::RecordSet &rows)
    : CodedList(database, definition(), rows)
{
}

reports::ReportDocument FundTypeList::report(const reports::OrganisationHeading &heading,
                                             const data::RecordSet &rows)
{
    return listReport(heading, QStringLiteral("انواع صندوق"),
                      {{QStringLiteral("كد "), QStringLiteral("cod_vam"), 1, Qt::AlignHCenter},
                       {QStringLiteral("عنوان"), QStringLiteral("onvan_vam"), 4}},
                      rows);
}

void FundTypeList::renameCascade(const QVariant &oldCode, const QVariant &newCode,
                                 const QVariant &oldName, const QVariant &newName)
{
    const QString loans = QStringLiteral("vam_kasr");
    // Code and title are replaced by two separate updates, so a loan matching only the old code,
    // or only the old title, still has that one value replaced.
    replaceValue(loans, QStringLiteral("cod_vam"), oldCode, newCode);
    replaceValue(loans, QStringLiteral("onvan_vam"), oldName, newName);
}

} // namespace pension::lists
