/*
 * Formats a date as weekday, Solar Hijri day, month name and year. The weekday comes from the
 * Gregorian QDate itself and the rest from data::solarDate, with every number passed through
 * data::displayDigits.
 */
#include "shell/display_date.h"

#include "data/digits.h"
#include "data/solar_date.h"

#include <array>

namespace pension::app {

namespace {

constexpr std::array<QStringView, 12> monthNames{u"فروردین", u"اردیبهشت", u"خرداد", u"تیر",
                                                 u"مرداد",   u"شهریور",   u"مهر",   u"آبان",
                                                 u"آذر",     u"دی",       u"بهمن",  u"اسفند"};

// By QDate::dayOfWeek(): Monday is 1, Sunday 7.
constexpr std::array<QStringView, 7> weekdayNames{
    u"دوشنبه", u"سه‌شنبه", u"چهارشنبه", u"پنجشنبه", u"جمعه", u"شنبه", u"یکشنبه"};

} // namespace

QString persianLongDate(const QDate &date)
{
    const data::SolarDate solar = data::solarDate(date);
    // Both tables are indexed from zero, so Monday (1) and Solar month 1 both map to index 0. at()
    // throws std::out_of_range for any index outside its array.
    return weekdayNames.at(date.dayOfWeek() - 1).toString() + u' ' +
           data::displayDigits(QString::number(solar.day)) + u' ' +
           monthNames.at(solar.month - 1).toString() + u' ' +
           data::displayDigits(QString::number(solar.year));
}

} // namespace pension::app
