#pragma once

#include "reports/report_document.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace pension::reports {

// Lays a report out on pages and paints it: the same path serves the preview, the printer and
// PDF files. Text is drawn as text, so a PDF keeps it searchable.
class ReportRenderer {
public:
    explicit ReportRenderer(const ReportDocument &document);
    ~ReportRenderer();
    ReportRenderer(const ReportRenderer &) = delete;
    ReportRenderer &operator=(const ReportRenderer &) = delete;

    // Gives the device the report's page layout and paints every page; returns the page count.
    // Throws Error when the device cannot be painted on.
    int render(QPagedPaintDevice &device);

    // A text as the drawing holds it: the page (from 1), the rectangle it was given (a table's
    // cell, a field's share of its line) and the box of each glyph as painted.
    struct DrawnText {
        int page = 0;
        QString text;
        QRectF cell;
        int lines = 1; // it was laid on
        QList<QRectF> glyphBoxes;
    };
    // Paints like render() and returns every text drawn, for checking what a layout made of it.
    std::vector<DrawnText> renderTraced(QPagedPaintDevice &device);

    // Writes a PDF file; it appears under `path` only when complete. Returns the page count.
    // Throws Error with the system's message when the file cannot be written.
    int writePdf(const QString &path);

    // The next report of a stream, or nothing after the last.
    using NextReport = std::function<std::optional<ReportDocument>()>;
    // How the pages of a stream are put on the file's sheets.
    enum class Sheets {
        PageEach,    // each page a sheet of its own size
        TwoPagesEach // two pages one above the other on a sheet twice as high, a cut line between
    };
    // Writes every report `next` gives into one PDF, each from a new page with its own page
    // numbers; returns the number of sheets. `next` is called on this thread; the pages are
    // painted on `threads` others (0: one per core), a few hundred at a time, so a stream of
    // thousands stays small. Throws Error when `next` gives none.
    static int writePdf(const QString &path, const NextReport &next,
                        Sheets sheets = Sheets::PageEach, int threads = 0);

private:
    int render(QPagedPaintDevice &device, std::vector<DrawnText> *trace);
    class Layout;
    class SheetFeeder;
    class PdfParts;
    const ReportDocument &m_document;
};

} // namespace pension::reports
