#include "data/digits.h"
#include "data/money.h"
#include "data/persian_text.h"

#include <gtest/gtest.h>

namespace pension::data {
namespace {

struct DigitCase {
    const char16_t *stored; // ASCII digits, as kept in the database and in files
    const char16_t *shown;  // Persian digits, as screens and reports show them
};

class DigitStyleTest : public ::testing::TestWithParam<DigitCase> {};

TEST_P(DigitStyleTest, ShownWithPersianDigitsAndReadBackAsAscii)
{
    const QString stored = QString::fromUtf16(GetParam().stored);
    const QString shown = QString::fromUtf16(GetParam().shown);
    EXPECT_EQ(displayDigits(stored), shown) << stored.toStdString();
    // The way back keeps the Persian thousands separator, which parseMoney reads.
    QString back = latinDigits(shown);
    back.replace(QChar(0x066C), QLatin1Char(','));
    EXPECT_EQ(back, stored) << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DigitStyleTest,
    ::testing::Values(DigitCase{u"", u""}, DigitCase{u"1405/09/22", u"۱۴۰۵/۰۹/۲۲"},
                      DigitCase{u"12,345,678", u"۱۲٬۳۴۵٬۶۷۸"}, DigitCase{u"-5,000", u"-۵٬۰۰۰"},
                      DigitCase{u"0012345678", u"۰۰۱۲۳۴۵۶۷۸"},
                      DigitCase{u"IR820540102680020817909002", u"IR۸۲۰۵۴۰۱۰۲۶۸۰۰۲۰۸۱۷۹۰۹۰۰۲"},
                      DigitCase{u"پلاک 12، طبقه 3", u"پلاک ۱۲، طبقه ۳"},
                      DigitCase{u"a, b,1 2,", u"a, b,۱ ۲,"}, // commas not between digits stay
                      DigitCase{u"تهران", u"تهران"}));

TEST(DigitStyle, ArabicIndicDigitsAreShownInThePersianForm)
{
    EXPECT_EQ(displayDigits(u"١٢٣٤"), QStringLiteral("۱۲۳۴"));
    EXPECT_EQ(latinDigits(u"١٢٣٤"), QStringLiteral("1234"));
}

TEST(DigitStyle, ShownAmountsReadBackAsTheSameAmount)
{
    for (const qint64 amount : {qint64(0), qint64(999), qint64(1234567), qint64(-100000)})
        EXPECT_EQ(parseMoney(displayDigits(formatMoney(amount))), amount) << amount;
}

} // namespace
} // namespace pension::data
