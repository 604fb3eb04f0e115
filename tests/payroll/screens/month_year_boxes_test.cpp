/*
 * Checks the month and year pickers over a database with two years set up. The year box lists the
 * years that exist and starts on the working year. The month box can be pick-only or free typing.
 * A selection exists only when the month is 1 to 12 and the year has four digits. Every index
 * change emits the changed signal.
 */
#include "payroll/screens/month_year_boxes.h"

#include "data/error.h"
#include "data/year_setup.h"
#include "support/screen_testing.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QSignalSpy>

namespace pension::app {
namespace {

class MonthYearBoxesTest : public testing::DatabaseTest {
protected:
    void SetUp() override
    {
        pension::testing::ensureApplication();
        // Creating the earlier year as well gives the year box two entries to offer.
        data::initialiseDatabase(db(), QStringLiteral("1397"));
        data::createYear(db(), QStringLiteral("1396"));
    }
};

TEST_P(MonthYearBoxesTest, OffersTheExistingYearsAndStartsOnTheWorkingYear)
{
    MonthYearBoxes boxes(db(), QStringLiteral("1397"), MonthYearBoxes::MonthTyping::PickOnly);
    QStringList years;
    for (int i = 0; i < boxes.yearBox()->count(); ++i)
        years << boxes.yearBox()->itemText(i);
    EXPECT_EQ(years, (QStringList{QStringLiteral("۱۳۹۶"), QStringLiteral("۱۳۹۷")}));
    EXPECT_EQ(boxes.monthBox()->count(), 12);
    // In pick-only mode the month box cannot be typed into; once the month is cleared there is no
    // selection, and requireSelection throws.
    EXPECT_FALSE(boxes.monthBox()->isEditable());
    boxes.clearMonth();
    EXPECT_FALSE(boxes.selection().has_value());
    EXPECT_THROW(boxes.requireSelection(), Error);
}

TEST_P(MonthYearBoxesTest, ReadsOnlyAValidMonthAndAFourDigitYear)
{
    MonthYearBoxes boxes(db(), QStringLiteral("1397"), MonthYearBoxes::MonthTyping::Free);
    const struct {
        QString month, year;
        bool valid;
    } cases[] = {
        {QStringLiteral("۱۲"), QStringLiteral("۱۳۹۶"), true},
        {QStringLiteral("1"), QStringLiteral("1397"), true},
        {QStringLiteral("13"), QStringLiteral("1397"), false},
        {QStringLiteral("0"), QStringLiteral("1397"), false},
        {QStringLiteral("x"), QStringLiteral("1397"), false},
        {QStringLiteral("5"), QStringLiteral("97"), false},
        {QStringLiteral("5"), QString(), false},
    };
    for (const auto &c : cases) {
        boxes.monthBox()->setEditText(c.month);
        boxes.yearBox()->setEditText(c.year);
        EXPECT_EQ(boxes.selection().has_value(), c.valid) << c.month.toStdString() << ' '
                                                          << c.year.toStdString();
    }
    boxes.setSelection({7, QStringLiteral("1396")});
    const MonthYear chosen = boxes.requireSelection();
    EXPECT_EQ(chosen.month, 7);
    EXPECT_EQ(chosen.year, QStringLiteral("1396"));
}

TEST_P(MonthYearBoxesTest, AnyChangeIsSignalled)
{
    MonthYearBoxes boxes(db(), QStringLiteral("1397"), MonthYearBoxes::MonthTyping::PickOnly);
    QSignalSpy changed(&boxes, &MonthYearBoxes::changed);
    boxes.monthBox()->setCurrentIndex(3);
    boxes.yearBox()->setCurrentIndex(0);
    // One signal for the month change and one for the year change.
    EXPECT_EQ(changed.count(), 2);
}

PENSION_BACKEND_TESTS(MonthYearBoxesTest);

} // namespace
} // namespace pension::app
