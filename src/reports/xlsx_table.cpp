/*
 * Writes a table to an .xlsx file through libxlsxwriter. writeWorkbook builds the workbook in a
 * scratch file inside a temporary folder. writeXlsxTable then reads that file back and hands its
 * bytes to SafeFileWriter, which puts them at `path` on commit. Any libxlsxwriter failure becomes
 * an Error naming `path`, and the temporary folder is removed when writeXlsxTable returns or
 * throws.
 */
#include "reports/xlsx_table.h"

#include "data/error.h"
#include "data/money.h"
#include "data/safe_file_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <xlsxwriter.h>

namespace pension::reports {

namespace {

void check(lxw_error status, const QString &path)
{
    if (status != LXW_NO_ERROR)
        throw Error(QStringLiteral("فایل «") + path + QStringLiteral("» نوشته نشد: ") +
                    QString::fromUtf8(lxw_strerror(status)));
}

void writeCell(lxw_worksheet *sheet, int row, int column, const XlsxColumn &definition,
               const QVariant &value, lxw_format *amount, const QString &path)
{
    // A null or blank value leaves the cell empty; a text is checked trimmed but written as given.
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return;
    // An amount column gets a number in the `amount` format; every other column gets text with no
    // format.
    if (definition.amount) {
        check(worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column),
                                     double(data::amountOrZero(value)), amount),
              path);
        return;
    }
    check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                 value.toString().toUtf8().constData(), nullptr),
          path);
}

// A workbook left on a failure is still closed, which frees it.
struct Closer {
    void operator()(lxw_workbook *book) const { workbook_close(book); }
};

// libxlsxwriter writes only to a named file: it writes a scratch copy, which is then put in
// place the way every file of the program is.
void writeWorkbook(const QString &scratch, const QString &path, const QString &sheetName,
                   const QList<XlsxColumn> &columns, const QList<QVariantList> &rows)
{
    std::unique_ptr<lxw_workbook, Closer> book(
        workbook_new(QFile::encodeName(scratch).constData()));
    if (!book)
        throw Error(QStringLiteral("فایل «") + path + QStringLiteral("» ساخته نشد"));
    lxw_worksheet *sheet = workbook_add_worksheet(book.get(), sheetName.toUtf8().constData());
    worksheet_right_to_left(sheet);
    // Freezing below row 0 keeps the heading row in view while scrolling.
    worksheet_freeze_panes(sheet, 1, 0);
    lxw_format *heading = workbook_add_format(book.get());
    format_set_bold(heading);
    lxw_format *amount = workbook_add_format(book.get());
    format_set_num_format(amount, "#,##0");
    // The heading takes row 0, so data row i lands in sheet row i + 1; amount columns are 14 wide,
    // others 18.
    for (int column = 0; column < columns.size(); ++column) {
        check(worksheet_write_string(sheet, 0, lxw_col_t(column),
                                     columns.at(column).title.toUtf8().constData(), heading),
              path);
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column),
                             columns.at(column).amount ? 14 : 18, nullptr);
    }
    for (int row = 0; row < rows.size(); ++row) {
        const QVariantList &values = rows.at(row);
        // A row shorter than the columns leaves its last cells empty; values past the last column
        // are ignored.
        for (int column = 0; column < columns.size() && column < values.size(); ++column)
            writeCell(sheet, row + 1, column, columns.at(column), values.at(column), amount, path);
    }
    // The workbook is released first so the deleter does not close it a second time. Closing is
    // what writes the file, so its status is checked here.
    check(workbook_close(book.release()), path);
}

} // namespace

void writeXlsxTable(const QString &path, const QString &sheetName, const QList<XlsxColumn> &columns,
                    const QList<QVariantList> &rows)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        throw Error(QStringLiteral("پوشه موقت برای فایل «") + path + QStringLiteral("» ساخته نشد"));
    const QString scratch = folder.filePath(QStringLiteral("table.xlsx"));
    writeWorkbook(scratch, path, sheetName, columns, rows);
    // The scratch file is read back whole and written through SafeFileWriter, so `path` changes
    // only on commit.
    QFile written(scratch);
    if (!written.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("فایل «") + path + QStringLiteral("» خوانده نشد: ") +
                    written.errorString());
    data::SafeFileWriter target(path);
    target.write(written.readAll());
    target.commit();
}

} // namespace pension::reports
