#include "data/solar_date.h"

#include "data/persian_text.h"

#include <QCalendar>
#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace pension::data {

namespace {

const QCalendar &arithmeticCalendar()
{
    static const QCalendar calendar(QCalendar::System::Jalali);
    return calendar;
}

// Qt's Jalali calendar leaps by an arithmetic rule. The official calendar starts a year on the
// day the March equinox falls before noon on the 52.5° E meridian; from 1300 to 1499 the two
// disagree only in these years, each leap in one and common in the other: 1436 and 1469 are
// leap years, 1437 and 1470 are not.
constexpr std::array kArithmeticMisses{1436, 1437, 1469, 1470};

bool missedByArithmetic(int year)
{
    return std::find(kArithmeticMisses.begin(), kArithmeticMisses.end(), year) !=
           kArithmeticMisses.end();
}

// The Gregorian date of Farvardin 1: the arithmetic rule's, a day later in the years after a
// leap day the rule puts a year late.
QDate newYearsDay(int year)
{
    int shift = 0;
    for (const int missed : kArithmeticMisses) {
        if (missed < year)
            shift += isSolarLeapYear(missed) ? 1 : -1;
    }
    return arithmeticCalendar().dateFromParts(year, 1, 1).addDays(shift);
}

constexpr int kDaysOfLongMonths = 6 * 31; // Farvardin to Shahrivar

int daysInMonth(int year, int month)
{
    if (month <= 6)
        return 31;
    return month < 12 || isSolarLeapYear(year) ? 30 : 29;
}

QString padded(int number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

QString monthAndDay(const SolarDate &date)
{
    return padded(date.month, 2) + QLatin1Char('/') + padded(date.day, 2);
}

} // namespace

bool isSolarLeapYear(int year)
{
    return arithmeticCalendar().isLeapYear(year) != missedByArithmetic(year);
}

SolarDate solarDate(const QDate &date)
{
    // The official new year is at most a day from the arithmetic rule's.
    int year = arithmeticCalendar().partsFromDate(date).year;
    if (date < newYearsDay(year))
        --year;
    else if (date >= newYearsDay(year + 1))
        ++year;
    const int day = int(newYearsDay(year).daysTo(date));
    if (day < kDaysOfLongMonths)
        return {year, day / 31 + 1, day % 31 + 1};
    return {year, (day - kDaysOfLongMonths) / 30 + 7, (day - kDaysOfLongMonths) % 30 + 1};
}

SolarDate solarToday()
{
    return solarDate(QDate::currentDate());
}

QString formatSolarDate(const SolarDate &date)
{
    return padded(date.year, 4) + QLatin1Char('/') + monthAndDay(date);
}

std::optional<SolarDate> parseSolarDate(QStringView text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{4})/([0-9]{1,2})/([0-9]{1,2})$"));
    const QRegularExpressionMatch match = form.match(latinDigits(text.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    const SolarDate date{match.captured(1).toInt(), match.captured(2).toInt(),
                         match.captured(3).toInt()};
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > daysInMonth(date.year, date.month))
        return std::nullopt;
    return date;
}

QString workingDate(const QString &workingYear, const QDate &today)
{
    return workingYear + QLatin1Char('/') + monthAndDay(solarDate(today));
}

} // namespace pension::data
