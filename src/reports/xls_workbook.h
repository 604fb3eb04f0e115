#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <deque>
#include <functional>
#include <variant>

namespace pension::reports {

struct XlsCellStyle {
    bool bold = false;
    QString numberFormat; // empty: General
    bool operator==(const XlsCellStyle &) const = default;
};

// A workbook in the binary Excel 97–2003 format (BIFF8 records in an OLE compound file), as the
// insurer and the life insurance take it: sheets of text and number cells, bold captions, number
// formats, column widths, a page footer, right-to-left sheets. Up to 65,536 rows a sheet.
class XlsWorkbook {
public:
    using CellStyle = XlsCellStyle;
    static constexpr int SheetRows = 65536;

    struct Cell {
        int row;
        int column;
        std::variant<QString, double> value;
        CellStyle style;
    };

    class Sheet {
    public:
        explicit Sheet(QString name) : m_name(std::move(name)) {}

        // A cell set twice keeps the last value.
        void setText(int row, int column, const QString &text, const CellStyle &style = {});
        void setNumber(int row, int column, double number, const CellStyle &style = {});
        void setColumnWidth(int column, int characters) { m_widths.insert(column, characters); }
        void setFooter(const QString &footer) { m_footer = footer; }
        void setRightToLeft(bool rightToLeft) { m_rightToLeft = rightToLeft; }

        const QString &name() const { return m_name; }
        const QMap<std::pair<int, int>, Cell> &cells() const { return m_cells; }
        const QMap<int, int> &columnWidths() const { return m_widths; }
        const QString &footer() const { return m_footer; }
        bool isRightToLeft() const { return m_rightToLeft; }

    private:
        void add(Cell cell);

        QString m_name;
        QMap<std::pair<int, int>, Cell> m_cells; // by row, then column
        QMap<int, int> m_widths;
        QString m_footer;
        bool m_rightToLeft = false;
    };

    // The sheet's name is at most 31 characters.
    Sheet &addSheet(const QString &name);

    int sheetCount() const { return int(m_sheets.size()); }

    // The file's bytes.
    QByteArray bytes() const;

private:
    std::deque<Sheet> m_sheets; // a sheet handed out stays where it is
};

// What a written .xls file holds, for the message that tells of it.
struct XlsWritten {
    int rows = 0; // of the table, headings left out
    int sheets = 0;
};

// The lines of one table laid over as many sheets of a workbook as they take, "Sheet 1",
// "Sheet 2", …, each sheet beginning with the same heading rows.
class XlsTableSheets {
public:
    using Heading = std::function<void(XlsWorkbook::Sheet &)>;
    // `heading` sets a new sheet up and writes its first `headingRows` rows.
    XlsTableSheets(XlsWorkbook &workbook, int headingRows, Heading heading);

    // Line `line` of the table (from 0); a line past the last sheet's room starts the next.
    void setText(int line, int column, const QString &text, const XlsCellStyle &style = {});
    void setNumber(int line, int column, double number, const XlsCellStyle &style = {});
    // On every sheet; called once the lines are in.
    void setColumnWidth(int column, int characters);

    int sheets() const { return int(m_sheets.size()); }

private:
    std::pair<XlsWorkbook::Sheet *, int> placeOf(int line);

    XlsWorkbook &m_workbook;
    const int m_headingRows;
    const Heading m_heading;
    QList<XlsWorkbook::Sheet *> m_sheets;
};

} // namespace pension::reports
