#include "insurance/insurance_sheet.h"

#include "data/money.h"
#include "data/safe_file_writer.h"

#include <algorithm>

namespace pension::insurance {

namespace {

const reports::XlsCellStyle plainDigits{.bold = false, .numberFormat = QStringLiteral("############")};

} // namespace

reports::XlsWorkbook insuranceWorkbook(const QList<QVariantList> &rows)
{
    reports::XlsWorkbook workbook;
    const QList<InsuranceColumn> &columns = insuranceColumns();
    reports::XlsTableSheets sheets(workbook, 2, [&columns](reports::XlsWorkbook::Sheet &sheet) {
        for (int c = 0; c < columns.size(); ++c)
            sheet.setText(1, c, columns[c].caption, {.bold = true});
    });
    // Each width starts at its caption's length and grows with the longest value.
    QList<int> widths;
    for (const InsuranceColumn &column : columns)
        widths << int(column.caption.size());
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant &value = rows[r].value(c);
            const QString text = value.toString();
            // A null or empty value leaves the cell blank and does not widen the column.
            if (value.isNull() || text.isEmpty())
                continue;
            if (columns[c].number) {
                // Numbers are measured by their digit count: 12500000 widens the column to at
                // least 8.
                const qint64 number = data::amountOrZero(value);
                sheets.setNumber(r, c, double(number), plainDigits);
                widths[c] = std::max(widths[c], int(QString::number(number).size()));
            } else {
                sheets.setText(r, c, text);
                widths[c] = std::max(widths[c], int(text.size()));
            }
        }
    }
    for (int c = 0; c < widths.size(); ++c)
        sheets.setColumnWidth(c, widths[c] + 2);
    return workbook;
}

reports::XlsWritten writeInsuranceSheet(data::Database &database,
                                        const payroll::SalaryMonth &month, PayeeKind kind,
                                        const QString &path)
{
    // Checked before anything is read or any file is opened, so a refused month writes nothing.
    payroll::requireListRows(database, month, payroll::insuranceList());
    const QList<QVariantList> rows = readInsuranceRows(database, month, kind);
    const reports::XlsWorkbook workbook = insuranceWorkbook(rows);
    data::SafeFileWriter file(path);
    file.write(workbook.bytes());
    // The file appears at the path only on commit, after the whole workbook has been written.
    file.commit();
    return {int(rows.size()), workbook.sheetCount()};
}

} // namespace pension::insurance
