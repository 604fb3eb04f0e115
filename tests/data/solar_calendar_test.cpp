#include "data/date_check.h"
#include "data/solar_date.h"

#include <QDate>
#include <array>
#include <gtest/gtest.h>

namespace pension::data {
namespace {

// The official calendar worked out independently of the code under test: the years between
// which the 33-year cycle of leap years restarts (Borkowski's table of the astronomical calendar
// for the 52.5° E meridian) give each year's leap and the March day of its Nowruz.
struct OfficialYear {
    bool leap = false;
    QDate nowruz;
};

int floorDiv(int a, int b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

int floorMod(int a, int b)
{
    return a - floorDiv(a, b) * b;
}

OfficialYear officialYear(int year)
{
    constexpr std::array breaks{-61,  9,    38,   199,  426,  686,  756,  818,  1111, 1181,
                                1210, 1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178};
    int leapsBefore = -14; // leap days since the start of the era, less a constant
    int cycleStart = breaks[0];
    int jump = 0;
    for (std::size_t i = 1; i < breaks.size(); ++i) {
        jump = breaks[i] - cycleStart;
        if (year < breaks[i])
            break;
        leapsBefore += jump / 33 * 8 + floorMod(jump, 33) / 4;
        cycleStart = breaks[i];
    }
    int inCycle = year - cycleStart;
    leapsBefore += inCycle / 33 * 8 + (floorMod(inCycle, 33) + 3) / 4;
    if (floorMod(jump, 33) == 4 && jump - inCycle == 4)
        ++leapsBefore;
    const int gregorian = year + 621;
    const int gregorianLeaps = gregorian / 4 - (gregorian / 100 + 1) * 3 / 4 - 150;
    const int march = 20 + leapsBefore - gregorianLeaps;
    if (jump - inCycle < 6)
        inCycle = inCycle - jump + (jump + 4) / 33 * 33;
    int place = floorMod(floorMod(inCycle + 1, 33) - 1, 4);
    return {.leap = place == 0, .nowruz = QDate(gregorian, 3, march)};
}

TEST(SolarCalendar, EveryEsfand30From1300To1499FollowsTheOfficialCalendar)
{
    int leapYears = 0;
    for (int year = 1300; year <= 1499; ++year) {
        SCOPED_TRACE(year);
        const OfficialYear official = officialYear(year);
        const OfficialYear next = officialYear(year + 1);
        ASSERT_EQ(official.nowruz.daysTo(next.nowruz), official.leap ? 366 : 365);
        leapYears += official.leap;

        const QString esfand30 = QString::number(year) + QStringLiteral("/12/30");
        EXPECT_EQ(isSolarLeapYear(year), official.leap);
        EXPECT_EQ(parseSolarDate(esfand30).has_value(), official.leap);
        if (year % 100 != 0) // a year tail "00" is below every box's bound
            EXPECT_EQ(DateCheck::movazafinDates.warning(esfand30).value_or(QString()),
                      official.leap ? QString()
                                    : QStringLiteral("روز 30 با اين ماه مطابقت نميكند"));
        EXPECT_TRUE(parseSolarDate(QString(QString::number(year) + QStringLiteral("/12/29"))));
        EXPECT_EQ(solarDate(official.nowruz), (SolarDate{year, 1, 1}));
        EXPECT_EQ(solarDate(next.nowruz.addDays(-1)), (SolarDate{year, 12, official.leap ? 30 : 29}));
        EXPECT_EQ(solarDate(official.nowruz.addDays(186)), (SolarDate{year, 7, 1}));
    }
    EXPECT_EQ(leapYears, 49) << "eight in each 33 years";
}

TEST(SolarCalendar, TheLeapDaysTheArithmeticRuleMisplaces)
{
    EXPECT_TRUE(parseSolarDate(u"1436/12/30"));
    EXPECT_FALSE(parseSolarDate(u"1437/12/30"));
    EXPECT_TRUE(parseSolarDate(u"1469/12/30"));
    EXPECT_FALSE(parseSolarDate(u"1470/12/30"));
    // 2058-03-20 is Esfand 30 of 1436, and Nowruz of 1437 a day later than the rule puts it.
    EXPECT_EQ(solarDate(QDate(2058, 3, 20)), (SolarDate{1436, 12, 30}));
    EXPECT_EQ(solarDate(QDate(2058, 3, 21)), (SolarDate{1437, 1, 1}));
    EXPECT_EQ(solarDate(QDate(2058, 9, 22)), (SolarDate{1437, 6, 31}));
    EXPECT_EQ(solarDate(QDate(2059, 3, 20)), (SolarDate{1437, 12, 29}));
    EXPECT_EQ(solarDate(QDate(2059, 3, 21)), (SolarDate{1438, 1, 1}));
}

} // namespace
} // namespace pension::data
