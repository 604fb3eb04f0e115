/*
 * Reads spreadsheet files for tests and seeds tables with numbered rows. Reading runs an embedded
 * Python script in a child interpreter and parses the JSON it prints. readXls and readXlsx differ
 * only in which script they hand to runReader. continuedTable flattens readXls output across
 * sheets, splitting heading rows from data rows. insertNumberedRows builds one INSERT … SELECT
 * over a recursive query that counts from 1 up to the row count.
 */
#include "support/spreadsheet_reading.h"

#include "data/database.h"

#include <QJsonDocument>
#include <QProcess>
#include <stdexcept>

namespace pension::testing {

namespace {

// Debian's interpreter, where python3-xlrd is installed (another python3 on the path may not
// have it).
const char *const kReader = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
kinds = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number"}
def cell(c):
    xf = book.xf_list[c.xf_index]
    return {"type": kinds.get(c.ctype, "empty"), "value": c.value,
            "bold": bool(book.font_list[xf.font_index].bold),
            "format": book.format_map[xf.format_key].format_str}
sheets = []
for s in book.sheets():
    sheets.append({"name": s.name,
                   "rows": [[cell(c) for c in s.row(r)] for r in range(s.nrows)],
                   "widths": {str(k): round(v.width / 256) for k, v in s.colinfo_map.items()}})
print(json.dumps({"sheets": sheets}))
)";

// Reads only the first sheet: its name from the first sheet entry in the workbook, its cells from
// the fixed sheet1 part. Column letters become a zero-based index, so "AB" gives 1*26+2-1 = 27.
// Skipped columns are padded with empty cells, and skipped rows with empty arrays, because a row's
// "r" is 1-based. Cells marked "s" are looked up in the shared strings, and every other cell is
// read as a number.
const char *const kXlsxReader = R"(
import json, re, sys, zipfile
import xml.etree.ElementTree as ET
ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
book = zipfile.ZipFile(sys.argv[1])
strings = []
if "xl/sharedStrings.xml" in book.namelist():
    for si in ET.fromstring(book.read("xl/sharedStrings.xml")).findall("m:si", ns):
        strings.append("".join(t.text or "" for t in si.iter("{%s}t" % ns["m"])))
name = ET.fromstring(book.read("xl/workbook.xml")).find("m:sheets/m:sheet", ns).get("name")
sheet = ET.fromstring(book.read("xl/worksheets/sheet1.xml"))
view = sheet.find("m:sheetViews/m:sheetView", ns)
def column(ref):
    n = 0
    for ch in re.match("[A-Z]+", ref).group(0):
        n = n * 26 + ord(ch) - 64
    return n - 1
rows = []
for row in sheet.findall("m:sheetData/m:row", ns):
    cells = []
    for c in row.findall("m:c", ns):
        while len(cells) < column(c.get("r")):
            cells.append({"type": "empty", "value": ""})
        v = c.find("m:v", ns)
        if c.get("t") == "s":
            cells.append({"type": "text", "value": strings[int(v.text)]})
        else:
            cells.append({"type": "number", "value": float(v.text)})
    while len(rows) < int(row.get("r")) - 1:
        rows.append([])
    rows.append(cells)
print(json.dumps({"name": name, "rightToLeft": view is not None and view.get("rightToLeft") == "1",
                  "rows": rows}))
)";

// The script goes in through -c, and the path becomes its sys.argv[1]. If the script does not
// finish within 120000 ms, or exits non-zero, its standard error is thrown as the message. Output
// that is not a JSON object parses to an empty object.
QJsonObject runReader(const char *reader, const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QString::fromUtf8(reader), path});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        throw std::runtime_error(process.readAllStandardError().toStdString());
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

} // namespace

QJsonObject readXls(const QString &path)
{
    return runReader(kReader, path);
}

QJsonObject readXlsx(const QString &path)
{
    return runReader(kXlsxReader, path);
}

// All heading rows of a sheet are joined into one '|'-separated line, so two heading rows
// ["A","B"] and ["C"] give "A|B|C". Values pass through QVariant to text, so numbers become text.
// A sheet shorter than headingRows adds a partial heading and no lines. Results are appended, so
// `headings` is not cleared first.
QList<QJsonArray> continuedTable(const QJsonObject &book, int headingRows, QStringList &headings)
{
    QList<QJsonArray> lines;
    for (const QJsonValue &sheet : book[QStringLiteral("sheets")].toArray()) {
        const QJsonArray rows = sheet.toObject()[QStringLiteral("rows")].toArray();
        QStringList heading;
        for (int r = 0; r < headingRows && r < rows.size(); ++r) {
            for (const QJsonValue &cell : rows.at(r).toArray())
                heading << cell.toObject()[QStringLiteral("value")].toVariant().toString();
        }
        headings << heading.join(u'|');
        for (qsizetype r = headingRows; r < rows.size(); ++r)
            lines << rows.at(r).toArray();
    }
    return lines;
}

// The numbered column comes first and takes CAST(i …); each map key adds one placeholder.
// values.values() follows the same key order as the loop, so the bound values line up with their
// columns, and count binds last to the "i < ?" limit. With count 3, i runs over 1, 2 and 3, giving
// "1", "2" and "3". The recursion starts at 1, so a count of 0 or less still inserts one row.
void insertNumberedRows(data::Database &database, const QString &table, int count,
                        const QString &numbered, const QVariantMap &values)
{
    QStringList columns{database.quote(numbered)};
    QStringList places{QStringLiteral("CAST(i AS VARCHAR(12))")};
    for (auto value = values.cbegin(); value != values.cend(); ++value) {
        columns << database.quote(value.key());
        places << QStringLiteral("?");
    }
    database.exec(QStringLiteral("INSERT INTO ") + database.quote(table) + QStringLiteral(" (") +
                      columns.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
                      places.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                                     "i + 1 FROM n WHERE i < ?) SELECT i FROM n) numbers"),
                  values.values() << count);
}

} // namespace pension::testing
