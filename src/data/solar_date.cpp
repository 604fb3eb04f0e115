#include "data/solar_date.h"

#include "data/persian_text.h"

#include <QCalendar>
#include <QRegularExpression>

namespace pension::data {

namespace {

QString padded(int number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

QString monthAndDay(const SolarDate &date)
{
    return padded(date.month, 2) + QLatin1Char('/') + padded(date.day, 2);
}

} // namespace

SolarDate solarDate(const QDate &date)
{
    const QCalendar::YearMonthDay parts = QCalendar(QCalendar::System::Jalali).partsFromDate(date);
    return {parts.year, parts.month, parts.day};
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
    if (!QCalendar(QCalendar::System::Jalali).isDateValid(date.year, date.month, date.day))
        return std::nullopt;
    return date;
}

QString workingDate(const QString &workingYear, const QDate &today)
{
    return workingYear + QLatin1Char('/') + monthAndDay(solarDate(today));
}

} // namespace pension::data
