/*
 * Tests PdfJoiner by building small PDFs with Qt's own PDF writer, joining them into one file and
 * reading the result back through the pdfinfo and pdftotext helpers. It also feeds the joiner
 * damaged input and expects Error from append and then from finish.
 */
#include "pdf_text.h"

#include "data/error.h"
#include "reports/pdf_joiner.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pension;
using namespace pension::reports;

namespace {

// A PDF as the renderer's writer makes it, one page per word.
QByteArray pdfOf(const QStringList &words)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(words.front());
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Noto Sans Arabic"), 20));
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (i > 0)
                writer.newPage();
            painter.drawText(QPointF(500, 500), words[i]);
        }
    }
    return buffer.data();
}

class PdfJoinerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pension::testing::ensureGuiApplication(); }

    // Writes the joined parts to joined.pdf in the test's temporary folder and returns its path.
    // The QFile closes when this function returns, so the file is complete before it is inspected.
    QString join(const QList<QByteArray> &parts)
    {
        const QString path = m_folder.filePath(QStringLiteral("joined.pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        PdfJoiner joiner(file);
        for (const QByteArray &part : parts)
            joiner.append(part);
        joiner.finish();
        return path;
    }

    QTemporaryDir m_folder;
};

TEST_F(PdfJoinerTest, PartsFollowOneAnotherInOneSoundFile)
{
    // Parts of two, one and two pages must give five pages in order, with page n holding the n-th
    // word.
    const QString path = join({pdfOf({QStringLiteral("alpha"), QStringLiteral("beta")}),
                               pdfOf({QStringLiteral("gamma")}),
                               pdfOf({QStringLiteral("delta"), QStringLiteral("epsilon")})});
    EXPECT_EQ(pension::testing::pdfComplaints(path), QString());
    ASSERT_EQ(pension::testing::pdfPageCount(path), 5);
    const QStringList words{QStringLiteral("alpha"), QStringLiteral("beta"),
                            QStringLiteral("gamma"), QStringLiteral("delta"),
                            QStringLiteral("epsilon")};
    for (int page = 1; page <= 5; ++page)
        EXPECT_EQ(pension::testing::pdfText(path, page).trimmed(), words[page - 1]) << page;
}

TEST_F(PdfJoinerTest, RefusesWhatIsNotAWholeFile)
{
    const QByteArray whole = pdfOf({QStringLiteral("alpha")});
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    PdfJoiner joiner(out);
    // Three damaged inputs: bytes that are not a PDF, the first half of a real file, and a real
    // file cut just before its trailer. Each must be refused on its own.
    for (const QByteArray &broken : {QByteArray("not a pdf"), whole.first(whole.size() / 2),
                                     whole.first(whole.lastIndexOf("trailer"))})
        EXPECT_THROW(joiner.append(broken), Error) << broken.size();
    // With every part refused, finish is expected to throw as well.
    EXPECT_THROW(joiner.finish(), Error);
}

} // namespace
