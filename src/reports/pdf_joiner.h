#pragma once

#include <QByteArray>
#include <QList>
#include <vector>

class QIODevice;

namespace pension::reports {

// Joins PDF files this program's renderer wrote into one, their pages one after another: each
// part keeps its own fonts and resources, only its objects are numbered anew. Parts are written
// out as they come, so a long file is never held whole.
class PdfJoiner {
public:
    explicit PdfJoiner(QIODevice &out);

    // Throws Error when `pdf` is not a whole file of the kind the renderer writes.
    void append(const QByteArray &pdf);
    // Writes the page tree and the first part's catalogue and document information.
    void finish();

private:
    void write(const QByteArray &bytes);
    void startObject(int number);

    QIODevice &m_out;
    qint64 m_written = 0;
    std::vector<qint64> m_offsets; // of each object, by number; 0: not (yet) written
    QList<int> m_pages;            // object numbers, in order
    int m_catalog = 0;
    int m_information = 0;
};

} // namespace pension::reports
