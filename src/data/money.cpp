/*
 * Amounts are whole rials in qint64. Text is changed to Latin digits and comma separators, checked
 * against the grouping pattern, and then converted. Database values go through amountOrZero, which
 * picks a route by their stored type. formatMoney puts a comma before each group of three digits,
 * counting from the right.
 */
#include "data/money.h"

#include "data/error.h"
#include "data/persian_text.h"

#include <QRegularExpression>
#include <cmath>

namespace pension::data {

namespace {

QString withCommaSeparators(QString text)
{
    text.replace(QChar(0x066C), QLatin1Char(',')); // Arabic thousands separator
    text.replace(QChar(0x060C), QLatin1Char(',')); // Arabic comma, typed for it on some keyboards
    return text;
}

[[noreturn]] void refuseAmount(QStringView text)
{
    throw Error(QStringLiteral("مقدار «") + text + QStringLiteral("» مبلغ معتبری نیست"));
}

// A fraction is refused rather than rounded away: money is whole rials.
qint64 wholeRials(double value)
{
    // 2^63 is exactly representable; every whole double below it in magnitude fits in qint64.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value) || value != std::trunc(value) || value >= limit || value < -limit)
        refuseAmount(QString::number(value, 'g', 17));
    return static_cast<qint64>(value);
}

} // namespace

std::optional<qint64> parseMoney(QStringView text)
{
    static const QRegularExpression shape(
        QStringLiteral("^-?(?:[0-9]{1,3}(?:,[0-9]{3})+|[0-9]+)$"));
    const QString normal = withCommaSeparators(latinDigits(text.trimmed()));
    if (!shape.match(normal).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern does not limit length, so "9223372036854775808" passes it and fails here.
    const qint64 value = QString(normal).remove(QLatin1Char(',')).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

qint64 requireMoney(QStringView text)
{
    if (auto value = parseMoney(text))
        return *value;
    refuseAmount(text);
}

qint64 amountOrZero(const QVariant &value)
{
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        return text.trimmed().isEmpty() ? 0 : requireMoney(text);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // A whole double such as 1500.0 gives 1500; 1500.5 is refused.
        return wholeRials(value.toDouble());
    default: {
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        if (!ok)
            refuseAmount(value.toString());
        return number;
    }
    }
}

QString formatMoney(qint64 amount)
{
    QString text = QString::number(amount);
    const qsizetype firstDigit = amount < 0 ? 1 : 0;
    // Trace for -1234567: the text is 8 characters long. A comma goes in at 5, then at 2, giving
    // "-1,234,567". The loop stops before the sign, and for 123 it inserts nothing.
    for (qsizetype at = text.size() - 3; at > firstDigit; at -= 3)
        text.insert(at, QLatin1Char(','));
    return text;
}

} // namespace pension::data
