#include "documents/amount_in_words.h"

#include <array>

namespace pension::documents {

namespace {

using DigitWords = std::array<QStringView, 10>;

constexpr DigitWords hundreds{u"",        u" يكصد ", u" دويست ", u" سيصد ",  u" چهارصد ",
                              u" پانصد ", u" ششصد ", u" هفتصد ", u" هشتصد ", u" نهصد "};
constexpr DigitWords teens{u" ده ",     u" يازده ",  u" دوازده ", u" سيزده ", u" چهارده ",
                           u" پانزده ", u" شانزده ", u" هفده ",   u" هجده ",  u" نوزده "};
constexpr DigitWords tens{u"",        u"",      u" بيست ",  u" سي ",    u" چهل ",
                          u" پنجاه ", u" شصت ", u" هفتاد ", u" هشتاد ", u" نود "};
constexpr DigitWords units{u"",      u" يك ", u" دو ",  u" سه ",  u" چهار ",
                           u" پنج ", u" شش ", u" هفت ", u" هشت ", u" نه "};

// Trillions, billions, millions, thousands; the units group has no name.
constexpr std::array<QStringView, 4> groupNames{u" تريليون ", u" ميليارد ", u" ميليون ", u" هزار "};

constexpr QChar joiner = u'و';
constexpr qint64 tooLarge = 1'000'000'000'000'000;

QString groupWords(int group)
{
    const int h = group / 100;
    const int t = group / 10 % 10;
    const int u = group % 10;
    QString words = hundreds[h].toString();
    if (t == 1)
        words += joiner + teens[u];
    else if (t >= 2)
        words += joiner + tens[t];
    if (t != 1 && u > 0)
        words += joiner + units[u];
    return words;
}

// Joiners end up in front of the first word and doubled where a group starts with its own
// joiner; both become blanks, which is how the printed text has always looked.
void cleanJoiners(QString &words)
{
    for (qsizetype i = 0; i < qMin<qsizetype>(10, words.size()); ++i) {
        if (words[i] != joiner && words[i] != u' ')
            break;
        words[i] = u' ';
    }
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == joiner && words[i + 1] == joiner)
            words[i] = u' ';
    }
}

QString wordsOfMagnitude(qint64 n)
{
    if (n == 0)
        return QStringLiteral("صفر");
    // Below 100 only the units group exists, and it takes no joiner.
    const bool joined = n >= 100;
    std::array<int, 5> groups{};
    for (auto group = groups.rbegin(); group != groups.rend(); ++group, n /= 1000)
        *group = static_cast<int>(n % 1000);

    QString words;
    if (groups[0] != 0)
        words += groupWords(groups[0]) + groupNames[0];
    for (std::size_t i = 1; i < groups.size(); ++i) {
        if (groups[i] == 0)
            continue;
        if (joined)
            words += joiner;
        words += groupWords(groups[i]);
        if (i < groupNames.size())
            words += groupNames[i];
    }
    cleanJoiners(words);
    return words;
}

} // namespace

QString amountInWords(qint64 amount)
{
    if (amount >= tooLarge || amount <= -tooLarge)
        return QStringLiteral("................عدد بسيار بزرگ است");
    if (amount < 0)
        return QStringLiteral("منفی") + wordsOfMagnitude(-amount);
    return wordsOfMagnitude(amount);
}

} // namespace pension::documents
