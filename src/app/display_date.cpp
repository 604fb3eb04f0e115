/*
 * Formats dates for Persian display: persianDigits swaps ASCII digits for extended Arabic-Indic
 * ones, and persianLongDate converts the date to its solar form and joins weekday, day, month name
 * and year.
 */
#include "app/display_date.h"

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

QString persianDigits(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        // Each of '0' to '9' maps to U+06F0 to U+06F9 by offset, so '7' becomes U+06F7; other
        // characters stay as they are.
        if (c >= u'0' && c <= u'9')
            c = QChar(0x06F0 + (c.unicode() - u'0'));
    }
    return result;
}

QString persianLongDate(const QDate &date)
{
    const data::SolarDate solar = data::solarDate(date);
    // dayOfWeek runs 1 to 7, hence the minus one: Saturday is 6, so index 5, "شنبه".
    return weekdayNames.at(date.dayOfWeek() - 1).toString() + u' ' +
           persianDigits(QString::number(solar.day)) + u' ' +
           monthNames.at(solar.month - 1).toString() + u' ' +
           persianDigits(QString::number(solar.year));
}

} // namespace pension::app
