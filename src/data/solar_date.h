#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace pension::data {

struct SolarDate {
    int year;
    int month;
    int day;

    bool operator==(const SolarDate &) const = default;
};

// Whether Esfand has 30 days in the year, by the official calendar (which the conversions, the
// date check and the date boxes follow).
bool isSolarLeapYear(int year);

// The Solar Hijri (Jalali) date of a valid Gregorian date.
SolarDate solarDate(const QDate &date);
SolarDate solarToday();

// "yyyy/mm/dd", the form every date column holds.
QString formatSolarDate(const SolarDate &date);
// A typed "yyyy/m/d" (Persian digits too) that names a day of the Solar Hijri calendar.
std::optional<SolarDate> parseSolarDate(QStringView text);

// The date stamped into the organisation record at start: today's month and day, but the working
// year rather than today's, so a past year's reports carry that year.
QString workingDate(const QString &workingYear, const QDate &today);

} // namespace pension::data
