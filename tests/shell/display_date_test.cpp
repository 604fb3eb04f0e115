/*
 * Checks that persianLongDate writes a Gregorian date as Persian weekday, Solar Hijri day, month
 * name and year in Persian digits, across the 1397/1398 year boundary.
 */
#include "shell/display_date.h"

#include <gtest/gtest.h>

using namespace pension;

namespace {

TEST(DisplayDate, WeekdayDayMonthAndYearInPersian)
{
    const struct {
        QDate date;
        QString text;
    } cases[] = {
        {QDate(2018, 8, 11), QStringLiteral("شنبه ۲۰ مرداد ۱۳۹۷")},
        {QDate(2019, 3, 21), QStringLiteral("پنجشنبه ۱ فروردین ۱۳۹۸")},
        {QDate(2019, 3, 20), QStringLiteral("چهارشنبه ۲۹ اسفند ۱۳۹۷")},
        {QDate(2026, 12, 13), QStringLiteral("یکشنبه ۲۲ آذر ۱۴۰۵")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app::persianLongDate(c.date), c.text) << c.date.toString().toStdString();
}

} // namespace
