/*
 * Exports a month's retiree list rows whose chosen life insurance share is above 0 into an XLS
 * workbook and writes it to a file. lifeInsuranceWorkbook queries hoghogh_mahane and fills three
 * columns through XlsTableSheets, which runs the caption lambda on each sheet it opens;
 * writeLifeInsuranceSheet checks that the list has rows, builds the workbook and commits it
 * through SafeFileWriter.
 */
#include "payroll/life_insurance_sheet.h"

#include "data/safe_file_writer.h"
#include "people/national_code.h"

#include <algorithm>

namespace pension::payroll {

reports::XlsWorkbook lifeInsuranceWorkbook(data::Database &database, const SalaryMonth &month,
                                           LifeInsuranceShare share, int &rows)
{
    // The share only picks which column must be above 0; the selected columns are the same either
    // way.
    const QString amount = share == LifeInsuranceShare::Employee
                               ? QStringLiteral("bime_omr")
                               : QStringLiteral("bime_omr_dastgah");
    QSqlQuery payees = database.exec(
        QStringLiteral("SELECT name, family, cod_meli FROM hoghogh_mahane WHERE ") +
            SalaryMonth::condition() + QStringLiteral(" AND noe_list = 1 AND ") +
            database.quote(amount) + QStringLiteral(" > 0 ORDER BY ") +
            database.quote(QStringLiteral("ID")),
        month.values());

    reports::XlsWorkbook workbook;
    const QStringList captions{QStringLiteral("نام"), QStringLiteral("نام خانوادگی"),
                               QStringLiteral("کد ملی")};
    // The lambda runs for each new sheet and captures captions by reference, so captions must
    // outlive every setText call below.
    reports::XlsTableSheets sheets(workbook, 1, [&captions](reports::XlsWorkbook::Sheet &sheet) {
        sheet.setRightToLeft(true);
        sheet.setFooter(QStringLiteral("Page &P of &N"));
        for (int column = 0; column < captions.size(); ++column)
            sheet.setText(0, column, captions.at(column), {.bold = true});
    });
    // Widths start at the caption lengths, grow to the longest text in each column and get 2 added
    // at the end.
    QList<int> widths;
    for (const QString &caption : captions)
        widths << int(caption.size());
    rows = 0;
    constexpr int codeColumn = 2;
    // rows is both the running data-row index handed to sheets.setText and the out-parameter, so
    // after the loop it equals the number of payees; placement across sheets is left to
    // XlsTableSheets.
    for (; payees.next(); ++rows) {
        for (int column = 0; column < captions.size(); ++column) {
            const QString stored = payees.value(column).toString();
            // Only the national code column goes through nationalCodeDigits; names are written as
            // stored.
            const QString text =
                column == codeColumn ? people::nationalCodeDigits(stored) : stored;
            sheets.setText(rows, column, text);
            widths[column] = std::max(widths.at(column), int(text.size()));
        }
    }
    for (int column = 0; column < widths.size(); ++column)
        sheets.setColumnWidth(column, widths.at(column) + 2);
    return workbook;
}

reports::XlsWritten writeLifeInsuranceSheet(data::Database &database, const SalaryMonth &month,
                                            LifeInsuranceShare share, const QString &path)
{
    // The empty-list check comes before any query or file is opened.
    requireListRows(database, month);
    int rows = 0;
    const reports::XlsWorkbook workbook = lifeInsuranceWorkbook(database, month, share, rows);
    data::SafeFileWriter file(path);
    file.write(workbook.bytes());
    // Nothing reaches path until commit; the counts are returned only after it succeeds.
    file.commit();
    return {rows, workbook.sheetCount()};
}

} // namespace pension::payroll
