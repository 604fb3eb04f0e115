/*
 * Builds the personnel report by handing lists::listReport a title and ten heading-to-column
 * pairs, then replacing the page setup on the document it returns.
 */
#include "people/personnel_report.h"

#include "lists/list_report.h"

namespace pension::people {

reports::ReportDocument personnelReport(const reports::OrganisationHeading &heading,
                                        const data::RecordSet &rows)
{
    // Columns print in this order. Only the family name is widened to 1.3, and the others keep
    // listReport's default width.
    reports::ReportDocument document = lists::listReport(
        heading, QStringLiteral("مشخصات پرسنل"),
        {{.heading = QStringLiteral("نام"), .column = QStringLiteral("name")},
         {.heading = QStringLiteral("نام خانوادگی"), .column = QStringLiteral("family"), .width = 1.3},
         {.heading = QStringLiteral("نام پدر"), .column = QStringLiteral("name_pedar")},
         {.heading = QStringLiteral("ش.شناسنامه"), .column = QStringLiteral("sh_sh")},
         {.heading = QStringLiteral("محل صدور"), .column = QStringLiteral("onvan_shahr")},
         {.heading = QStringLiteral("تاریخ تولد"), .column = QStringLiteral("t_tavalod")},
         {.heading = QStringLiteral("تاریخ بازنشستگی"), .column = QStringLiteral("t_bazneshastegi")},
         {.heading = QStringLiteral("کد ملی"), .column = QStringLiteral("cod_meli")},
         {.heading = QStringLiteral("وضعیت جسمانی"), .column = QStringLiteral("vaziyat_jesmani")},
         {.heading = QStringLiteral("وضعیت حیاتی"), .column = QStringLiteral("vaziyat_hayati")}},
        rows);
    // Assigned after listReport returns, so it overrides whatever page setup listReport gave.
    document.page = reports::PageSetup::a4Landscape().withMargins(10);
    return document;
}

} // namespace pension::people
