/*
 * Table-driven tests of the value helpers. parseMoney reads Latin, Persian or Arabic-Indic digits
 * with correctly placed group separators and an optional leading minus, and gives nullopt for
 * anything else or for values outside qint64. formatMoney groups by commas and reads back through
 * parseMoney. amountOrZero maps empty variants to 0 and throws Error on non-integral or unparsable
 * values. The solar-date helpers go through Qt's Jalali calendar, and each DateCheck preset
 * reports only the first failing part of a date.
 */
#include "data/date_check.h"
#include "data/error.h"
#include "data/money.h"
#include "data/solar_date.h"

#include <QCalendar>
#include <gtest/gtest.h>

#include <limits>

namespace pension::data {
namespace {

// --- money -------------------------------------------------------------------------------------

struct MoneyText {
    // The typed input as UTF-16 text.
    const char16_t *text;
    // nullopt when the text must be refused.
    std::optional<qint64> amount;
};

class ParseMoneyTest : public ::testing::TestWithParam<MoneyText> {};

TEST_P(ParseMoneyTest, ReadsTypedAmount)
{
    const MoneyText &c = GetParam();
    // The input is streamed on failure so the failing case can be told apart among the unnamed
    // parameters.
    EXPECT_EQ(parseMoney(QStringView(c.text)), c.amount)
        << QString::fromUtf16(c.text).toStdString();
}

// Accepted forms: any of the three digit sets; ',', '٬' or '،' between groups of three; spaces and
// tabs around the number trimmed; and a leading '-'. Both ends of the qint64 range are accepted,
// including the minimum, whose magnitude does not itself fit in qint64.
INSTANTIATE_TEST_SUITE_P(Accepted, ParseMoneyTest,
                         ::testing::Values(MoneyText{u"0", 0}, MoneyText{u"1234567", 1234567},
                                           MoneyText{u"1,234,567", 1234567},
                                           MoneyText{u"۱٬۲۳۴٬۵۶۷", 1234567},
                                           MoneyText{u"١٢٣٤", 1234}, MoneyText{u"۱،۰۰۰", 1000},
                                           MoneyText{u"  ۴۲\t", 42}, MoneyText{u"-1,000", -1000},
                                           MoneyText{u"-۷", -7},
                                           MoneyText{u"9223372036854775807", 9223372036854775807},
                                           MoneyText{u"-9,223,372,036,854,775,808",
                                                     std::numeric_limits<qint64>::min()}));

// Refused forms: blank text, letters, any decimal point, a sign with no digits, a sign misplaced
// or doubled, and '+'. Also refused are inner spaces and groups that are not exactly three digits
// after a first group of one to three (',123', '1,23', '1234,567'). One past qint64 max is refused
// rather than wrapped.
INSTANTIATE_TEST_SUITE_P(
    Refused, ParseMoneyTest,
    ::testing::Values(MoneyText{u"", std::nullopt}, MoneyText{u"   ", std::nullopt},
                      MoneyText{u"abc", std::nullopt}, MoneyText{u"12a", std::nullopt},
                      MoneyText{u"1.5", std::nullopt}, MoneyText{u"۱٫۵", std::nullopt},
                      MoneyText{u"-", std::nullopt}, MoneyText{u"--1", std::nullopt},
                      MoneyText{u"1-", std::nullopt}, MoneyText{u"+5", std::nullopt},
                      MoneyText{u"1 234", std::nullopt}, MoneyText{u",123", std::nullopt},
                      MoneyText{u"123,", std::nullopt}, MoneyText{u"1,,234", std::nullopt},
                      MoneyText{u"1,23", std::nullopt}, MoneyText{u"1234,567", std::nullopt},
                      MoneyText{u"9223372036854775808", std::nullopt}));

// The minus stays outside the grouping, and qint64 min is formatted without overflowing its
// magnitude.
TEST(FormatMoney, GroupsThousandsWithCommas)
{
    EXPECT_EQ(formatMoney(0), QStringLiteral("0"));
    EXPECT_EQ(formatMoney(999), QStringLiteral("999"));
    EXPECT_EQ(formatMoney(1000), QStringLiteral("1,000"));
    EXPECT_EQ(formatMoney(1234567), QStringLiteral("1,234,567"));
    EXPECT_EQ(formatMoney(-999), QStringLiteral("-999"));
    EXPECT_EQ(formatMoney(-100000), QStringLiteral("-100,000"));
    EXPECT_EQ(formatMoney(-1234567), QStringLiteral("-1,234,567"));
    EXPECT_EQ(formatMoney(std::numeric_limits<qint64>::min()),
              QStringLiteral("-9,223,372,036,854,775,808"));
}

TEST(FormatMoney, ReadsBackAsTheSameAmount)
{
    // Includes qint64 max, the longest positive output, to check that every formatted amount
    // parses back.
    for (qint64 amount : {qint64(0), qint64(5), qint64(-850000), qint64(999999999999999),
                          std::numeric_limits<qint64>::max()})
        EXPECT_EQ(parseMoney(formatMoney(amount)), amount);
}

TEST(AmountOrZero, EmptyAmountsCountAsZero)
{
    // Null variants of any type, the empty string and whitespace-only text all count as 0.
    EXPECT_EQ(amountOrZero(QVariant()), 0);
    EXPECT_EQ(amountOrZero(QVariant(QMetaType::fromType<qlonglong>())), 0); // SQL NULL
    EXPECT_EQ(amountOrZero(QVariant(QMetaType::fromType<QString>())), 0);
    EXPECT_EQ(amountOrZero(QString()), 0);
    EXPECT_EQ(amountOrZero(QStringLiteral("  ")), 0);
}

TEST(AmountOrZero, ReadsNumbersAndNumericText)
{
    EXPECT_EQ(amountOrZero(7), 7);
    EXPECT_EQ(amountOrZero(qlonglong(1000000000000)), 1000000000000);
    // A double is accepted only when it is whole and within qint64; 12.0 gives 12.
    EXPECT_EQ(amountOrZero(12.0), 12);
    EXPECT_EQ(amountOrZero(QStringLiteral("۱٬۵۰۰")), 1500);
    // Numeric text in a byte array is read like a string.
    EXPECT_EQ(amountOrZero(QByteArray("-25")), -25);
}

TEST(AmountOrZero, RefusesWhatIsNotAnAmount)
{
    EXPECT_THROW(amountOrZero(QStringLiteral("abc")), Error);
    EXPECT_THROW(amountOrZero(1.5), Error);
    EXPECT_THROW(amountOrZero(std::numeric_limits<double>::quiet_NaN()), Error);
    // 1e19 exceeds qint64 max (about 9.22e18), so it is refused rather than truncated.
    EXPECT_THROW(amountOrZero(1e19), Error);
    // The Error's message must include the rejected text itself.
    try {
        amountOrZero(QStringLiteral("۱۲الف"));
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("۱۲الف")));
    }
}

// --- solar dates -------------------------------------------------------------------------------

QDate fromSolar(int year, int month, int day)
{
    // Builds a QDate from Jalali year, month and day.
    return QDate(year, month, day, QCalendar(QCalendar::System::Jalali));
}

TEST(SolarDate, ConvertsAKnownGregorianDate)
{
    // Solar year 1397 begins on 2018-03-21, and 2018-07-25 is day 3 of its month 5; the third line
    // checks the conversion back.
    EXPECT_EQ(solarDate(QDate(2018, 7, 25)), (SolarDate{1397, 5, 3}));
    EXPECT_EQ(solarDate(QDate(2018, 3, 21)), (SolarDate{1397, 1, 1}));
    EXPECT_EQ(fromSolar(1397, 5, 3), QDate(2018, 7, 25));
}

TEST(SolarDate, FormatsWithPaddedParts)
{
    // Month and day are zero-padded to two digits.
    EXPECT_EQ(formatSolarDate({1397, 5, 3}), QStringLiteral("1397/05/03"));
    EXPECT_EQ(formatSolarDate({1403, 12, 30}), QStringLiteral("1403/12/30"));
}

TEST(WorkingDate, TakesMonthAndDayFromTodayAndYearFromTheWorkingYear)
{
    // Month and day come from the given date, and only the year is replaced. 2018-07-25 is
    // 1397/05/03, so with working year 1396 it prints 1396/05/03.
    EXPECT_EQ(workingDate(QStringLiteral("1397"), fromSolar(1397, 12, 3)),
              QStringLiteral("1397/12/03"));
    EXPECT_EQ(workingDate(QStringLiteral("1397"), fromSolar(1397, 5, 20)),
              QStringLiteral("1397/05/20"));
    EXPECT_EQ(workingDate(QStringLiteral("1396"), QDate(2018, 7, 25)),
              QStringLiteral("1396/05/03"));
}

TEST(WorkingDate, EmptyWorkingYearLeavesTheYearPartEmpty)
{
    // The working year is put in as text unchanged, so an empty one leaves the result starting at
    // '/'.
    EXPECT_EQ(workingDate(QString(), QDate(2018, 7, 25)), QStringLiteral("/05/03"));
}

// --- date check --------------------------------------------------------------------------------

struct DateCase {
    const char *name;
    // Points to one of DateCheck's static presets; these differ in the years they allow and in
    // whether the 0000/00/00 placeholder is exempt.
    const DateCheck *check;
    const char16_t *text;
    std::optional<QString> warning;
};

// The gtest printing hook, so failure output shows the case name rather than the struct's bytes.
void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << c.name;
}

class DateCheckTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateCheckTest, WarnsWithTheFirstFailure)
{
    const DateCase &c = GetParam();
    // nullopt means the text passes; otherwise the exact warning, spacing included, is expected.
    EXPECT_EQ(c.check->warning(QStringView(c.text)), c.warning);
}

// The year is reported as the two characters after the century: 1405 is reported as 05, and 13a6
// as a6.
const QString yearOutOfRange05 = QStringLiteral("سال 05 خارج از محدوده است ");
const QString formatHint =
    QStringLiteral("پارامتر تاريخ بايد به اين صورت باشد بطور مثال 1396/02/15");

// The order is year, then month, then day, stopping at the first failure. '1396/2/15' is read from
// its tail, which puts '/2' where the month belongs. Text under eight characters gets the format
// hint. For days, month 6 takes 31, month 7 refuses it, and day 30 of month 12 passes in 1399 but
// not in 1397.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateCheckTest,
    ::testing::Values(
        DateCase{"valid", &DateCheck::retireeDates, u"1396/02/15", std::nullopt},
        DateCase{"year_below_10", &DateCheck::retireeDates, u"1405/01/01", yearOutOfRange05},
        DateCase{"year_above_01", &DateCheck::movazafinDates, u"1405/01/01", std::nullopt},
        DateCase{"year_below_88", &DateCheck::loanDate, u"1387/12/29",
                 QStringLiteral("سال 87 خارج از محدوده است ")},
        DateCase{"share_year_88", &DateCheck::shareDate, u"1388/01/01", std::nullopt},
        DateCase{"year_above_99", &DateCheck::movazafinDates, u"13a6/02/15",
                 QStringLiteral("سال a6 خارج از محدوده است ")},
        // A year failure ends the check: month 13 and day 40 are not reported.
        DateCase{"year_ends_check", &DateCheck::retireeDates, u"1405/13/40", yearOutOfRange05},
        DateCase{"one_digit_month", &DateCheck::retireeDates, u"1396/2/15",
                 QStringLiteral("ماه /2خارج از محدوده است")},
        DateCase{"month_13", &DateCheck::loanDate, u"1396/13/01",
                 QStringLiteral("ماه 13خارج از محدوده است")},
        DateCase{"month_00", &DateCheck::loanDate, u"1396/00/01",
                 QStringLiteral("ماه 00خارج از محدوده است")},
        DateCase{"day_31_in_month_06", &DateCheck::loanDate, u"1397/06/31", std::nullopt},
        DateCase{"day_31_in_month_07", &DateCheck::loanDate, u"1397/07/31",
                 QStringLiteral("روز 31 با اين ماه مطابقت نميكند")},
        DateCase{"day_30_in_month_12_of_a_leap_year", &DateCheck::loanDate, u"1399/12/30",
                 std::nullopt},
        DateCase{"day_30_in_month_12_of_a_common_year", &DateCheck::loanDate, u"1397/12/30",
                 QStringLiteral("روز 30 با اين ماه مطابقت نميكند")},
        DateCase{"day_00", &DateCheck::loanDate, u"1397/01/00",
                 QStringLiteral("روز 00 با اين ماه مطابقت نميكند")},
        DateCase{"too_short", &DateCheck::loanDate, u"96/2/15", formatHint},
        DateCase{"empty", &DateCheck::retireeDates, u"", formatHint},
        DateCase{"placeholder_exempt", &DateCheck::retireeDates, u"0000/00/00", std::nullopt},
        DateCase{"placeholder_exempt_movazafin", &DateCheck::movazafinDates, u"0000/00/00",
                 std::nullopt},
        // Only the last eight characters count; a loan box has no placeholder.
        DateCase{"placeholder_on_loan", &DateCheck::loanDate, u"0000/00/00",
                 QStringLiteral("سال 00 خارج از محدوده است ")},
        DateCase{"long_text_uses_tail", &DateCheck::loanDate, u"xx1396/02/15", std::nullopt}),
    [](const ::testing::TestParamInfo<DateCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace pension::data
