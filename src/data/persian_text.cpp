#include "data/persian_text.h"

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
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = latinDigit(text[i]);
        if (c == QChar(0x064A) || c == QChar(0x0649)) // Arabic yeh, alef maksura
            c = QChar(0x06CC);
        else if (c == QChar(0x0643)) // Arabic kaf
            c = QChar(0x06A9);
        result[i] = c;
    }
    return result;
}

} // namespace pension::data
