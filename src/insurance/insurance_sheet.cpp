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
    reports::XlsWorkbook::Sheet &sheet = workbook.addSheet(QStringLiteral("Sheet 1"));
    const QList<InsuranceColumn> &columns = insuranceColumns();
    QList<int> widths;
    for (int c = 0; c < columns.size(); ++c) {
        sheet.setText(1, c, columns[c].caption, {.bold = true});
        widths << int(columns[c].caption.size());
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant &value = rows[r].value(c);
            const QString text = value.toString();
            if (value.isNull() || text.isEmpty())
                continue;
            if (columns[c].number) {
                const qint64 number = data::amountOrZero(value);
                sheet.setNumber(r + 2, c, double(number), plainDigits);
                widths[c] = std::max(widths[c], int(QString::number(number).size()));
            } else {
                sheet.setText(r + 2, c, text);
                widths[c] = std::max(widths[c], int(text.size()));
            }
        }
    }
    for (int c = 0; c < widths.size(); ++c)
        sheet.setColumnWidth(c, widths[c] + 2);
    return workbook;
}

int writeInsuranceSheet(data::Database &database, const payroll::SalaryMonth &month,
                        PayeeKind kind, const QString &path)
{
    payroll::requireListRows(database, month, payroll::insuranceList());
    const QList<QVariantList> rows = readInsuranceRows(database, month, kind);
    const QByteArray bytes = insuranceWorkbook(rows).bytes();
    data::SafeFileWriter file(path);
    file.write(bytes);
    file.commit();
    return int(rows.size());
}

} // namespace pension::insurance
