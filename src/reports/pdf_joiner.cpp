/*
 * Joins whole PDF files written by the renderer into one stream. Each part's cross-reference table
 * is read to find its objects, their byte ranges, and its catalogue, information and page tree;
 * then every kept object is copied with a new number. Numbers continue after those already
 * written, and number 1 is held for the joined page tree. Only the first part's catalogue and
 * information are kept. finish must follow the last append; it writes the page tree, a new
 * cross-reference table and the trailer. Any shape the scanner does not expect ends in Error
 * through notOurs.
 */
#include "reports/pdf_joiner.h"

#include "data/error.h"

#include <QHash>
#include <QIODevice>
#include <algorithm>
#include <optional>
#include <string_view>

namespace pension::reports {

namespace {

// Every parsing failure ends here, so one malformed part stops the whole join with a single
// message.
[[noreturn]] void notOurs()
{
    throw Error(QStringLiteral("پرونده PDF بخشی از گزارش، ناقص نوشته شد"));
}

// Whitespace as PDF counts it, including NUL and form feed.
bool isWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return isWhite(c) || std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the syntax of a part's objects: enough to find the references ("12 0 R") outside strings
// and the point where a stream's bytes begin.
class Scanner {
public:
    // The scanner holds a view, so the scanned bytes must outlive it.
    Scanner(QByteArrayView bytes, qsizetype at = 0) : m_bytes(bytes), m_at(at) {}

    bool atEnd() const { return m_at >= m_bytes.size(); }
    qsizetype at() const { return m_at; }
    // No bounds check here; callers test atEnd first.
    char peek() const { return m_bytes[m_at]; }

    void skipWhite()
    {
        while (!atEnd() && isWhite(peek()))
            ++m_at;
    }

    // A reference starting here ("12 0 R"), consumed; nothing otherwise.
    std::optional<int> reference()
    {
        // Needs two digit runs, then R followed by a delimiter or the end: "12 0 R/" yields 12,
        // while "12 0 obj" or "12 0 RG" rewinds to the start so the caller reads them as tokens.
        // The generation is dropped.
        const qsizetype start = m_at;
        const std::optional<qint64> number = integer();
        skipWhite();
        const std::optional<qint64> generation = integer();
        skipWhite();
        if (number && generation && !atEnd() && peek() == 'R' &&
            (m_at + 1 == m_bytes.size() || isDelimiter(m_bytes[m_at + 1]))) {
            ++m_at;
            return int(*number);
        }
        m_at = start;
        return std::nullopt;
    }

    // Steps over one token other than a reference: a string, a name, a number, a keyword, blanks
    // or a single delimiter. Returns what was stepped over.
    QByteArrayView token()
    {
        const qsizetype start = m_at;
        const char c = peek();
        if (isWhite(c))
            skipWhite();
        else if (c == '(')
            skipLiteralString();
        else if (c == '<' && m_at + 1 < m_bytes.size() && m_bytes[m_at + 1] == '<')
            m_at += 2; // a dictionary opens
        else if (c == '<')
            skipPast('>'); // a string in hexadecimal
        else if (c == '%')
            skipPast('\n');
        else if (c == '/' || !isDelimiter(c)) {
            // A name keeps its slash, and a name or bare word runs to the next delimiter, so
            // "/Kids" and "obj" come back whole; any other delimiter, such as ']' or '>', is a
            // token of one byte.
            ++m_at;
            while (!atEnd() && !isDelimiter(peek()))
                ++m_at;
        } else
            ++m_at;
        // The result views the scanned bytes and is not a copy.
        return m_bytes.sliced(start, m_at - start);
    }

    // Only a digit run that ends at a delimiter or at the end counts: "12.5", "-3" and "12a"
    // rewind and give nothing.
    std::optional<qint64> integer()
    {
        const qsizetype start = m_at;
        while (!atEnd() && isDigit(peek()))
            ++m_at;
        if (m_at == start || (!atEnd() && !isDelimiter(peek()))) {
            m_at = start;
            return std::nullopt;
        }
        return m_bytes.sliced(start, m_at - start).toLongLong();
    }

private:
    void skipLiteralString()
    {
        // depth counts nested parentheses, so "(a(b)c)" ends after the outer ')', and a backslash
        // skips the next byte so "\)" does not close; running off the end throws.
        int depth = 0;
        for (; !atEnd(); ++m_at) {
            const char c = peek();
            if (c == '\\')
                ++m_at;
            else if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0) {
                ++m_at;
                return;
            }
        }
        notOurs();
    }

    void skipPast(char end)
    {
        // An unclosed hexadecimal string, or a comment with no newline after it, throws.
        const qsizetype found = m_bytes.indexOf(end, m_at);
        if (found < 0)
            notOurs();
        m_at = found + 1;
    }

    QByteArrayView m_bytes;
    qsizetype m_at;
};

// One indirect object of a part: where it lies in the file.
struct PartObject {
    int number;
    qsizetype start; // of "N G obj"
    // Set once the objects are sorted by start; the last object ends where the cross-reference
    // table begins.
    qsizetype end;   // of the next object or of the cross-reference table
};

// A part read far enough to copy it: its objects and the ones that make it a document.
struct Part {
    QByteArrayView bytes;
    std::vector<PartObject> objects; // in file order
    // Object numbers; 0 until readPart fills them in.
    int catalog = 0;
    int information = 0;
    int pageTree = 0;
    QList<int> pages;

    QByteArrayView body(const PartObject &object) const
    {
        return bytes.sliced(object.start, object.end - object.start);
    }

    // A linear search; a number the table did not list throws.
    const PartObject &object(int number) const
    {
        for (const PartObject &object : objects) {
            if (object.number == number)
                return object;
        }
        notOurs();
    }

    // The reference following `key` in the object's dictionary.
    int referenceAfter(int number, QByteArrayView key) const
    {
        // value(0) gives 0 when no reference follows the key.
        return referencesAfter(number, key).value(0);
    }

    // The references after `key` up to the end of the array or dictionary entry it opens.
    QList<int> referencesAfter(int number, QByteArrayView key) const
    {
        // Collects references until a token ends the value: ']' closes an array, a name starts the
        // next key, and '>' or '<<' close or open a dictionary. For example, "/Kids [3 0 R 5 0 R]
        // /Count 2" gives 3 and 5.
        const QByteArrayView text = body(object(number));
        const qsizetype found = text.indexOf(key);
        if (found < 0)
            notOurs();
        Scanner scanner(text, found + key.size());
        QList<int> references;
        for (scanner.skipWhite(); !scanner.atEnd(); scanner.skipWhite()) {
            if (const std::optional<int> reference = scanner.reference()) {
                references << *reference;
                continue;
            }
            const QByteArrayView token = scanner.token();
            if (token == "]" || token.startsWith('/') || token == ">" || token == "<<")
                break;
        }
        return references;
    }
};

qsizetype xrefStart(QByteArrayView bytes)
{
    // The last startxref keyword wins; its offset must lie after the start of the file and before
    // the keyword, or the part is rejected.
    const qsizetype keyword = bytes.lastIndexOf("startxref");
    if (keyword < 0)
        notOurs();
    // 9 is the length of "startxref".
    Scanner scanner(bytes, keyword + 9);
    scanner.skipWhite();
    const std::optional<qint64> offset = scanner.integer();
    if (!offset || *offset <= 0 || *offset >= keyword)
        notOurs();
    return qsizetype(*offset);
}

Part readPart(QByteArrayView bytes)
{
    Part part{bytes, {}, 0, 0, 0, {}};
    const qsizetype xref = xrefStart(bytes);
    Scanner scanner(bytes, xref);
    // The part must hold a classic table that opens with the xref keyword.
    if (scanner.token() != "xref")
        notOurs();
    // Subsections of "first count" then count entries of "offset generation n|f".
    for (scanner.skipWhite(); !scanner.atEnd() && isDigit(scanner.peek()); scanner.skipWhite()) {
        // For example, a subsection "0 6" is followed by six entries; entry i of a subsection
        // starting at first describes object first + i.
        const std::optional<qint64> first = scanner.integer();
        scanner.skipWhite();
        const std::optional<qint64> count = scanner.integer();
        if (!first || !count)
            notOurs();
        for (qint64 i = 0; i < *count; ++i) {
            scanner.skipWhite();
            const std::optional<qint64> offset = scanner.integer();
            scanner.skipWhite();
            // The generation is read and dropped, since copied objects are referenced with
            // generation 0.
            scanner.integer();
            scanner.skipWhite();
            const QByteArrayView kind = scanner.token();
            if (!offset)
                notOurs();
            // Free entries ("f"), such as object 0, are not objects to copy.
            if (kind == "n")
                part.objects.push_back({int(*first + i), qsizetype(*offset), 0});
        }
    }
    // After the last subsection, the next token must be trailer.
    if (scanner.token() != "trailer")
        notOurs();
    // Sorted by offset, so that each object ends where the next begins.
    std::sort(part.objects.begin(), part.objects.end(),
              [](const PartObject &a, const PartObject &b) { return a.start < b.start; });
    for (size_t i = 0; i < part.objects.size(); ++i)
        part.objects[i].end = i + 1 < part.objects.size() ? part.objects[i + 1].start : xref;
    const QByteArrayView trailer = bytes.sliced(scanner.at());
    // A /Root or /Info that is missing, or that has no reference after it, throws; the found check
    // keeps reference from being read when the key is absent.
    auto trailerReference = [&](QByteArrayView key) {
        const qsizetype found = trailer.indexOf(key);
        Scanner value(trailer, found + key.size());
        value.skipWhite();
        const std::optional<int> reference = found < 0 ? std::nullopt : value.reference();
        if (!reference)
            notOurs();
        return *reference;
    };
    part.catalog = trailerReference("/Root");
    part.information = trailerReference("/Info");
    // Only the direct /Kids of the catalogue's page tree are taken as pages, e.g. "/Kids [3 0 R 7
    // 0 R]" gives pages 3 and 7.
    part.pageTree = part.referenceAfter(part.catalog, "/Pages");
    part.pages = part.referencesAfter(part.pageTree, "/Kids");
    // A part with no pages is rejected.
    if (part.pages.isEmpty())
        notOurs();
    return part;
}

// An object's text with its own number and its references renumbered; a stream's bytes are
// copied as they are.
QByteArray renumbered(QByteArrayView object, const QHash<int, int> &numbers)
{
    // Every reference must point at an object that received a new number; one that did not throws.
    auto newNumber = [&](int old) {
        const auto found = numbers.constFind(old);
        if (found == numbers.constEnd())
            notOurs();
        return QByteArray::number(*found);
    };
    Scanner scanner(object);
    // The object's text starts with its own number; the rest of "N G obj" passes through as
    // tokens.
    const std::optional<qint64> number = scanner.integer();
    if (!number)
        notOurs();
    QByteArray text = newNumber(int(*number));
    text.reserve(object.size() + 16);
    while (!scanner.atEnd()) {
        // Only a digit can start a reference, e.g. "/Parent 2 0 R" becomes "/Parent 1 0 R" when 2
        // is the part's page tree.
        if (isDigit(scanner.peek())) {
            if (const std::optional<int> reference = scanner.reference()) {
                text += newNumber(*reference) + " 0 R";
                continue;
            }
        }
        const qsizetype start = scanner.at();
        const QByteArrayView token = scanner.token();
        // Everything from the stream keyword on, its raw data and endstream included, is copied as
        // it is, so compressed bytes are never scanned.
        if (token == "stream") {
            text += object.sliced(start);
            return text;
        }
        text += token;
    }
    return text;
}

} // namespace

// Slots 0 and 1 exist from the start: 0 is the head of the free list and 1 the joined page tree,
// so the first part's objects are numbered from 2.
PdfJoiner::PdfJoiner(QIODevice &out) : m_out(out), m_offsets(2, 0) {}

void PdfJoiner::write(const QByteArray &bytes)
{
    // A short write throws with the device's error text; m_written counts the bytes and becomes
    // each object's offset.
    if (m_out.write(bytes) != bytes.size())
        throw Error(QStringLiteral("نوشتن پرونده PDF ناتمام ماند: ") + m_out.errorString());
    m_written += bytes.size();
}

void PdfJoiner::startObject(int number)
{
    // The table grows to hold the highest number seen; the slots between stay 0 and are written as
    // free.
    if (size_t(number) >= m_offsets.size())
        m_offsets.resize(number + 1, 0);
    // The offset is recorded before the object's bytes are written, so it points at "N G obj".
    m_offsets[number] = m_written;
}

void PdfJoiner::append(const QByteArray &pdf)
{
    const Part part = readPart(pdf);
    // m_catalog stays 0 until the first append ends, which is how the first part is told apart.
    const bool first = m_catalog == 0;
    if (first) // the header, with the comment that marks the file as binary
        write(pdf.first(part.objects.front().start));
    // Number 1 is the joined page tree; the later parts' catalogues and information are left out.
    QHash<int, int> numbers{{part.pageTree, 1}};
    // New numbers follow the highest one reserved so far, so a second part's objects start just
    // after the first part's last.
    int next = int(m_offsets.size());
    for (const PartObject &object : part.objects) {
        const bool kept =
            object.number != part.pageTree &&
            (first || (object.number != part.catalog && object.number != part.information));
        if (kept)
            numbers.insert(object.number, next++);
    }
    for (const PartObject &object : part.objects) {
        const auto found = numbers.constFind(object.number);
        // The page tree is not copied; finish writes object 1 in its place, and the dropped
        // catalogue and information have no new number.
        if (object.number == part.pageTree || found == numbers.constEnd())
            continue;
        startObject(*found);
        write(renumbered(part.body(object), numbers));
    }
    // Pages are recorded under their new numbers, and their /Parent references now point at 1.
    for (int page : part.pages)
        m_pages << numbers.value(page);
    if (first) {
        m_catalog = numbers.value(part.catalog);
        m_information = numbers.value(part.information);
    }
}

void PdfJoiner::finish()
{
    // finish with no part appended throws, as there would be no catalogue.
    if (m_catalog == 0)
        notOurs();
    // The page tree is written last but keeps number 1, which every copied page's /Parent already
    // names.
    startObject(1);
    QByteArray tree = "1 0 obj\n<<\n/Type /Pages\n/Kids\n[\n";
    for (int page : m_pages)
        tree += QByteArray::number(page) + " 0 R\n";
    tree += "]\n/Count " + QByteArray::number(m_pages.size()) + "\n>>\nendobj\n";
    write(tree);
    const qint64 xref = m_written;
    QByteArray table =
        "xref\n0 " + QByteArray::number(qsizetype(m_offsets.size())) + "\n0000000000 65535 f \n";
    for (size_t number = 1; number < m_offsets.size(); ++number) {
        table += m_offsets[number] > 0
                     ? QByteArray::number(m_offsets[number]).rightJustified(10, '0') + " 00000 n \n"
                     : QByteArray("0000000000 65535 f \n");
    }
    // /Size is one past the highest object number, the same count as the table's entries.
    table += "trailer\n<<\n/Size " + QByteArray::number(qsizetype(m_offsets.size())) + "\n/Info " +
             QByteArray::number(m_information) + " 0 R\n/Root " + QByteArray::number(m_catalog) +
             " 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
}

} // namespace pension::reports
