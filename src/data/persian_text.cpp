#include "data/persian_text.h"

#include <algorithm>

namespace pension::data {

namespace {

QChar latinDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x06F0 && u <= 0x06F9)
        return QChar(u'0' + (u - 0x06F0));
    if (u >= 0x0660 && u <= 0x0669)
        return QChar(u'0' + (u - 0x0660));
    return c;
}

// Spaces and joiners are typed one way or another between the parts of one word; tatweel and the
// marks do not change the word.
bool foldsAway(char16_t u)
{
    return u == u' ' || u == 0x200C      // zero-width non-joiner
           || u == 0x0640                // tatweel
           || (u >= 0x064B && u <= 0x0652) // tanwin, fatha, damma, kasra, shadda, sukun
           || u == 0x0654 || u == 0x0655 // hamza above and below
           || u == 0x0670;               // superscript alef
}

// Contextual letter shapes and ligatures, as text pasted from a PDF or an old program holds them.
bool isPresentationForm(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF);
}

QChar plainLetter(QChar c)
{
    switch (c.unicode()) {
    case 0x064A: // Arabic yeh
    case 0x0649: // alef maksura
    case 0x0626: // yeh with hamza above
        return QChar(0x06CC);
    case 0x0643: // Arabic kaf
        return QChar(0x06A9);
    case 0x0623: // alef with hamza above
    case 0x0625: // alef with hamza below
        return QChar(0x0627);
    case 0x0624: // waw with hamza above
        return QChar(0x0648);
    case 0x06C0: // heh with hamza above
        return QChar(0x0647);
    default:
        return latinDigit(c);
    }
}

void appendFolded(QChar c, QString &out)
{
    if (foldsAway(c.unicode()))
        return;
    if (isPresentationForm(c)) {
        const QString letters = QString(c).normalized(QString::NormalizationForm_KC);
        if (letters.size() != 1 || letters.front() != c) {
            for (const QChar letter : letters)
                appendFolded(letter, out);
            return;
        }
    }
    out += plainLetter(c);
}

} // namespace

QString latinDigits(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        result[i] = latinDigit(text[i]);
    return result;
}

QString comparisonForm(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        appendFolded(c, result);
    return result;
}

bool sameText(QStringView a, QStringView b)
{
    // Most stored texts are exactly as typed; the comparison forms copy.
    return a == b || comparisonForm(a) == comparisonForm(b);
}

qsizetype choiceIndex(const QStringList &choices, QStringView text)
{
    const auto found = std::find_if(choices.cbegin(), choices.cend(),
                                    [text](const QString &choice) { return sameText(choice, text); });
    return found == choices.cend() ? -1 : found - choices.cbegin();
}

} // namespace pension::data
