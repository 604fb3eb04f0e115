/*
 * Builds an Excel 97–2003 workbook file in memory. Each sheet's cells become BIFF8 records, the
 * workbook's global records (fonts, formats, XF styles, sheet list, shared strings) go before
 * them, and the whole stream is wrapped in an OLE compound file. bytes() encodes the sheets before
 * the global records because encoding a sheet is what fills the shared string table, which the
 * global records then carry. Each sheet's BOUNDSHEET offset is written as 0 and filled in once the
 * global records' length is known. XlsTableSheets sits on top, spreading a table's lines over as
 * many sheets as needed, each opened with the same heading rows.
 */
#include "reports/xls_workbook.h"

#include "data/error.h"

#include <QHash>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace pension::reports {

namespace {

// BIFF8 record types.
enum Record : quint16 {
    Bof = 0x0809,
    Eof = 0x000A,
    Codepage = 0x0042,
    Window1 = 0x003D,
    Font = 0x0031,
    Format = 0x041E,
    Xf = 0x00E0,
    Style = 0x0293,
    BoundSheet = 0x0085,
    Sst = 0x00FC,
    Continue = 0x003C,
    Footer = 0x0015,
    ColInfo = 0x007D,
    Dimensions = 0x0200,
    Row = 0x0208,
    LabelSst = 0x00FD,
    Number = 0x0203,
    Window2 = 0x023E,
};

// The largest data part one record may carry; longer content goes on in CONTINUE records, as
// SharedStrings::write does.
constexpr int kMaxRecordData = 8224;
constexpr int kStyleXfs = 16;      // 15 style records and the default cell record come first
// Number formats written here are numbered from 164 upward, in the order of Styles::formats.
constexpr int kFirstCustomFormat = 164;
// XF 15, the last of the first kStyleXfs records: every plain cell and every COLINFO uses it.
constexpr quint16 kDefaultCellXf = 15;

// Little-endian bytes.
class Bytes {
public:
    Bytes &u8(quint8 v) { m_data.append(char(v)); return *this; }
    Bytes &u16(quint16 v) { return raw(&v, 2); }
    Bytes &u32(quint32 v) { return raw(&v, 4); }
    // The double's bits are copied into an integer so the same little-endian conversion applies to
    // them.
    Bytes &f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        return raw(&bits, 8);
    }
    // Writes the UTF-16 code units as stored, so a character outside the basic plane takes two
    // units and counts twice in the lengths written below.
    Bytes &utf16(const QString &text)
    {
        for (const QChar c : text)
            u16(c.unicode());
        return *this;
    }
    // A string with a 16-bit length and its characters in UTF-16.
    Bytes &unicodeString(const QString &text) { return u16(quint16(text.size())).u8(1).utf16(text); }
    // A string with an 8-bit length.
    Bytes &shortUnicodeString(const QString &text) { return u8(quint8(text.size())).u8(1).utf16(text); }
    Bytes &zeros(int count) { m_data.append(count, '\0'); return *this; }
    const QByteArray &data() const { return m_data; }

private:
    template <typename T>
    Bytes &raw(T *value, int size)
    {
        // Converted before appending, so the bytes come out little-endian on any host; `size` is
        // always the size of T at the callers here.
        const T little = qToLittleEndian(*value);
        m_data.append(reinterpret_cast<const char *>(&little), size);
        return *this;
    }
    QByteArray m_data;
};

class RecordWriter {
public:
    // Each record is a 4-byte header (type, then data length) followed by the data; the caller
    // keeps the data within kMaxRecordData.
    void add(quint16 type, const QByteArray &data)
    {
        Bytes header;
        header.u16(type).u16(quint16(data.size()));
        m_stream += header.data() + data;
    }
    void add(quint16 type, const Bytes &data) { add(type, data.data()); }
    QByteArray &stream() { return m_stream; }

private:
    QByteArray m_stream;
};

// The shared strings: each distinct text once; cells refer to it by index. A record holds at most
// 8,224 bytes, so the list goes on in CONTINUE records; a string split there repeats its option
// byte, and no character is split.
class SharedStrings {
public:
    // Counts every reference, repeats included, for the SST header's total. Only a text not seen
    // before gets a new index, the next in order, so the first distinct text is 0.
    quint32 indexOf(const QString &text)
    {
        ++m_references;
        const auto found = m_index.constFind(text);
        if (found != m_index.cend())
            return *found;
        const quint32 index = quint32(m_texts.size());
        m_index.insert(text, index);
        m_texts << text;
        return index;
    }

    // Starts the SST record with the total reference count and the distinct count. It then appends
    // each string as a 3-byte header (UTF-16 length and option byte 1, uncompressed) followed by
    // its characters, two bytes each. flush() sends the bytes gathered so far and turns every
    // later record into a CONTINUE.
    void write(RecordWriter &writer) const
    {
        Bytes head;
        head.u32(m_references).u32(quint32(m_texts.size()));
        QByteArray record = head.data();
        quint16 type = Sst;
        const auto flush = [&] {
            writer.add(type, record);
            record.clear();
            type = Continue;
        };
        for (const QString &text : m_texts) {
            if (record.size() + 3 + 2 > kMaxRecordData) // the header and one character together
                flush();
            Bytes header;
            header.u16(quint16(text.size())).u8(1);
            record += header.data();
            for (qsizetype i = 0; i < text.size(); ++i) {
                // A character that would pass the limit starts a CONTINUE record, which opens with
                // the option byte again. E.g. with 8,223 bytes gathered, the next character goes
                // after that byte in the new record.
                if (record.size() + 2 > kMaxRecordData) {
                    flush();
                    record.append(char(1));
                }
                Bytes character;
                character.u16(text.at(i).unicode());
                record += character.data();
            }
        }
        // The last record is always written, even when it holds only the SST head of an empty
        // list.
        flush();
    }

private:
    QHash<QString, quint32> m_index;
    QStringList m_texts;
    quint32 m_references = 0;
};

// The XF and format tables that stylesOf builds and globalRecords writes; their order fixes the
// indices the cells refer to.
struct Styles {
    QList<XlsWorkbook::CellStyle> cells; // XF kStyleXfs + i
    QStringList formats;                 // format kFirstCustomFormat + j

    // A plain style (not bold, no format) uses the default cell XF. Any other must be in `cells`,
    // so the Styles must come from stylesOf over the same sheets. E.g. the second distinct style
    // found gets XF 17.
    quint16 xfOf(const XlsWorkbook::CellStyle &style) const
    {
        if (!style.bold && style.numberFormat.isEmpty())
            return kDefaultCellXf;
        return quint16(kStyleXfs + cells.indexOf(style));
    }
};

// One XF record's data: font index, format index, then the type and parent field; the remaining
// bytes are the same for every XF written here.
Bytes xf(quint16 font, quint16 format, bool styleRecord)
{
    Bytes data;
    data.u16(font).u16(format);
    // A style record is its own parent (0xFFF); a cell record's parent is the Normal style.
    data.u16(styleRecord ? 0xFFF5 : 0x0001);
    data.u8(0x20).u8(0).u8(0);
    // Which attributes a cell record sets apart from its style.
    data.u8(styleRecord ? 0xF4 : 0xF8);
    data.u32(0).u32(0).u16(0x20C0);
    return data;
}

// Every distinct style of the cells, and the number formats they use.
Styles stylesOf(const std::deque<XlsWorkbook::Sheet> &sheets)
{
    // Styles and formats are listed in the order they first appear, sheet by sheet and cell by
    // cell in row-then-column order. Plain cells add nothing, since they take kDefaultCellXf; a
    // bold style with no format adds an XF but no format.
    Styles styles;
    for (const XlsWorkbook::Sheet &sheet : sheets) {
        for (const XlsWorkbook::Cell &cell : sheet.cells()) {
            const XlsWorkbook::CellStyle &style = cell.style;
            if ((style.bold || !style.numberFormat.isEmpty()) && !styles.cells.contains(style))
                styles.cells << style;
            if (!style.numberFormat.isEmpty() && !styles.formats.contains(style.numberFormat))
                styles.formats << style.numberFormat;
        }
    }
    return styles;
}

// The workbook's global records; `sheetOffsetPlaces` receives where each sheet's stream offset
// is to be written once the sheets' sizes are known.
QByteArray globalRecords(const std::deque<XlsWorkbook::Sheet> &sheets, const Styles &styles,
                         const SharedStrings &strings, QList<qsizetype> &sheetOffsetPlaces)
{
    RecordWriter writer;
    // The workbook-globals BOF; sheetRecords writes the same record with a different substream
    // type.
    writer.add(Bof, Bytes().u16(0x0600).u16(0x0005).u16(0x0DBB).u16(0x07CC).u32(0).u32(6));
    writer.add(Codepage, Bytes().u16(1200));
    writer.add(Window1, Bytes().u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0)
                            .u16(1).u16(600));
    // Fonts 0–3 and 5 (BIFF has no font 4): the regular and the bold face.
    for (int i = 0; i < 5; ++i) {
        // Only the fifth record is bold, and by the rule above it is font 5, the index the XF loop
        // below gives bold styles.
        const bool bold = i == 4;
        // The weight says bold; readers of the older formats look at the first option bit.
        writer.add(Font, Bytes().u16(200).u16(bold ? 1 : 0).u16(0x7FFF).u16(bold ? 700 : 400).u16(0)
                             .u8(0).u8(0).u8(0).u8(0).shortUnicodeString(QStringLiteral("Tahoma")));
    }
    // Format j gets number kFirstCustomFormat + j, its position in styles.formats, which the XF
    // loop below looks up again.
    for (int j = 0; j < styles.formats.size(); ++j)
        writer.add(Format, Bytes().u16(quint16(kFirstCustomFormat + j))
                               .unicodeString(styles.formats.at(j)));
    // XFs 0–14 are style records and XF 15 the default cell record, so the custom cell XFs start
    // at kStyleXfs in the order of styles.cells, as xfOf expects.
    for (int i = 0; i < kStyleXfs - 1; ++i)
        writer.add(Xf, xf(0, 0, true));
    writer.add(Xf, xf(0, 0, false));
    for (const XlsWorkbook::CellStyle &style : styles.cells) {
        const quint16 format =
            style.numberFormat.isEmpty()
                ? 0
                : quint16(kFirstCustomFormat + styles.formats.indexOf(style.numberFormat));
        writer.add(Xf, xf(style.bold ? 5 : 0, format, false));
    }
    writer.add(Style, Bytes().u16(0x8000).u8(0).u8(0xFF));
    for (const XlsWorkbook::Sheet &sheet : sheets) {
        // The offset is the record's first data field, 4 bytes past the current end (past the
        // record header). It is written as 0 here and overwritten in bytes().
        sheetOffsetPlaces << writer.stream().size() + 4;
        writer.add(BoundSheet, Bytes().u32(0).u8(0).u8(0).shortUnicodeString(sheet.name()));
    }
    // The shared strings must already be complete, which holds only once every sheet has been
    // encoded.
    strings.write(writer);
    writer.add(Eof, QByteArray());
    return writer.stream();
}

QByteArray sheetRecords(const XlsWorkbook::Sheet &sheet, bool first, const Styles &styles,
                        SharedStrings &strings)
{
    RecordWriter writer;
    // The worksheet BOF, differing from the globals BOF only in its substream type.
    writer.add(Bof, Bytes().u16(0x0600).u16(0x0010).u16(0x0DBB).u16(0x07CC).u32(0).u32(6));
    if (!sheet.footer().isEmpty())
        writer.add(Footer, Bytes().unicodeString(sheet.footer()));
    // A width is in 1/256 of a character, capped at 255 characters: 18 characters gives 4,608.
    // Each COLINFO covers one column and uses the default cell XF.
    for (auto width = sheet.columnWidths().cbegin(); width != sheet.columnWidths().cend(); ++width)
        writer.add(ColInfo, Bytes().u16(quint16(width.key())).u16(quint16(width.key()))
                                .u16(quint16(std::min(255, width.value()) * 256))
                                .u16(kDefaultCellXf).u16(0).u16(0));
    // The used range ends one past the largest row and column; a sheet without cells gives 0 and
    // 0.
    int lastRow = -1, lastColumn = -1;
    for (const XlsWorkbook::Cell &cell : sheet.cells()) {
        lastRow = std::max(lastRow, cell.row);
        lastColumn = std::max(lastColumn, cell.column);
    }
    writer.add(Dimensions, Bytes().u32(0).u32(quint32(lastRow + 1)).u16(0)
                               .u16(quint16(lastColumn + 1)).u16(0));
    // Each row's ROW record, then its cells.
    for (auto cell = sheet.cells().cbegin(); cell != sheet.cells().cend();) {
        // The map orders cells by row, then column, so one row's cells are consecutive. `end`
        // stops at the first cell of the next row, and the row spans from its first cell's column
        // to one past its last. E.g. cells at columns 1 and 4 of row 3 give a ROW record for
        // columns 1 to 5.
        const int row = cell->row;
        auto end = cell;
        int firstColumn = cell->column, pastColumn = cell->column + 1;
        for (; end != sheet.cells().cend() && end->row == row; ++end)
            pastColumn = end->column + 1;
        writer.add(Row, Bytes().u16(quint16(row)).u16(quint16(firstColumn)).u16(quint16(pastColumn))
                            .u16(0x00FF).u16(0).u16(0).u32(0x000F0100));
        for (; cell != end; ++cell) {
            Bytes data;
            // A text cell holds only its index into the shared strings, which indexOf assigns as
            // the cells are met here.
            data.u16(quint16(cell->row)).u16(quint16(cell->column)).u16(styles.xfOf(cell->style));
            if (const QString *text = std::get_if<QString>(&cell->value))
                writer.add(LabelSst, data.u32(strings.indexOf(*text)));
            else
                writer.add(Number, data.f64(std::get<double>(cell->value)));
        }
    }
    quint16 options = 0x0002 | 0x0004 | 0x0010 | 0x0020 | 0x0080; // grid, headings, zeros, outline
    if (sheet.isRightToLeft())
        options |= 0x0040;
    if (first)
        options |= 0x0200 | 0x0400; // selected and shown
    writer.add(Window2, Bytes().u16(options).u16(0).u16(0).u32(64).u16(0).u16(0).u32(0));
    writer.add(Eof, QByteArray());
    return writer.stream();
}

// An OLE compound file (version 3, 512-byte sectors) holding one stream named "Workbook". The
// stream is kept at 4,096 bytes or more, so it lives in ordinary sectors and no mini stream is
// needed.
QByteArray compoundFile(QByteArray workbook)
{
    constexpr quint32 kSector = 512, kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFat = 0xFFFFFFFD,
                      kDifat = 0xFFFFFFFC, kPerSector = kSector / 4;
    // A stream under the header's 4,096-byte cutoff would have to live in the mini stream, so a
    // short workbook is padded with zeros up to it.
    if (workbook.size() < 4096)
        workbook.append(4096 - workbook.size(), '\0');
    const quint32 streamSize = quint32(workbook.size());
    const quint32 streamSectors = (streamSize + kSector - 1) / kSector;
    // The FAT must map its own sectors and the DIFAT's, so their counts are repeated until they
    // stop changing. Each FAT sector maps 128 sectors; the header names the first 109 FAT sectors
    // and each DIFAT sector 127 more. E.g. 130 stream sectors: 130 + 1 + 1 = 132 needs 2 FAT
    // sectors, and then 133 still needs 2.
    quint32 fatSectors = 1, difatSectors = 0;
    for (;;) {
        const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
        const quint32 neededFat = (total + kPerSector - 1) / kPerSector;
        const quint32 neededDifat = neededFat > 109 ? (neededFat - 109 + kPerSector - 2) / (kPerSector - 1) : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors)
            break;
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    // Sectors in file order: the stream from 0, then the single directory sector, then the FAT
    // sectors, then the DIFAT sectors.
    const quint32 directorySector = streamSectors;
    const quint32 firstFat = directorySector + 1;
    const quint32 firstDifat = firstFat + fatSectors;

    // The stream's sectors chain each to the next and end with kEnd; the directory is one sector;
    // entries past the last used sector stay free.
    QList<quint32> fat(fatSectors * kPerSector, kFree);
    for (quint32 i = 0; i < streamSectors; ++i)
        fat[i] = i + 1 == streamSectors ? kEnd : i + 1;
    fat[directorySector] = kEnd;
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[firstFat + i] = kFat;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = kDifat;

    Bytes header;
    // Sector shifts 9 and 6 give 512-byte sectors and 64-byte mini sectors; the mini FAT start is
    // kEnd, since there is no mini stream.
    header.u32(0xE011CFD0).u32(0xE11AB1A1).zeros(16).u16(0x003E).u16(0x0003).u16(0xFFFE).u16(9)
        .u16(6).zeros(6).u32(0).u32(fatSectors).u32(directorySector).u32(0).u32(4096).u32(kEnd)
        .u32(0).u32(difatSectors ? firstDifat : kEnd).u32(difatSectors);
    // The header's own 109 FAT locations; the unused ones are marked free.
    for (quint32 i = 0; i < 109; ++i)
        header.u32(i < fatSectors ? firstFat + i : kFree);

    // A 128-byte directory entry: the UTF-16 name padded to 64 bytes, its length in bytes with the
    // terminator (0 for an unnamed entry), type, colour, no siblings, the child, and the start
    // sector and size.
    const auto entry = [](Bytes &out, const QString &name, quint8 type, quint32 child,
                          quint32 start, quint32 size) {
        out.utf16(name).zeros(64 - 2 * int(name.size()));
        out.u16(name.isEmpty() ? 0 : quint16(2 * (name.size() + 1))).u8(type).u8(1);
        out.u32(0xFFFFFFFF).u32(0xFFFFFFFF).u32(child).zeros(16).u32(0).zeros(16);
        out.u32(start).u32(size).u32(0);
    };
    Bytes directory;
    // The root (type 5) has the Workbook stream as its only child and no mini stream; two empty
    // entries fill out the 512-byte directory sector.
    entry(directory, QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    entry(directory, QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 0, streamSize);
    entry(directory, {}, 0, 0xFFFFFFFF, 0, 0);
    entry(directory, {}, 0, 0xFFFFFFFF, 0, 0);

    Bytes tables;
    for (const quint32 next : fat)
        tables.u32(next);
    // Each DIFAT sector lists the next 127 FAT sector numbers after the header's 109, then the
    // next DIFAT sector, or kEnd for the last.
    for (quint32 i = 0; i < difatSectors; ++i) {
        for (quint32 k = 0; k < kPerSector - 1; ++k) {
            const quint32 fatIndex = 109 + i * (kPerSector - 1) + k;
            tables.u32(fatIndex < fatSectors ? firstFat + fatIndex : kFree);
        }
        tables.u32(i + 1 == difatSectors ? kEnd : firstDifat + i + 1);
    }

    // Padding to whole sectors makes the directory land at sector streamSectors, right after the
    // 512-byte header and the stream.
    workbook.append(int(streamSectors * kSector - streamSize), '\0');
    return header.data() + workbook + directory.data() + tables.data();
}

} // namespace

void XlsWorkbook::Sheet::add(Cell cell)
{
    // Rows 0–65,535 and columns 0–255 are the format's limits; insert replaces any cell already at
    // that place.
    if (cell.row < 0 || cell.row >= SheetRows || cell.column < 0 || cell.column > 255)
        throw Error(QStringLiteral("خانه بیرون از اندازه برگه است"));
    m_cells.insert({cell.row, cell.column}, std::move(cell));
}

void XlsWorkbook::Sheet::setText(int row, int column, const QString &text, const CellStyle &style)
{
    add({row, column, text, style});
}

void XlsWorkbook::Sheet::setNumber(int row, int column, double number, const CellStyle &style)
{
    add({row, column, number, style});
}

XlsWorkbook::Sheet &XlsWorkbook::addSheet(const QString &name)
{
    // The name is cut to 31 characters; the deque keeps sheets handed out earlier in place.
    m_sheets.emplace_back(name.left(31));
    return m_sheets.back();
}

QByteArray XlsWorkbook::bytes() const
{
    const Styles styles = stylesOf(m_sheets);
    SharedStrings strings;
    // Sheets are encoded first, in order: encoding them fills `strings`, which globalRecords
    // needs. Only the first sheet is marked selected.
    QList<QByteArray> sheets;
    for (const Sheet &sheet : m_sheets)
        sheets << sheetRecords(sheet, sheets.isEmpty(), styles, strings);
    QList<qsizetype> offsetPlaces;
    QByteArray stream = globalRecords(m_sheets, styles, strings, offsetPlaces);
    // Each sheet's offset is where its BOF begins, which is the stream's length just before the
    // sheet is appended. E.g. globals of 1,000 bytes and a first sheet of 300 put the sheets at
    // 1,000 and 1,300.
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        qToLittleEndian(quint32(stream.size()), stream.data() + offsetPlaces.at(i));
        stream += sheets.at(i);
    }
    return compoundFile(stream);
}

XlsTableSheets::XlsTableSheets(XlsWorkbook &workbook, int headingRows, Heading heading)
    : m_workbook(workbook), m_headingRows(headingRows), m_heading(std::move(heading))
{
    placeOf(0); // a table without lines still has its heading
}

std::pair<XlsWorkbook::Sheet *, int> XlsTableSheets::placeOf(int line)
{
    const int perSheet = XlsWorkbook::SheetRows - m_headingRows;
    const int sheet = line / perSheet;
    while (m_sheets.size() <= sheet) {
        XlsWorkbook::Sheet &added =
            m_workbook.addSheet(QStringLiteral("Sheet %1").arg(m_sheets.size() + 1));
        m_heading(added);
        m_sheets << &added;
    }
    return {m_sheets[sheet], m_headingRows + line % perSheet};
}

void XlsTableSheets::setText(int line, int column, const QString &text, const XlsCellStyle &style)
{
    const auto [sheet, row] = placeOf(line);
    sheet->setText(row, column, text, style);
}

void XlsTableSheets::setNumber(int line, int column, double number, const XlsCellStyle &style)
{
    const auto [sheet, row] = placeOf(line);
    sheet->setNumber(row, column, number, style);
}

// Reaches only the sheets made so far, so it must come after the last line.
void XlsTableSheets::setColumnWidth(int column, int characters)
{
    for (XlsWorkbook::Sheet *sheet : m_sheets)
        sheet->setColumnWidth(column, characters);
}

} // namespace pension::reports
