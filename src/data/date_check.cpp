#include "data/date_check.h"

#include "data/solar_date.h"

namespace pension::data {

namespace {

bool outside(QStringView value, QStringView lowest, QStringView highest)
{
    return value < lowest || value > highest;
}

// Esfand 30 of a year that is not a leap year: a date that is none, though the day before is.
bool esfand30OfCommonYear(QStringView text)
{
    return text.endsWith(u"/12/30") && !parseSolarDate(text) &&
           parseSolarDate(QString(text.chopped(2).toString() + QStringLiteral("29")));
}

} // namespace

std::optional<QString> DateCheck::warning(QStringView text) const
{
    if (m_placeholderExempts && text == u"0000/00/00")
        return std::nullopt;
    if (text.size() < 8)
        return QStringLiteral("پارامتر تاريخ بايد به اين صورت باشد بطور مثال 1396/02/15");

    const QStringView tail = text.right(8);
    const QStringView year = tail.left(2);
    if (outside(year, m_lowestYear, u"99"))
        return QString(QStringLiteral("سال ") + year + QStringLiteral(" خارج از محدوده است "));

    const QStringView month = tail.mid(3, 2);
    if (outside(month, u"01", u"12"))
        return QString(QStringLiteral("ماه ") + month + QStringLiteral("خارج از محدوده است"));

    // Months 01 to 06 have 31 days, the others at most 30; the 30th of the last month only in a
    // leap year, where the box holds the whole year to tell.
    const QStringView day = tail.right(2);
    if (outside(day, u"01", month <= u"06" ? u"31" : u"30") || esfand30OfCommonYear(text))
        return QString(QStringLiteral("روز ") + day + QStringLiteral(" با اين ماه مطابقت نميكند"));
    return std::nullopt;
}

} // namespace pension::data
