#include "pdf_text.h"

#include "data/digits.h"
#include "data/money.h"
#include "reports/text_shapes.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <tuple>

using namespace pension::reports;

namespace {

class TextShapesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pension::testing::ensureGuiApplication(); }

    void SetUp() override { m_device.setResolution(600); }

    static QList<QFont> fonts()
    {
        QFont bold(QStringLiteral("Noto Sans Arabic"), 9);
        bold.setBold(true);
        QFont title = bold;
        title.setPointSize(13);
        return {QFont(QStringLiteral("Noto Sans Arabic"), 9), bold, title};
    }

    QBuffer m_unused;
    QPdfWriter m_device{&m_unused};
};

// Each glyph of a shaped line with its place, left to right.
std::vector<std::tuple<double, double, quint32>> glyphsOf(const ShapedText &shaped)
{
    std::vector<std::tuple<double, double, quint32>> glyphs;
    for (const ShapedText::Line &line : shaped.lines) {
        for (const QGlyphRun &run : line.runs) {
            for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i)
                glyphs.emplace_back(run.positions()[i].x(), run.positions()[i].y(),
                                    run.glyphIndexes()[i]);
        }
    }
    std::sort(glyphs.begin(), glyphs.end());
    return glyphs;
}

// The numbers of a list as printed: every two digits, and amounts, ledger numbers and dates.
QStringList printedNumbers()
{
    QStringList numbers;
    for (int pair = 0; pair < 100; ++pair)
        numbers << pension::data::displayDigits(
            QStringLiteral("%1").arg(pair, 2, 10, QLatin1Char('0')));
    QRandomGenerator random(1397);
    for (int i = 0; i < 300; ++i) {
        numbers << pension::data::displayDigits(
            pension::data::formatMoney(qint64(random.bounded(1, 2'000'000'000))));
        numbers << pension::data::displayDigits(QString::number(random.bounded(1, 9'999'999)));
        numbers << pension::data::displayDigits(
            QStringLiteral("13%1/%2/%3")
                .arg(random.bounded(90, 99))
                .arg(random.bounded(1, 13), 2, 10, QLatin1Char('0'))
                .arg(random.bounded(1, 31), 2, 10, QLatin1Char('0')));
    }
    return numbers;
}

// A number put together from its characters and their pairs must come out as the text engine
// shapes it, glyph for glyph and place for place, in either direction.
TEST_F(TextShapesTest, NumbersComeOutAsTheTextEngineShapesThem)
{
    TextShapes shapes(m_device);
    int putTogether = 0;
    const QStringList numbers = printedNumbers();
    for (const QFont &font : fonts()) {
        for (const QString &text : numbers) {
            const ShapedText *number = shapes.number(font, text);
            if (!number) // a character from another font, say: left to the engine
                continue;
            ++putTogether;
            for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
                const ShapedText engine = shapeText(text, font, m_device, direction, 0);
                ASSERT_EQ(glyphsOf(*number), glyphsOf(engine)) << text.toStdString();
                for (const QGlyphRun &run : engine.lines[0].runs)
                    EXPECT_EQ(number->lines[0].runs[0].rawFont(), run.rawFont());
                EXPECT_EQ(number->width, engine.width) << text.toStdString();
                EXPECT_EQ(number->height, engine.height);
            }
        }
    }
    // Amounts and ledger numbers, at least, are never left to the engine.
    EXPECT_GE(putTogether, 3 * (100 + 2 * 300));
}

TEST_F(TextShapesTest, OnlyPlainNumbersArePutTogether)
{
    TextShapes shapes(m_device);
    const QFont font(QStringLiteral("Noto Sans Arabic"), 9);
    for (const QString &text :
         {QString(), QStringLiteral("-۱۲"), QStringLiteral("۱۲,"), QStringLiteral(",۱۲"),
          QStringLiteral("۱۲,,۳"), QStringLiteral("۱۲ ۳"), QStringLiteral("شهر۱"),
          QStringLiteral("(۱۲)"), QStringLiteral("۱\n۲")})
        EXPECT_EQ(shapes.number(font, text), nullptr) << text.toStdString();
}

} // namespace
