/*
 * Turns each raw value read from the old database into the value its target column keeps, or a
 * Persian reason for refusing it. columnValue lets a null through, with a problem only for Id
 * columns, and otherwise dispatches on the column type. Numbers go through numberOf and a 32-bit
 * range check. Texts are normalised by keptText, then checked for NUL, width, date shape and month
 * or year form. Pictures take bytes or 0x-prefixed hexadecimal text. Every refusal is built by
 * refused.
 */
#include "import/source_values.h"

#include "data/solar_date.h"
#include "people/national_code.h"

#include <QByteArray>
#include <cmath>
#include <limits>

namespace pension::import {

namespace {

// An empty QVariant with a non-empty problem. Callers must tell a refusal by the problem alone,
// since a kept null also has an empty value.
ColumnValue refused(const QString &why) { return {QVariant(), why}; }

// "123", "-5", "+7", "120.000"; nullopt for anything else or a number beyond 64 bits.
std::optional<qint64> wholeNumber(QStringView text)
{
    // A decimal part is accepted only when every digit after the point is 0: "120.000" reads as
    // 120, "120.5" is refused, and "12." passes with an empty tail.
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0) {
        for (const QChar c : text.mid(point + 1)) {
            if (c != u'0')
                return std::nullopt;
        }
        text = text.left(point);
    }
    // One leading sign is allowed. An empty text or a lone "-" leaves no digits and is refused.
    qsizetype start = (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Only ASCII digits reach here, so a failure means overflow: "9223372036854775808" exceeds
    // qint64 and gives nullopt.
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<qint64> numberOf(const QVariant &raw)
{
    switch (raw.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UShort:
        return raw.toLongLong();
    // An unsigned value above the qint64 maximum is refused rather than wrapped to a negative
    // number.
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (raw.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(raw.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // For example, 3.0 gives 3, while 3.5 and 1e17 are refused.
        const double number = raw.toDouble();
        // Beyond 2^53 a double no longer holds every whole number exactly.
        if (std::trunc(number) != number || std::fabs(number) > 9007199254740992.0)
            return std::nullopt;
        return qint64(number);
    }
    case QMetaType::Bool:
        return raw.toBool() ? 1 : 0;
    default:
        // Any other stored type, strings included, is read through its trimmed text, so " 42 " and
        // "120.000" both pass.
        return wholeNumber(raw.toString().trimmed());
    }
}

bool isDigits(QStringView text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// "yyyy/mm/dd" naming a day of the Solar Hijri calendar: 1397/13/45 has the shape only.
bool isDate(QStringView text)
{
    // The shape is checked before parseSolarDate sees the text. "1402-01-05" fails at position 4
    // before any calendar check.
    return text.size() == 10 && text[4] == u'/' && text[7] == u'/' && isDigits(text.mid(0, 4)) &&
           isDigits(text.mid(5, 2)) && isDigits(text.mid(8, 2)) &&
           data::parseSolarDate(text).has_value();
}

ColumnValue numberValue(const QVariant &raw, const data::Column &column)
{
    const std::optional<qint64> number = numberOf(raw);
    if (!number)
        return refused(QStringLiteral("عدد صحیح نیست یا از اندازه ستون بزرگ تر است"));
    // Only Dec columns keep the full 64-bit range. Id and Int must fit 32 bits, so 3000000000 is
    // refused for Int but kept for Dec.
    if (column.type != data::ColumnType::Dec &&
        (*number < std::numeric_limits<qint32>::min() || *number > std::numeric_limits<qint32>::max()))
        return refused(QStringLiteral("از اندازه عدد ۳۲ بیتی ستون بزرگ تر است"));
    return {*number, {}};
}

// Every table names its month `mah` and its year `sal`. The program finds a month's rows by
// these texts as it writes them ("1" … "12", four digits): any other ("13", "05", "97") would hide
// the row from every month and year.
QString periodProblem(const QString &text, const data::Column &column)
{
    // A blank month or year passes, as an empty value.
    if (text.trimmed().isEmpty())
        return {};
    if (column.name == QLatin1String("mah")) {
        const int month = text.toInt();
        // The number must print back to exactly the text. "05" gives 5, whose text "5" differs, so
        // it is refused, as is "13" for its range.
        if (month < 1 || month > 12 || QString::number(month) != text)
            return QStringLiteral("ماهی از 1 تا 12 نیست");
    } else if (column.name == QLatin1String("sal") && !data::isValidYear(text)) {
        return QStringLiteral("سالی چهاررقمی از ") + QString::number(data::firstWorkingYear) +
               QStringLiteral(" تا ") + QString::number(data::lastWorkingYear) +
               QStringLiteral(" نیست");
    }
    return {};
}

// Kept as the rules and the files read them: a status padded with blanks would be taken for
// another, and a national code goes out as ten ASCII digits.
QString keptText(const QVariant &raw, const data::Column &column)
{
    if (column.isWord)
        return raw.toString().trimmed();
    if (column.isNationalCode())
        return people::nationalCodeDigits(raw.toString());
    // Every other column keeps its text untouched, blanks included.
    return raw.toString();
}

ColumnValue textValue(const QVariant &raw, const data::Column &column)
{
    const QString text = keptText(raw, column);
    // The database would keep the text only up to it.
    if (text.contains(QChar::Null))
        return refused(QStringLiteral("نویسه NUL دارد"));
    // The width is counted in QString characters after keptText, so a word column's trailing
    // blanks do not count against it.
    if (text.size() > column.width)
        return refused(QStringLiteral("بلندتر از ") + QString::number(column.width) +
                       QStringLiteral(" نویسه ستون است"));
    // Only a non-blank date is checked; a blank one is kept as it is.
    if (column.isDate && !text.trimmed().isEmpty() && !isDate(text))
        return refused(QStringLiteral("تاریخ شمسی معتبری به شکل yyyy/mm/dd نیست"));
    // Runs for every text column, but only mah and sal can yield a problem.
    if (const QString problem = periodProblem(text, column); !problem.isEmpty())
        return refused(problem);
    return {text, {}};
}

ColumnValue pictureValue(const QVariant &raw)
{
    // Bytes from the driver are kept as they are; only text goes through the hexadecimal check.
    if (raw.typeId() == QMetaType::QByteArray)
        return {raw, {}};
    const QString text = raw.toString().trimmed();
    const QStringView hex = QStringView(text).mid(2);
    // Each byte takes two hex digits, so "0xABC" is refused. A bare "0x" passes and becomes an
    // empty byte array.
    if (!text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) || hex.size() % 2 != 0)
        return refused(QStringLiteral("تصویر به شکل 0x و ارقام شانزده شانزدهی نیست"));
    for (const QChar c : hex) {
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return refused(QStringLiteral("تصویر به شکل 0x و ارقام شانزده شانزدهی نیست"));
    }
    return {QByteArray::fromHex(hex.toLatin1()), {}};
}

} // namespace

ColumnValue columnValue(const QVariant &raw, const data::Column &column)
{
    // The null check precedes the type switch, so a null Text or Int value is kept as null without
    // a problem.
    if (raw.isNull())
        return {QVariant(), column.type == data::ColumnType::Id ? QStringLiteral("خالی است")
                                                                 : QString()};
    switch (column.type) {
    case data::ColumnType::Id:
    case data::ColumnType::Int:
    case data::ColumnType::Dec:
        return numberValue(raw, column);
    case data::ColumnType::Blob:
        return pictureValue(raw);
    case data::ColumnType::Text:
        return textValue(raw, column);
    case data::ColumnType::DateTime:
        // Date-time values are kept as their string form, with no check.
        return {raw.toString(), {}};
    }
    // Reached only when column.type holds a value outside the enum.
    return {raw, {}};
}

} // namespace pension::import
