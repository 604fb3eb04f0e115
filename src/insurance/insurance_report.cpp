/*
 * Lays out the printable insurance list: a row-number column followed by one column per entry of
 * insuranceColumns(). Amount columns are wider and summed. Each row's values are shifted right by
 * one empty cell, under the number column. The title names the month, year and payee kind, and the
 * organisation heading is applied last.
 */
#include "insurance/insurance_report.h"

namespace pension::insurance {

namespace {

QString kindWord(PayeeKind kind)
{
    switch (kind) {
    case PayeeKind::Retirees:
        return QStringLiteral("بازنشستگان");
    case PayeeKind::Movazafin:
        return QStringLiteral("موظفین");
    case PayeeKind::Both:
        break;
    }
    // Both, and any value outside the enum, fall through to this word.
    return QStringLiteral("هردو");
}

} // namespace

reports::ReportDocument insuranceReport(const reports::OrganisationHeading &heading,
                                        const payroll::SalaryMonth &month, PayeeKind kind,
                                        const QList<QVariantList> &rows)
{
    // The first column numbers the lines itself, so its cell is empty in every row.
    reports::ReportTable table{.columns = {{.heading = QStringLiteral("ردیف"),
                                            .width = 0.5,
                                            .format = reports::CellFormat::RowNumber,
                                            .alignment = Qt::AlignCenter}},
                               .rows = {},
                               .grouping = std::nullopt,
                               .totalLabel = QStringLiteral("جمع :")};
    for (const InsuranceColumn &column : insuranceColumns())
        table.columns.append({.heading = column.heading,
                              .width = column.amount ? 1.4 : 1,
                              .format = column.amount ? reports::CellFormat::Amount
                                                      : reports::CellFormat::Text,
                              .alignment = Qt::AlignRight,
                              .summed = column.amount});
    for (const QVariantList &row : rows)
        table.rows.append({.cells = QVariantList{QVariant()} + row, .group = {}});

    reports::ReportDocument document;
    document.page = reports::PageSetup::a4Landscape().withMargins(QMarginsF(5, 10, 5, 10));
    document.title = QStringLiteral("لیست بیمه - ماه ( ") + month.month +
                     QStringLiteral(" ) سال  ( ") + month.year + QStringLiteral(" ) - ") +
                     kindWord(kind);
    document.sections.append(table);
    // Applied after the title and table are set.
    heading.applyTo(document);
    return document;
}

} // namespace pension::insurance
