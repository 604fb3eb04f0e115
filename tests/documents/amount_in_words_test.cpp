#include "documents/amount_in_words.h"

#include <gtest/gtest.h>

#include <limits>

namespace pension::documents {
namespace {

// Expected texts are written with '·' for every blank so that leading, doubled and trailing
// blanks can be seen and counted.
QString blanks(const char16_t *dotted)
{
    return QString::fromUtf16(dotted).replace(QChar(0x00B7), QLatin1Char(' '));
}

struct WordsCase {
    qint64 amount;
    const char16_t *dotted;
};

class AmountInWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(AmountInWordsTest, WritesTheAmountWithItsBlanks)
{
    const WordsCase &c = GetParam();
    EXPECT_EQ(amountInWords(c.amount), blanks(c.dotted)) << c.amount;
}

INSTANTIATE_TEST_SUITE_P(
    PrintedExamples, AmountInWordsTest,
    ::testing::Values(WordsCase{7, u"··هفت·"}, WordsCase{101, u"··يكصد·و·يك·"},
                      WordsCase{1000, u"···يك··هزار·"}, WordsCase{2018, u"···دو··هزار··و·هجده·"},
                      WordsCase{3450000, u"···سه··ميليون·و·چهارصد·و·پنجاه··هزار·"},
                      WordsCase{100, u"··يكصد·"}, WordsCase{1000000, u"···يك··ميليون·"}));

// Below 100 no joiner goes in front of the units group.
INSTANTIATE_TEST_SUITE_P(BelowHundred, AmountInWordsTest,
                         ::testing::Values(WordsCase{10, u"··ده·"}, WordsCase{15, u"··پانزده·"},
                                           WordsCase{20, u"··بيست·"},
                                           WordsCase{99, u"··نود·و·نه·"}));

// A group that starts with its own joiner doubles it; the first of the two becomes a blank.
INSTANTIATE_TEST_SUITE_P(JoinerCleanUp, AmountInWordsTest,
                         ::testing::Values(WordsCase{1000001, u"···يك··ميليون··و·يك·"},
                                           WordsCase{20000000, u"···بيست··ميليون·"},
                                           WordsCase{1001000, u"···يك··ميليون··و·يك··هزار·"},
                                           WordsCase{1000000001, u"···يك··ميليارد··و·يك·"},
                                           WordsCase{110, u"··يكصد·و·ده·"},
                                           WordsCase{5012, u"···پنج··هزار··و·دوازده·"}));

// The trillions group takes no joiner in front.
INSTANTIATE_TEST_SUITE_P(
    Trillions, AmountInWordsTest,
    ::testing::Values(WordsCase{1000000000000, u"··يك··تريليون·"},
                      WordsCase{2000000000005, u"··دو··تريليون··و·پنج·"},
                      WordsCase{999999999999999,
                                u"·نهصد·و·نود·و·نه··تريليون·و·نهصد·و·نود·و·نه··ميليارد·و·نهصد·و·"
                                u"نود·و·نه··ميليون·و·نهصد·و·نود·و·نه··هزار·و·نهصد·و·نود·و·نه·"}));

TEST(AmountInWords, ZeroIsSefr)
{
    EXPECT_EQ(amountInWords(0), QStringLiteral("صفر"));
}

TEST(AmountInWords, SixteenDigitsAreTooLarge)
{
    // Sixteen dots, one for each digit the amount would need, then the message.
    const QString tooLarge = QString(16, QLatin1Char('.')) + QStringLiteral("عدد بسيار بزرگ است");
    EXPECT_EQ(amountInWords(1000000000000000), tooLarge);
    EXPECT_EQ(amountInWords(std::numeric_limits<qint64>::max()), tooLarge);
    EXPECT_EQ(amountInWords(-1000000000000000), tooLarge);
    EXPECT_EQ(amountInWords(std::numeric_limits<qint64>::min()), tooLarge);
}

TEST(AmountInWords, NegativeAmountIsItsMagnitudeAfterManfi)
{
    EXPECT_EQ(amountInWords(-7), blanks(u"منفی··هفت·"));
    EXPECT_EQ(amountInWords(-2018), blanks(u"منفی···دو··هزار··و·هجده·"));
}

} // namespace
} // namespace pension::documents
