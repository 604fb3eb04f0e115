#include "support/spreadsheet_reading.h"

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

} // namespace

QJsonObject readXls(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        throw std::runtime_error(process.readAllStandardError().toStdString());
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

} // namespace pension::testing
