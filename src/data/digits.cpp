/*
 * Maps ASCII and Arabic-Indic digits to Persian ones one unit at a time, so the result has exactly
 * the input's length and each index lines up with the source. isDigit accepts all three digit
 * styles, so a comma becomes the thousands separator only when a digit of any style sits on both
 * sides; a leading, trailing or lone comma is kept.
 */
#include "data/digits.h"

namespace pension::data {

namespace {

constexpr char16_t PersianZero = 0x06F0;
constexpr char16_t ArabicIndicZero = 0x0660;
constexpr char16_t ThousandsSeparator = 0x066C;

} // namespace

bool isDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= ArabicIndicZero && u <= ArabicIndicZero + 9) ||
           (u >= PersianZero && u <= PersianZero + 9);
}

QString displayDigits(QStringView text)
{
    QString shown(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u >= u'0' && u <= u'9')
            shown[i] = QChar(PersianZero + (u - u'0'));
        else if (u >= ArabicIndicZero && u <= ArabicIndicZero + 9)
            shown[i] = QChar(PersianZero + (u - ArabicIndicZero));
        else if (u == u',' && i > 0 && i + 1 < text.size() && isDigit(text[i - 1]) &&
                 isDigit(text[i + 1]))
            shown[i] = QChar(ThousandsSeparator);
        else
            shown[i] = text[i];
    }
    return shown;
}

} // namespace pension::data
