#include "pdf_text.h"

#include "reports/text_shapes.h"

#include <QBuffer>
#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace pension::reports;

namespace {

class TextShapesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pension::testing::ensureGuiApplication(); }

    void SetUp() override { m_device.setResolution(600); }

    QBuffer m_unused;
    QPdfWriter m_device{&m_unused};
};

// Telling that a number fits without shaping it must never say so of one that does not, and
// must spare the shaping of one that fits by far.
TEST_F(TextShapesTest, NumbersSurelyFitOnlyWhereTheyFit)
{
    TextShapes shapes(m_device);
    QFont bold(QStringLiteral("Noto Sans Arabic"), 11);
    bold.setBold(true);
    for (const QFont &font : {QFont(QStringLiteral("Noto Sans Arabic"), 9), bold}) {
        for (const QString &text :
             {QStringLiteral("۱۲٬۰۰۰٬۱۳۷"), QStringLiteral("۷"), QStringLiteral("۰۱۲۳۴۵۶۷۸۹"),
              QStringLiteral("۴۵۴۵۴۵۴۵"), QStringLiteral("۱۳۹۷/۰۵/۱۲"),
              QStringLiteral("1234567890"), QStringLiteral("١٢٣٫٥")}) {
            const double width = shapeText(text, font, m_device, Qt::RightToLeft, 0).width;
            EXPECT_FALSE(shapes.surelyFits(font, text, width - 0.5)) << text.toStdString();
            EXPECT_TRUE(shapes.surelyFits(font, text, 2 * width)) << text.toStdString();
        }
    }
}

TEST_F(TextShapesTest, OnlyPlainNumbersAreToldToFitUnshaped)
{
    TextShapes shapes(m_device);
    const QFont font(QStringLiteral("Noto Sans Arabic"), 9);
    for (const QString &text :
         {QString(), QStringLiteral("-۱۲"), QStringLiteral("۱۲,"), QStringLiteral(",۱۲"),
          QStringLiteral("۱۲,,۳"), QStringLiteral("۱۲ ۳"), QStringLiteral("شهر۱"),
          QStringLiteral("(۱۲)"), QStringLiteral("۱\n۲")})
        EXPECT_FALSE(shapes.surelyFits(font, text, 1e6)) << text.toStdString();
}

} // namespace
