#include "reports/report_renderer.h"

#include "data/digits.h"
#include "data/error.h"
#include "data/money.h"
#include "data/safe_file_writer.h"
#include "reports/pdf_joiner.h"
#include "reports/text_shapes.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QThread>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <numeric>
#include <vector>

namespace pension::reports {

namespace {

constexpr double PaddingMm = 0.6;
constexpr double CellPaddingMm = 1.5; // left and right inside a cell, so text keeps off the border
constexpr double BandGapMm = 3.0;
constexpr double LogoHeightMm = 20;
constexpr double SignatureGapMm = 12;
constexpr double LineWidthMm = 0.2;
constexpr double MmPerInch = 25.4;
constexpr int PdfResolution = 600;
// Numbers too wide for their column are set smaller, in these steps, down to the smallest size
// that still reads on paper; below it their column is widened.
constexpr double NumberSizeStep = 0.25;
constexpr double SmallestNumberPointSize = 6;
constexpr double TinyPointSize = 1; // only when no widening makes room
const QColor HeadingFill(230, 230, 230);

QString pageCaption()
{
    return QStringLiteral(": صفحه");
}
QString pageCountCaption()
{
    return QStringLiteral(": از");
}
QString dateCaption()
{
    return QStringLiteral(": تاريخ");
}

enum class BlockKind {
    TitleBand,
    PageHeader,
    Headings,
    Row,
    GroupHeader,
    SumLine,
    FieldLine,
    Text,
    Picture,
    Summary
};

// One band placed on a page. `section` names the report section it belongs to, `index` the row,
// sum line or field line within it.
struct Block {
    BlockKind kind;
    int section = -1;
    int index = -1;
    double top = 0;
    double height = 0;
};

struct SumLine {
    QString label;
    std::vector<qint64> sums; // one per column; only summed columns are printed
    int afterRow;             // the row it follows: a group's last, or the table's (-1: none)
};

QString sumText(qint64 sum)
{
    return data::displayDigits(data::formatMoney(sum));
}

// An account's IBAN, "IR" and its digits: printed as the bank prints it, in Latin digits.
bool isIban(QStringView text)
{
    text = text.trimmed();
    if (text.size() < 3 || !text.startsWith(u"IR", Qt::CaseInsensitive) || !text[2].isDigit())
        return false;
    return std::all_of(text.begin() + 2, text.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || c == u' '; });
}

QString shown(const QString &text)
{
    return isIban(text) ? text : data::displayDigits(text);
}

QString cellText(const ReportColumn &column, const QVariant &value, int rowNumber)
{
    switch (column.format) {
    case CellFormat::RowNumber:
        return data::displayDigits(QString::number(rowNumber));
    case CellFormat::Amount:
        return data::displayDigits(data::formatMoney(data::amountOrZero(value)));
    case CellFormat::Text:
        break;
    }
    return shown(value.toString());
}

// A cell printed on one line, whatever its width: a number, or a text that must not break.
bool isUnbroken(const ReportColumn &column, const QVariant &value)
{
    return column.format != CellFormat::Text || isIban(value.toString());
}

void showDigits(QString &text)
{
    text = shown(text);
}

void showDigits(QStringList &texts)
{
    for (QString &text : texts)
        showDigits(text);
}

// The document's own texts as printed: digits in the Persian style. Cells keep their values
// (amounts are added up from them) and are shown through cellText.
ReportDocument withDisplayDigits(ReportDocument document)
{
    showDigits(document.title);
    showDigits(document.subtitles);
    showDigits(document.continuedSubtitles);
    showDigits(document.organisationLines);
    showDigits(document.date);
    for (SignatureBlock &block : document.signatures)
        showDigits(block.lines);
    for (ReportSection &section : document.sections) {
        if (auto *table = std::get_if<ReportTable>(&section)) {
            for (ReportColumn &column : table->columns)
                showDigits(column.heading);
            showDigits(table->totalLabel); // group lines are shown as they are filled in
        } else if (auto *fields = std::get_if<ReportFields>(&section)) {
            showDigits(fields->caption);
            for (ReportFields::Field &field : fields->fields) {
                showDigits(field.label);
                showDigits(field.value);
            }
        } else if (auto *text = std::get_if<ReportText>(&section)) {
            showDigits(text->text);
        }
    }
    return document;
}

qsizetype signaturesPerLine(const ReportDocument &document)
{
    const qsizetype count = std::max<qsizetype>(document.signatures.size(), 1);
    return document.signaturesPerLine > 0 ? std::min<qsizetype>(document.signaturesPerLine, count)
                                          : count;
}

qsizetype signatureRows(const ReportDocument &document)
{
    const qsizetype perLine = signaturesPerLine(document);
    return (document.signatures.size() + perLine - 1) / perLine;
}

// Single lines never wrap: a line measured to fit must not break over a rounding difference.
// A group's text put into "%1" of a group line's text, as printed.
QString groupLine(QString text, const QString &group)
{
    return data::displayDigits(text.replace(QStringLiteral("%1"), group));
}

// A table's lines of sums in the order they print: each group's after its last row, then the
// closing total.
std::vector<SumLine> sumLinesOf(const ReportTable &table)
{
    const auto columns = table.columns.size();
    std::vector<qint64> groupSums(columns, 0);
    std::vector<qint64> totals(columns, 0);
    std::vector<SumLine> lines;
    for (int r = 0; r < table.rows.size(); ++r) {
        const ReportRow &row = table.rows[r];
        for (qsizetype c = 0; c < columns; ++c) {
            if (!table.columns[c].summed || c >= row.cells.size())
                continue;
            const qint64 amount = data::amountOrZero(row.cells[c]);
            groupSums[c] += amount;
            totals[c] += amount;
        }
        const bool groupEnds = r + 1 == table.rows.size() || table.rows[r + 1].group != row.group;
        if (table.grouping && groupEnds) {
            if (!table.grouping->footerLabel.isEmpty())
                lines.push_back({groupLine(table.grouping->footerLabel, row.group), groupSums, r});
            std::fill(groupSums.begin(), groupSums.end(), 0);
        }
    }
    if (!table.totalLabel.isEmpty())
        lines.push_back({table.totalLabel, totals, int(table.rows.size()) - 1});
    return lines;
}

double alignedLeft(const QRectF &rect, double width, Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return rect.right() - width;
    if (alignment & Qt::AlignHCenter)
        return rect.left() + (rect.width() - width) / 2;
    return rect.left();
}

// A page's drawing gathered and painted together when the page is done: the heading shades, then
// the cell borders, then the text, its glyphs per font, and last any text cut to its cell. The
// PDF engine writes a graphics state for every rectangle and a font set-up for every run it is
// given, which made up most of a page's bytes. Borders lie on shades and text on both, so
// painting them in this order changes nothing.
class PageInk {
public:
    void shade(const QRectF &rect) { m_shades.push_back(rect); }
    void outline(const QRectF &rect) { m_outlines.push_back(rect); }

    void glyphs(const QPointF &origin, const QGlyphRun &run)
    {
        FontGlyphs &glyphs = of(run.rawFont());
        glyphs.indexes.append(run.glyphIndexes());
        for (const QPointF &position : run.positions())
            glyphs.positions.append(origin + position);
    }

    void clippedGlyphs(const QPointF &origin, const QGlyphRun &run, const QRectF &clip)
    {
        m_clipped.push_back({origin, run, clip});
    }

    void paint(QPainter &painter, const QPen &border)
    {
        painter.setPen(Qt::NoPen);
        painter.setBrush(HeadingFill);
        painter.drawRects(m_shades.data(), int(m_shades.size()));
        painter.setPen(border);
        painter.setBrush(Qt::NoBrush);
        painter.drawRects(m_outlines.data(), int(m_outlines.size()));
        painter.setPen(Qt::black);
        for (const FontGlyphs &glyphs : m_fonts) {
            QGlyphRun run;
            run.setRawFont(glyphs.font);
            run.setGlyphIndexes(glyphs.indexes);
            run.setPositions(glyphs.positions);
            painter.drawGlyphRun(QPointF(), run);
        }
        for (const Clipped &clipped : m_clipped) {
            painter.save();
            painter.setClipRect(clipped.clip, Qt::IntersectClip);
            painter.drawGlyphRun(clipped.origin, clipped.run);
            painter.restore();
        }
        m_shades.clear();
        m_outlines.clear();
        m_fonts.clear();
        m_clipped.clear();
    }

private:
    struct FontGlyphs {
        QRawFont font;
        QList<quint32> indexes;
        QList<QPointF> positions;
    };
    struct Clipped {
        QPointF origin;
        QGlyphRun run;
        QRectF clip;
    };

    FontGlyphs &of(const QRawFont &font)
    {
        for (FontGlyphs &glyphs : m_fonts) {
            if (glyphs.font == font)
                return glyphs;
        }
        return m_fonts.emplace_back(FontGlyphs{font, {}, {}});
    }

    std::vector<QRectF> m_shades;
    std::vector<QRectF> m_outlines;
    std::vector<FontGlyphs> m_fonts; // a page has a handful
    std::vector<Clipped> m_clipped;
};

// Qt's PDF engine takes two 16 MB buffers to compress each page and frees them again. By default
// glibc hands such blocks back to the kernel every time, which cost a third of a long stream.
void traceGlyphs(ReportRenderer::DrawnText &traced, const QPointF &origin, const QGlyphRun &run)
{
    const QRawFont font = run.rawFont();
    for (qsizetype g = 0; g < run.glyphIndexes().size(); ++g)
        traced.glyphBoxes
            << font.boundingRect(run.glyphIndexes()[g]).translated(origin + run.positions()[g]);
}

void keepPageBuffersForReuse()
{
#ifdef __GLIBC__
    static const bool kept = [] {
        constexpr int Megabyte = 1024 * 1024;
        mallopt(M_MMAP_THRESHOLD, 32 * Megabyte);
        mallopt(M_TRIM_THRESHOLD, 64 * Megabyte);
        return true;
    }();
    Q_UNUSED(kept);
#endif
}

} // namespace

// Measures and places every band, then paints the pages. Units are the device's pixels.
class ReportRenderer::Layout {
public:
    Layout(const ReportDocument &document, QPagedPaintDevice &device, TextShapes &texts);
    // A placed layout to paint on another device of the same resolution, e.g. in another thread.
    Layout(const Layout &placed, QPagedPaintDevice &device, TextShapes &texts);
    void place();
    // Paints the pages from `first` up to `end`, calling `startPage` with its index before each.
    void paint(QPainter &painter, int first, int end,
               const std::function<void(int page)> &startPage);
    int pageCount() const { return int(m_pages.size()); }
    const PageSetup &page() const { return m_document.page; }
    // Every text painted from now on is also put into `trace`.
    void traceInto(std::vector<DrawnText> *trace) { m_trace = trace; }

private:
    void setUpFor(QPagedPaintDevice &device);
    double mm(double millimetres) const { return millimetres * m_dotsPerMm; }
    double lineHeight(const QFont &font) const;
    // Texts are drawn as glyphs, which carry their font: the painter's own font goes unused.
    void writeIn(const QFont &font) { m_textFont = &font; }
    double width(const QFont &font, const QString &text,
                 Qt::LayoutDirection direction = Qt::RightToLeft) const
    {
        return m_texts.of(font, text, direction, 0).width;
    }
    double textHeight(const QFont &font, const QString &text, double width) const;

    // Placing
    void startPage();
    // Puts the block on the page, or on a new one when it does not fit, with what belongs to it.
    void add(Block block);
    void put(Block block);
    // How many blocks at the end of the page go over to the next one with `block`.
    size_t carriedWith(const Block &block) const;
    // On a new page, a table going on repeats its headings, and a group its heading line.
    void continueTable(const Block &first);
    double bandHeight() const { return lineHeight(m_bold) + 2 * mm(PaddingMm); }
    void placeTable(int section, const ReportTable &table);
    void placeSumLine(int section, int index);
    void placeFields(int section, const ReportFields &fields);
    double titleBandHeight() const;
    double pageHeaderHeight(bool continued) const;
    double headingsHeight(int section) const;
    double rowHeight(int section, int row) const;
    double summaryHeight() const;
    std::vector<QRectF> cellRects(int section, double top, double height) const;
    std::vector<double> columnWidths(const ReportTable &table) const;

    // Fitting numbers to their columns, before anything is placed
    struct WidestNumbers {
        QString cell; // of the rows, in the report's font
        QString sum;  // of the lines of sums, in bold
    };
    void fitNumbers(int section, const ReportTable &table);
    WidestNumbers widestNumbers(int section, const ReportTable &table, int column) const;
    double numbersWidth(const WidestNumbers &widest, double pointSize) const;
    // The largest size from the report's down to `smallest` at which the numbers take no more
    // than `room`; `smallest` when none does.
    double sizeToFit(const WidestNumbers &widest, double room, double smallest) const;
    // Widens the columns short of room by what the others can spare, each in proportion.
    void widen(std::vector<double> &widths, const std::vector<double> &short_,
               const std::vector<double> &spare) const;
    // `font` at another size, made once.
    const QFont &sized(const QFont &font, double pointSize) const;
    // The font of a cell of a table's column: numbers may be set smaller than the rest.
    const QFont &cellFont(const QFont &font, int section, int column) const;

    // Painting
    void paintBlock(QPainter &painter, const Block &block, int pageNumber);
    void paintTitleBand(QPainter &painter, const Block &block);
    void paintPageHeader(const Block &block, int pageNumber);
    void paintHeadings(const Block &block);
    void paintRow(const Block &block);
    void paintGroupHeader(const Block &block);
    void paintSumLine(const Block &block);
    void paintFieldLine(const Block &block);
    void paintText(const Block &block);
    void paintPicture(QPainter &painter, const Block &block);
    void paintSummary(const Block &block);
    // A text shaped once, vertically centred in `rect`, painted with the rest of the page's
    // glyphs; one too wide for its rect is painted at once, clipped to it.
    // `cell`: what a trace names as its place, when wider than `rect`.
    void drawText(const QRectF &rect, const QString &text, Qt::Alignment alignment,
                  Qt::LayoutDirection direction, bool wrap = false, const QRectF &cell = {});
    void drawCell(const QRectF &rect, const QString &text, Qt::Alignment alignment);
    // Width of a caption with its value, a blank between them and a blank before the caption.
    double labelledWidth(const QFont &font, const QString &caption, const QString &value) const;
    // Draws the caption as written with the value to its left; returns the left edge used.
    double drawLabelled(double right, double top, double height, const QString &caption,
                        const QString &value, const QRectF &slot = {});

    const ReportDocument m_document; // as printed
    QPagedPaintDevice &m_device;
    TextShapes &m_texts;
    double m_dotsPerMm = 0;
    QSizeF m_body;
    QFont m_font;
    QFont m_bold;
    QFont m_titleFont;
    std::vector<std::vector<double>> m_columnWidths; // per section; empty for non-tables
    std::vector<std::vector<double>> m_numberSizes;  // per section and column; 0: the report's
    std::vector<std::vector<SumLine>> m_sumLines;    // per section
    std::vector<std::vector<Block>> m_pages;
    double m_y = 0;
    PageInk m_ink;                                               // of the page being painted
    const QFont *m_textFont = &m_font;                           // one of the three above
    mutable std::vector<std::pair<QFont, double>> m_lineHeights; // a handful of fonts
    mutable std::deque<QFont> m_sizedFonts; // a handful; they stay in place as others are added
    std::vector<DrawnText> *m_trace = nullptr;
    int m_page = 0; // being painted, from 1
};

ReportRenderer::Layout::Layout(const ReportDocument &document, QPagedPaintDevice &device,
                               TextShapes &texts)
    : m_document(withDisplayDigits(document)), m_device(device), m_texts(texts)
{
    setUpFor(device);
    for (int i = 0; i < m_document.sections.size(); ++i) {
        const auto *table = std::get_if<ReportTable>(&m_document.sections[i]);
        m_columnWidths.push_back(table ? columnWidths(*table) : std::vector<double>());
        m_sumLines.push_back(table ? sumLinesOf(*table) : std::vector<SumLine>());
        m_numberSizes.emplace_back();
        if (table)
            fitNumbers(i, *table);
    }
}

ReportRenderer::Layout::Layout(const Layout &placed, QPagedPaintDevice &device, TextShapes &texts)
    : m_document(placed.m_document), m_device(device), m_texts(texts),
      m_columnWidths(placed.m_columnWidths), m_numberSizes(placed.m_numberSizes),
      m_sumLines(placed.m_sumLines), m_pages(placed.m_pages)
{
    setUpFor(device);
}

// Fonts are made anew rather than copied: a font shared between threads is not safe to use.
void ReportRenderer::Layout::setUpFor(QPagedPaintDevice &device)
{
    m_dotsPerMm = device.logicalDpiY() / MmPerInch;
    m_body = m_document.page.pageLayout().paintRectPixels(device.logicalDpiX()).size();
    m_font = QFont(QStringLiteral("Noto Sans Arabic"));
    m_font.setPointSizeF(m_document.fontPointSize);
    m_bold = m_font;
    m_bold.setBold(true);
    m_titleFont = m_bold;
    m_titleFont.setPointSizeF(m_document.fontPointSize + 4);
}

double ReportRenderer::Layout::textHeight(const QFont &font, const QString &text,
                                          double width) const
{
    if (this->width(font, text) <= width && !text.contains(QLatin1Char('\n')))
        return lineHeight(font);
    return m_texts.of(font, text, Qt::RightToLeft, width).height;
}

// Measured once per font: font metrics load their font anew each time they are made.
double ReportRenderer::Layout::lineHeight(const QFont &font) const
{
    for (const auto &[measured, height] : m_lineHeights) {
        if (measured == font)
            return height;
    }
    return m_lineHeights.emplace_back(font, QFontMetricsF(font, &m_device).height()).second;
}

std::vector<double> ReportRenderer::Layout::columnWidths(const ReportTable &table) const
{
    double shares = 0;
    for (const ReportColumn &column : table.columns)
        shares += column.width;
    std::vector<double> widths;
    for (const ReportColumn &column : table.columns)
        widths.push_back(shares > 0 ? m_body.width() * column.width / shares : 0);
    return widths;
}

std::vector<QRectF> ReportRenderer::Layout::cellRects(int section, double top, double height) const
{
    std::vector<QRectF> rects;
    double right = m_body.width();
    for (double width : m_columnWidths[section]) {
        rects.emplace_back(right - width, top, width, height);
        right -= width;
    }
    return rects;
}

// ---- fitting numbers ----

// Decided for the whole report before anything is placed, so that every page of it sets a
// column's numbers alike and row heights are measured in the fonts they are painted in.
void ReportRenderer::Layout::fitNumbers(int section, const ReportTable &table)
{
    std::vector<double> &widths = m_columnWidths[section];
    std::vector<double> &sizes = m_numberSizes[section];
    sizes.assign(widths.size(), 0);
    std::vector<WidestNumbers> widest(widths.size());
    std::vector<double> short_(widths.size(), 0);
    std::vector<double> spare(widths.size(), 0);
    auto room = [&](int c) { return widths[size_t(c)] - 2 * mm(CellPaddingMm); };
    for (int c = 0; c < table.columns.size(); ++c) {
        widest[c] = widestNumbers(section, table, c);
        if (widest[c].cell.isEmpty() && widest[c].sum.isEmpty()) {
            spare[c] = widths[c] / 2; // its text wraps onto more lines
            continue;
        }
        const double size = sizeToFit(widest[c], room(c), SmallestNumberPointSize);
        const double needed = numbersWidth(widest[c], size);
        short_[c] = std::max(0.0, needed - room(c));
        spare[c] = std::max(0.0, room(c) - needed);
        if (size < m_document.fontPointSize)
            sizes[c] = size;
    }
    if (std::all_of(short_.begin(), short_.end(), [](double w) { return w == 0; }))
        return;
    widen(widths, short_, spare);
    for (size_t c = 0; c < widths.size(); ++c) {
        if (short_[c] > 0)
            sizes[c] = sizeToFit(widest[c], room(int(c)), TinyPointSize);
    }
}

ReportRenderer::Layout::WidestNumbers
ReportRenderer::Layout::widestNumbers(int section, const ReportTable &table, int column) const
{
    WidestNumbers widest;
    double cellWidth = -1;
    for (int r = 0; r < table.rows.size(); ++r) {
        const QVariant value = table.rows[r].cells.value(column);
        if (!isUnbroken(table.columns[column], value))
            continue;
        QString text = cellText(table.columns[column], value, r + 1);
        if (const double w = width(m_font, text); w > cellWidth) {
            cellWidth = w;
            widest.cell = std::move(text);
        }
    }
    if (!table.columns[column].summed)
        return widest;
    double sumWidth = -1;
    for (const SumLine &line : m_sumLines[section]) {
        QString text = sumText(line.sums[size_t(column)]);
        if (const double w = width(m_bold, text); w > sumWidth) {
            sumWidth = w;
            widest.sum = std::move(text);
        }
    }
    return widest;
}

double ReportRenderer::Layout::numbersWidth(const WidestNumbers &widest, double pointSize) const
{
    return std::max(width(sized(m_font, pointSize), widest.cell),
                    width(sized(m_bold, pointSize), widest.sum));
}

double ReportRenderer::Layout::sizeToFit(const WidestNumbers &widest, double room,
                                         double smallest) const
{
    const double full = m_document.fontPointSize;
    const double fullWidth = numbersWidth(widest, full);
    if (fullWidth <= room)
        return full;
    // Widths grow about in step with the size; hinting may want a step or two less.
    double size = std::floor(full * room / fullWidth / NumberSizeStep) * NumberSizeStep;
    size = std::max(smallest, std::min(size, full - NumberSizeStep));
    while (size - NumberSizeStep >= smallest && numbersWidth(widest, size) > room)
        size -= NumberSizeStep;
    return size;
}

void ReportRenderer::Layout::widen(std::vector<double> &widths, const std::vector<double> &short_,
                                   const std::vector<double> &spare) const
{
    const double needed = std::accumulate(short_.begin(), short_.end(), 0.0);
    const double spared = std::accumulate(spare.begin(), spare.end(), 0.0);
    const double moved = std::min(needed, spared);
    if (moved <= 0)
        return;
    for (size_t c = 0; c < widths.size(); ++c)
        widths[c] += short_[c] * moved / needed - spare[c] * moved / spared;
}

const QFont &ReportRenderer::Layout::sized(const QFont &font, double pointSize) const
{
    if (font.pointSizeF() == pointSize)
        return font;
    QFont wanted = font;
    wanted.setPointSizeF(pointSize);
    for (const QFont &made : m_sizedFonts) {
        if (made == wanted)
            return made;
    }
    return m_sizedFonts.emplace_back(wanted);
}

const QFont &ReportRenderer::Layout::cellFont(const QFont &font, int section, int column) const
{
    const double size = m_numberSizes[size_t(section)][size_t(column)];
    return size > 0 ? sized(font, size) : font;
}

// ---- placing ----

void ReportRenderer::Layout::place()
{
    startPage();
    for (int i = 0; i < m_document.sections.size(); ++i) {
        const ReportSection &section = m_document.sections[i];
        if (const auto *table = std::get_if<ReportTable>(&section)) {
            placeTable(i, *table);
        } else if (const auto *fields = std::get_if<ReportFields>(&section)) {
            placeFields(i, *fields);
        } else if (const auto *text = std::get_if<ReportText>(&section)) {
            add({BlockKind::Text, i, -1, 0,
                 textHeight(text->bold ? m_bold : m_font, text->text, m_body.width()) +
                     mm(PaddingMm)});
        } else {
            add({BlockKind::Picture, i, -1, 0, mm(std::get<ReportPicture>(section).heightMm)});
        }
    }
    add({BlockKind::Summary, -1, -1, 0, summaryHeight()});
}

void ReportRenderer::Layout::startPage()
{
    m_pages.emplace_back();
    m_y = 0;
    auto put = [this](BlockKind kind, double height) {
        m_pages.back().push_back({kind, -1, -1, m_y, height});
        m_y += height;
    };
    if (m_pages.size() == 1)
        put(BlockKind::TitleBand, titleBandHeight());
    put(BlockKind::PageHeader, pageHeaderHeight(m_pages.size() > 1));
}

namespace {

// A block the page is printed for; headings and group lines alone are not.
bool isContent(BlockKind kind)
{
    switch (kind) {
    case BlockKind::TitleBand:
    case BlockKind::PageHeader:
    case BlockKind::Headings:
    case BlockKind::GroupHeader:
        return false;
    default:
        return true;
    }
}

bool hasContentBefore(const std::vector<Block> &page, size_t end)
{
    return std::any_of(page.begin(), page.begin() + qsizetype(end),
                       [](const Block &block) { return isContent(block.kind); });
}

} // namespace

void ReportRenderer::Layout::add(Block block)
{
    std::vector<Block> &page = m_pages.back();
    if (m_y + block.height > m_body.height() && hasContentBefore(page, page.size())) {
        const auto carried = page.end() - qsizetype(carriedWith(block));
        std::vector<Block> moved(carried, page.end());
        page.erase(carried, page.end());
        startPage();
        continueTable(moved.empty() ? block : moved.front());
        for (const Block &kept : moved)
            put(kept);
    }
    put(block);
}

void ReportRenderer::Layout::put(Block block)
{
    block.top = m_y;
    m_y += block.height;
    m_pages.back().push_back(block);
}

// A row takes its table's headings and its group's heading line when they would stand last on
// the page; a line of sums or of text takes at least the row before it, and with them the date
// and signatures take the amounts they approve and everything printed between them (a total,
// the amount in words).
// Nothing goes over that would leave the page without content.
size_t ReportRenderer::Layout::carriedWith(const Block &block) const
{
    const std::vector<Block> &page = m_pages.back();
    size_t from = page.size();
    const auto before = [&] { return page[from - 1].kind; };
    const auto takeHeadings = [&] {
        while (from > 0 && (before() == BlockKind::Headings || before() == BlockKind::GroupHeader))
            --from;
    };
    if (block.kind == BlockKind::Row) {
        takeHeadings();
    } else if (block.kind == BlockKind::SumLine || block.kind == BlockKind::Text ||
               block.kind == BlockKind::Summary) {
        for (; from > 0 && before() != BlockKind::Row && before() != BlockKind::FieldLine; --from) {
            if (before() == BlockKind::TitleBand || before() == BlockKind::PageHeader ||
                before() == BlockKind::Summary)
                return 0;
        }
        if (from == 0)
            return 0;
        --from; // the row or field line itself
        takeHeadings();
    }
    return hasContentBefore(page, from) ? page.size() - from : 0;
}

void ReportRenderer::Layout::continueTable(const Block &first)
{
    if (first.section < 0 || first.kind == BlockKind::Headings)
        return;
    const auto *table = std::get_if<ReportTable>(&m_document.sections[first.section]);
    if (!table)
        return;
    put({BlockKind::Headings, first.section, -1, 0, headingsHeight(first.section)});
    const bool groupGoesOn = first.kind == BlockKind::Row && first.index > 0 &&
                             table->rows[first.index - 1].group == table->rows[first.index].group;
    if (groupGoesOn && table->grouping && !table->grouping->headerText.isEmpty())
        put({BlockKind::GroupHeader, first.section, first.index, 0, bandHeight()});
}

void ReportRenderer::Layout::placeTable(int section, const ReportTable &table)
{
    add({BlockKind::Headings, section, -1, 0, headingsHeight(section)});
    const std::vector<SumLine> &sums = m_sumLines[section];
    size_t nextSum = 0;
    for (int r = 0; r < table.rows.size(); ++r) {
        const ReportRow &row = table.rows[r];
        const bool groupStarts = r == 0 || row.group != table.rows[r - 1].group;
        if (table.grouping && groupStarts && !table.grouping->headerText.isEmpty())
            add({BlockKind::GroupHeader, section, r, 0, bandHeight()});
        add({BlockKind::Row, section, r, 0, rowHeight(section, r)});
        for (; nextSum < sums.size() && sums[nextSum].afterRow == r; ++nextSum)
            placeSumLine(section, int(nextSum));
    }
    for (; nextSum < sums.size(); ++nextSum)
        placeSumLine(section, int(nextSum));
}

void ReportRenderer::Layout::placeSumLine(int section, int index)
{
    add({BlockKind::SumLine, section, index, 0, bandHeight()});
}

void ReportRenderer::Layout::placeFields(int section, const ReportFields &fields)
{
    if (!fields.caption.isEmpty())
        add({BlockKind::FieldLine, section, -1, 0, bandHeight()});
    const int perLine = std::max(1, fields.perLine);
    const int lines = int((fields.fields.size() + perLine - 1) / perLine);
    for (int line = 0; line < lines; ++line)
        add({BlockKind::FieldLine, section, line, 0, lineHeight(m_font) + 2 * mm(PaddingMm)});
}

double ReportRenderer::Layout::titleBandHeight() const
{
    const double lines = m_document.organisationLines.size() * lineHeight(m_bold);
    const double logo = m_document.logo.isNull() ? 0 : mm(LogoHeightMm);
    const double content = std::max(lines, logo);
    return content > 0 ? content + mm(BandGapMm) : 0;
}

double ReportRenderer::Layout::pageHeaderHeight(bool continued) const
{
    const qsizetype lines =
        m_document.subtitles.size() + (continued ? m_document.continuedSubtitles.size() : 0);
    return lineHeight(m_titleFont) + lines * lineHeight(m_bold) + mm(BandGapMm);
}

double ReportRenderer::Layout::headingsHeight(int section) const
{
    const auto &table = std::get<ReportTable>(m_document.sections[section]);
    const auto &widths = m_columnWidths[section];
    double height = lineHeight(m_bold);
    for (int c = 0; c < table.columns.size(); ++c)
        height = std::max(height, textHeight(m_bold, table.columns[c].heading,
                                             widths[c] - 2 * mm(CellPaddingMm)));
    return height + 2 * mm(PaddingMm);
}

double ReportRenderer::Layout::rowHeight(int section, int row) const
{
    const auto &table = std::get<ReportTable>(m_document.sections[section]);
    const auto &cells = table.rows[row].cells;
    const auto &widths = m_columnWidths[section];
    double height = lineHeight(m_font);
    for (int c = 0; c < table.columns.size(); ++c) {
        const QString text = cellText(table.columns[c], cells.value(c), row + 1);
        height = std::max(height, textHeight(cellFont(m_font, section, c), text,
                                             widths[c] - 2 * mm(CellPaddingMm)));
    }
    return height + 2 * mm(PaddingMm);
}

double ReportRenderer::Layout::summaryHeight() const
{
    double height = mm(BandGapMm) + lineHeight(m_font);
    qsizetype signatureLines = 0;
    for (const SignatureBlock &block : m_document.signatures)
        signatureLines = std::max(signatureLines, block.lines.size());
    const qsizetype rows = signatureRows(m_document);
    if (signatureLines > 0)
        height += rows * (mm(SignatureGapMm) + signatureLines * lineHeight(m_bold));
    return height;
}

// ---- painting ----

void ReportRenderer::Layout::paint(QPainter &painter, int first, int end,
                                   const std::function<void(int page)> &startPage)
{
    for (int page = first; page < end; ++page) {
        startPage(page);
        m_page = page + 1;
        for (const Block &block : m_pages[size_t(page)])
            paintBlock(painter, block, page + 1);
        m_ink.paint(painter, QPen(Qt::black, mm(LineWidthMm)));
    }
}

void ReportRenderer::Layout::paintBlock(QPainter &painter, const Block &block, int pageNumber)
{
    writeIn(m_font);
    switch (block.kind) {
    case BlockKind::TitleBand:
        return paintTitleBand(painter, block);
    case BlockKind::PageHeader:
        return paintPageHeader(block, pageNumber);
    case BlockKind::Headings:
        return paintHeadings(block);
    case BlockKind::Row:
        return paintRow(block);
    case BlockKind::GroupHeader:
        return paintGroupHeader(block);
    case BlockKind::SumLine:
        return paintSumLine(block);
    case BlockKind::FieldLine:
        return paintFieldLine(block);
    case BlockKind::Text:
        return paintText(block);
    case BlockKind::Picture:
        return paintPicture(painter, block);
    case BlockKind::Summary:
        return paintSummary(block);
    }
}

void ReportRenderer::Layout::drawText(const QRectF &rect, const QString &text,
                                      Qt::Alignment alignment, Qt::LayoutDirection direction,
                                      bool wrap, const QRectF &cell)
{
    // Glyphs, not text: a device that lays text out again (the preview records its pages as
    // pictures, which replay each run left to right) would mirror a right-to-left run's
    // parentheses and colons.
    const ShapedText &shaped = m_texts.of(*m_textFont, text, direction, wrap ? rect.width() : 0);
    // Lines measured to fit are never clipped; only a text too wide for its rect is.
    const bool overflows = shaped.width > rect.width();
    const double top = rect.top() + (rect.height() - shaped.height) / 2;
    DrawnText *traced = nullptr;
    if (m_trace)
        traced = &m_trace->emplace_back(
            DrawnText{m_page, text, cell.isNull() ? rect : cell, int(shaped.lines.size()), {}});
    for (const ShapedText::Line &line : shaped.lines) {
        const QPointF origin(alignedLeft(rect, line.width, alignment), top);
        for (const QGlyphRun &run : line.runs) {
            if (overflows)
                m_ink.clippedGlyphs(origin, run, rect);
            else
                m_ink.glyphs(origin, run);
            if (traced)
                traceGlyphs(*traced, origin, run);
        }
    }
}

void ReportRenderer::Layout::drawCell(const QRectF &rect, const QString &text,
                                      Qt::Alignment alignment)
{
    m_ink.outline(rect);
    const QRectF inner =
        rect.adjusted(mm(CellPaddingMm), mm(PaddingMm), -mm(CellPaddingMm), -mm(PaddingMm));
    // A cell one line high was measured to fit; only taller ones may need to wrap.
    const bool tall = inner.height() > lineHeight(*m_textFont) * 1.5;
    const bool wrap =
        tall && (text.contains(QLatin1Char('\n')) || width(*m_textFont, text) > inner.width());
    drawText(inner, text, alignment, Qt::RightToLeft, wrap, rect);
}

double ReportRenderer::Layout::labelledWidth(const QFont &font, const QString &caption,
                                             const QString &value) const
{
    return width(font, caption, Qt::LeftToRight) + width(font, value, Qt::LeftToRight) +
           2 * width(font, QStringLiteral(" ")) + 2;
}

double ReportRenderer::Layout::drawLabelled(double right, double top, double height,
                                            const QString &caption, const QString &value,
                                            const QRectF &slot)
{
    const QFont &font = *m_textFont;
    const double gap = width(font, QStringLiteral(" "));
    const double captionWidth = width(font, caption, Qt::LeftToRight) + 1;
    const double valueWidth = width(font, value, Qt::LeftToRight) + 1;
    const QRectF captionRect(right - gap - captionWidth, top, captionWidth, height);
    const QRectF valueRect(captionRect.left() - gap - valueWidth, top, valueWidth, height);
    // The caption is laid as written (colon to the left), the value reads left to right.
    drawText(captionRect, caption, Qt::AlignRight, Qt::LeftToRight, false, slot);
    drawText(valueRect, value, Qt::AlignRight, Qt::LeftToRight, false, slot);
    return valueRect.left();
}

void ReportRenderer::Layout::paintTitleBand(QPainter &painter, const Block &block)
{
    if (!m_document.logo.isNull()) {
        const QSizeF logo =
            QSizeF(m_document.logo.size())
                .scaled(QSizeF(mm(LogoHeightMm) * 2, mm(LogoHeightMm)), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(m_body.width() - logo.width(), block.top), logo),
                          m_document.logo);
    }
    writeIn(m_bold);
    const double line = lineHeight(m_bold);
    double top = block.top;
    for (const QString &text : m_document.organisationLines) {
        drawText(QRectF(0, top, m_body.width(), line), text, Qt::AlignHCenter, Qt::RightToLeft);
        top += line;
    }
}

void ReportRenderer::Layout::paintPageHeader(const Block &block, int pageNumber)
{
    const double titleLine = lineHeight(m_titleFont);
    writeIn(m_titleFont);
    drawText(QRectF(0, block.top, m_body.width(), titleLine), m_document.title, Qt::AlignHCenter,
             Qt::RightToLeft);
    // Page number at the left end of the title line: "n : صفحه", then "m : از" to its left.
    writeIn(m_font);
    const QString pages = data::displayDigits(QString::number(pageCount()));
    double right = labelledWidth(m_font, pageCaption(), pages);
    if (m_document.showPageCount)
        right += labelledWidth(m_font, pageCountCaption(), pages);
    const double left = drawLabelled(right, block.top, titleLine, pageCaption(),
                                     data::displayDigits(QString::number(pageNumber)));
    if (m_document.showPageCount)
        drawLabelled(left, block.top, titleLine, pageCountCaption(), pages);
    writeIn(m_bold);
    const double line = lineHeight(m_bold);
    double top = block.top + titleLine;
    const QStringList lines = pageNumber > 1 ? m_document.subtitles + m_document.continuedSubtitles
                                             : m_document.subtitles;
    for (const QString &text : lines) {
        drawText(QRectF(0, top, m_body.width(), line), text, Qt::AlignHCenter, Qt::RightToLeft);
        top += line;
    }
}

void ReportRenderer::Layout::paintHeadings(const Block &block)
{
    const auto &table = std::get<ReportTable>(m_document.sections[block.section]);
    const auto rects = cellRects(block.section, block.top, block.height);
    writeIn(m_bold);
    for (int c = 0; c < table.columns.size(); ++c) {
        m_ink.shade(rects[c]);
        drawCell(rects[c], table.columns[c].heading, Qt::AlignHCenter);
    }
}

void ReportRenderer::Layout::paintRow(const Block &block)
{
    const auto &table = std::get<ReportTable>(m_document.sections[block.section]);
    const auto &cells = table.rows[block.index].cells;
    const auto rects = cellRects(block.section, block.top, block.height);
    for (int c = 0; c < table.columns.size(); ++c) {
        const ReportColumn &column = table.columns[c];
        writeIn(cellFont(m_font, block.section, c));
        drawCell(rects[c], cellText(column, cells.value(c), block.index + 1), column.alignment);
    }
}

void ReportRenderer::Layout::paintGroupHeader(const Block &block)
{
    const auto &table = std::get<ReportTable>(m_document.sections[block.section]);
    writeIn(m_bold);
    drawCell(QRectF(0, block.top, m_body.width(), block.height),
             groupLine(table.grouping->headerText, table.rows[block.index].group), Qt::AlignRight);
}

void ReportRenderer::Layout::paintSumLine(const Block &block)
{
    const auto &table = std::get<ReportTable>(m_document.sections[block.section]);
    const SumLine &line = m_sumLines[block.section][block.index];
    const auto rects = cellRects(block.section, block.top, block.height);
    writeIn(m_bold);
    // The label spans the columns before the first summed one.
    int c = 0;
    QRectF label;
    for (; c < table.columns.size() && !table.columns[c].summed; ++c)
        label = label.isNull() ? rects[c] : label.united(rects[c]);
    if (!label.isNull())
        drawCell(label, line.label, Qt::AlignRight);
    for (; c < table.columns.size(); ++c) {
        const ReportColumn &column = table.columns[c];
        writeIn(cellFont(m_bold, block.section, c));
        drawCell(rects[c], column.summed ? sumText(line.sums[c]) : QString(), column.alignment);
    }
}

void ReportRenderer::Layout::paintFieldLine(const Block &block)
{
    const auto &fields = std::get<ReportFields>(m_document.sections[block.section]);
    if (block.index < 0) {
        writeIn(m_bold);
        drawText(QRectF(0, block.top, m_body.width(), block.height), fields.caption,
                 Qt::AlignHCenter, Qt::RightToLeft);
        return;
    }
    const int perLine = std::max(1, fields.perLine);
    const double width = m_body.width() / perLine;
    for (int i = 0; i < perLine; ++i) {
        const qsizetype n = qsizetype(block.index) * perLine + i;
        if (n >= fields.fields.size())
            break;
        const ReportFields::Field &field = fields.fields[n];
        // A pair too wide for its share of the line is set smaller, never over its neighbour.
        double size = m_document.fontPointSize;
        while (size > TinyPointSize &&
               labelledWidth(sized(m_font, size), field.label, field.value) > width)
            size -= NumberSizeStep;
        writeIn(sized(m_font, size));
        const double right = m_body.width() - i * width;
        drawLabelled(right, block.top, block.height, field.label, field.value,
                     QRectF(right - width, block.top, width, block.height));
    }
}

void ReportRenderer::Layout::paintText(const Block &block)
{
    const auto &text = std::get<ReportText>(m_document.sections[block.section]);
    writeIn(text.bold ? m_bold : m_font);
    drawText(QRectF(0, block.top, m_body.width(), block.height), text.text, text.alignment,
             Qt::RightToLeft, true);
}

void ReportRenderer::Layout::paintPicture(QPainter &painter, const Block &block)
{
    const auto &picture = std::get<ReportPicture>(m_document.sections[block.section]);
    if (picture.image.isNull())
        return;
    const QSizeF size = QSizeF(picture.image.size())
                            .scaled(QSizeF(m_body.width(), block.height), Qt::KeepAspectRatio);
    double left = (m_body.width() - size.width()) / 2;
    if (picture.alignment & Qt::AlignRight)
        left = m_body.width() - size.width();
    else if (picture.alignment & Qt::AlignLeft)
        left = 0;
    painter.drawImage(QRectF(QPointF(left, block.top), size), picture.image);
}

void ReportRenderer::Layout::paintSummary(const Block &block)
{
    const double line = lineHeight(m_font);
    double top = block.top + mm(BandGapMm);
    drawLabelled(m_body.width(), top, line, dateCaption(), m_document.date);
    top += line + mm(SignatureGapMm);
    // Signature blocks share the width of their line, the first at the right.
    const qsizetype perLine = signaturesPerLine(m_document);
    qsizetype blockLines = 0;
    for (const SignatureBlock &block : m_document.signatures)
        blockLines = std::max(blockLines, block.lines.size());
    writeIn(m_bold);
    const double boldLine = lineHeight(m_bold);
    const double width = m_body.width() / perLine;
    for (qsizetype i = 0; i < m_document.signatures.size(); ++i) {
        const double left = m_body.width() - (i % perLine + 1) * width;
        double y = top + (i / perLine) * (blockLines * boldLine + mm(SignatureGapMm));
        for (const QString &text : m_document.signatures[i].lines) {
            drawText(QRectF(left, y, width, boldLine), text, Qt::AlignHCenter, Qt::RightToLeft);
            y += boldLine;
        }
    }
}

// ---- sheets ----

// Puts a stream's pages on the file's sheets: each on its own, or two one above the other on a
// sheet twice as high, a dashed cut line between them.
class ReportRenderer::SheetFeeder {
public:
    SheetFeeder(QPdfWriter &writer, Sheets sheets, const PageSetup &first)
        : m_writer(writer), m_sheets(sheets)
    {
        const QSizeF page = first.sizeMm();
        m_writer.setPageLayout(
            sheets == Sheets::PageEach
                ? first.pageLayout()
                : PageSetup::custom(page.width(), 2 * page.height()).withMargins(0).pageLayout());
    }

    // Readies the writer and the painter for the next page, set up as `page`.
    void startPage(QPainter &painter, const PageSetup &page)
    {
        if (m_sheets == Sheets::PageEach) {
            if (m_pages++ > 0) {
                m_writer.setPageLayout(page.pageLayout());
                m_writer.newPage();
            }
            return;
        }
        const bool lower = m_pages++ % 2 == 1;
        if (m_pages > 1 && !lower)
            m_writer.newPage();
        const double dotsPerMm = m_writer.resolution() / MmPerInch;
        const double top = lower ? page.sizeMm().height() : 0;
        painter.resetTransform();
        if (lower) {
            painter.setPen(QPen(Qt::gray, LineWidthMm * dotsPerMm, Qt::DashLine));
            painter.drawLine(QPointF(0, top * dotsPerMm),
                             QPointF(page.sizeMm().width() * dotsPerMm, top * dotsPerMm));
        }
        painter.translate(page.marginsMm().left() * dotsPerMm,
                          (top + page.marginsMm().top()) * dotsPerMm);
    }

    int sheets() const { return m_sheets == Sheets::PageEach ? m_pages : (m_pages + 1) / 2; }

private:
    QPdfWriter &m_writer;
    const Sheets m_sheets;
    int m_pages = 0;
};

// ---- parts painted on every core ----

// Cuts a stream's pages into parts, paints each into a PDF of its own on a thread of its own and
// hands them to the joiner in order. Parts grow from a few dozen pages, so that a short report
// still uses every core, to a few hundred, so that a long stream repeats its fonts in few files.
// A part ends at the end of a sheet, so the sheets come out as one painter would fill them.
class ReportRenderer::PdfParts {
public:
    PdfParts(PdfJoiner &joiner, Sheets sheets, QString title, int threads)
        : m_joiner(joiner), m_sheets(sheets), m_title(std::move(title)),
          m_threads(size_t(threads > 0 ? threads : std::max(1, QThread::idealThreadCount())))
    {
    }

    void add(std::shared_ptr<const Layout> layout)
    {
        for (int first = 0; first < layout->pageCount();) {
            const int end = std::min(layout->pageCount(), first + m_partPages - m_part.pages);
            m_part.runs.push_back({layout, first, end});
            m_part.pages += end - first;
            first = end;
            if (m_part.pages == m_partPages) {
                startPainting();
                m_partPages = std::min(2 * m_partPages, LastPartPages);
            }
        }
    }

    // Paints what is left and joins every part; returns the number of sheets.
    int finish()
    {
        if (!m_part.runs.empty())
            startPainting();
        while (!m_painting.empty())
            joinOldest();
        return m_written;
    }

private:
    static constexpr int FirstPartPages = 64; // even, like every part: two pages make a sheet
    static constexpr int LastPartPages = 512;

    // Pages `first` up to `end` of a placed report.
    struct PageRun {
        std::shared_ptr<const Layout> layout;
        int first;
        int end;
    };
    struct Part {
        std::vector<PageRun> runs;
        int pages = 0;
    };
    struct Painted {
        QByteArray pdf;
        int sheets;
    };

    void startPainting()
    {
        if (m_painting.size() >= m_threads)
            joinOldest();
        m_painting.push_back(std::async(
            std::launch::async, [this, part = std::exchange(m_part, {})] { return paint(part); }));
    }

    void joinOldest()
    {
        const Painted painted = m_painting.front().get();
        m_painting.pop_front();
        m_joiner.append(painted.pdf);
        m_written += painted.sheets;
    }

    Painted paint(const Part &part) const
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        int sheets = 0;
        {
            QPdfWriter writer(&buffer);
            writer.setResolution(PdfResolution);
            writer.setTitle(m_title);
            writer.setCreator(QStringLiteral("pension-office"));
            SheetFeeder feeder(writer, m_sheets, part.runs.front().layout->page());
            QPainter painter;
            if (!painter.begin(&writer))
                throw Error(QStringLiteral("چاپ گزارش آغاز نشد"));
            TextShapes texts(writer);
            for (const PageRun &run : part.runs) {
                Layout layout(*run.layout, writer, texts);
                layout.paint(painter, run.first, run.end,
                             [&](int) { feeder.startPage(painter, layout.page()); });
            }
            painter.end();
            sheets = feeder.sheets();
        }
        return {buffer.data(), sheets};
    }

    PdfJoiner &m_joiner;
    const Sheets m_sheets;
    const QString m_title;
    const size_t m_threads;
    Part m_part; // being filled
    int m_partPages = FirstPartPages;
    std::deque<std::future<Painted>> m_painting; // oldest first; waited for when destroyed
    int m_written = 0;                           // sheets
};

// ---- the renderer ----

ReportRenderer::ReportRenderer(const ReportDocument &document) : m_document(document) {}

ReportRenderer::~ReportRenderer() = default;

int ReportRenderer::render(QPagedPaintDevice &device)
{
    return render(device, nullptr);
}

std::vector<ReportRenderer::DrawnText> ReportRenderer::renderTraced(QPagedPaintDevice &device)
{
    std::vector<DrawnText> trace;
    render(device, &trace);
    return trace;
}

int ReportRenderer::render(QPagedPaintDevice &device, std::vector<DrawnText> *trace)
{
    device.setPageLayout(m_document.page.pageLayout());
    TextShapes texts(device);
    Layout layout(m_document, device, texts);
    layout.place();
    layout.traceInto(trace);
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(QStringLiteral("چاپ گزارش آغاز نشد"));
    layout.paint(painter, 0, layout.pageCount(), [&device](int page) {
        if (page > 0)
            device.newPage();
    });
    painter.end();
    return layout.pageCount();
}

int ReportRenderer::writePdf(const QString &path)
{
    bool given = false;
    return writePdf(path, [&]() -> std::optional<ReportDocument> {
        if (given)
            return std::nullopt;
        given = true;
        return m_document;
    });
}

int ReportRenderer::writePdf(const QString &path, const NextReport &next, Sheets sheets,
                             int threads)
{
    std::optional<ReportDocument> document = next();
    if (!document)
        throw Error(QStringLiteral("گزارشی برای چاپ نیست"));
    keepPageBuffersForReuse();
    data::SafeFileWriter file(path);
    PdfJoiner joiner(file.device());
    PdfParts parts(joiner, sheets, document->title, threads);
    // Laid out here, to cut the stream into parts at any page; painted there.
    QBuffer unused;
    QPdfWriter measure(&unused);
    measure.setResolution(PdfResolution);
    TextShapes texts(measure);
    for (; document; document = next()) {
        auto layout = std::make_shared<Layout>(*document, measure, texts);
        layout->place();
        parts.add(std::move(layout));
    }
    const int written = parts.finish();
    joiner.finish();
    file.commit();
    return written;
}

} // namespace pension::reports
