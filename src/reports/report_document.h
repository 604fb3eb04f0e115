#pragma once

#include "reports/page_setup.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <variant>

namespace pension::reports {

enum class CellFormat {
    Text,
    Amount,    // whole rials, printed "#," (an empty amount prints and sums as 0)
    RowNumber, // the line's running number; the row's own value is ignored
};

// Text longer than its cell breaks into lines inside the cell; the row grows to hold it. Numbers
// (and IBANs) never break: too wide for their column, they are set smaller, and below a readable
// size their column is widened for that report.
struct ReportColumn {
    QString heading;  // a "\n" puts the heading over two lines
    double width = 1; // share of the table's width
    CellFormat format = CellFormat::Text;
    Qt::Alignment alignment = Qt::AlignRight;
    bool summed = false; // added up in group footers and the closing total
};

struct ReportRow {
    QVariantList cells; // one value per column
    QString group;      // rows with the same group text that follow each other form a group
};

// Group lines of a table whose rows carry a group text; "%1" in either text is that group's text.
struct ReportGrouping {
    QString headerText;  // printed across the table before a group; empty: none
    QString footerLabel; // label of the line with the group's sums; empty: none
};

struct ReportTable {
    QList<ReportColumn> columns; // the first column is the rightmost
    QList<ReportRow> rows;
    std::optional<ReportGrouping> grouping;
    QString totalLabel; // closing line with the sums of the summed columns; empty: none
};

// Label and value pairs, e.g. a pay slip; laid right to left, `perLine` pairs to a line.
struct ReportFields {
    struct Field {
        QString label;
        QString value;
    };
    QList<Field> fields;
    int perLine = 2;
    QString caption; // printed above the pairs; empty: none
};

// A paragraph that wraps over the full width.
struct ReportText {
    QString text;
    Qt::Alignment alignment = Qt::AlignRight;
    bool bold = false;
};

struct ReportPicture {
    QImage image;
    double heightMm = 30;
    Qt::Alignment alignment = Qt::AlignHCenter;
};

using ReportSection = std::variant<ReportTable, ReportFields, ReportText, ReportPicture>;

struct SignatureBlock {
    QStringList lines; // e.g. the post, then the name
};

// A printed report: everything the renderer needs, independent of any device.
struct ReportDocument {
    PageSetup page = PageSetup::a4Portrait();
    double fontPointSize = 9;

    // Title band, on the first page: the organisation's logo and name lines.
    QImage logo;
    QStringList organisationLines;
    // The organisation record was read for the title band and names no organisation yet.
    bool organisationUnnamed = false;

    // Page header, on every page: the title, lines under it, ": صفحه" and the page number, and
    // with showPageCount ": از" and the number of pages.
    QString title;
    QStringList subtitles;
    bool showPageCount = false;
    // Lines under the subtitles from the second page on: what a continued page belongs to.
    QStringList continuedSubtitles;

    QList<ReportSection> sections; // printed one after another

    // Summary, after the last section: ": تاريخ" and the date, then the signature blocks.
    QString date;
    QList<SignatureBlock> signatures;
    int signaturesPerLine = 0; // blocks side by side before the next line of them; 0: all
};

} // namespace pension::reports
