/*
 * Checks how the working year is opened and switched. Opening at start-up writes today's Solar
 * Hijri date into the organisation table of the year named by sal_load. Switching carries a given
 * date into another year's table and leaves sal_load as it was. A year that is missing, only
 * partly set up or malformed is refused with an Error that names what is wrong. Every test starts
 * with 1397 initialised as the loaded year and 1396 created beside it as a second complete year.
 */
#include "data/error.h"
#include "data/year_setup.h"
#include "session/working_year.h"
#include "support/test_database.h"

#include <QCalendar>

using namespace pension;

namespace {

class WorkingYearTest : public pension::testing::DatabaseTest {
protected:
    void SetUp() override
    {
        // 1397 becomes the year that sal_load names, which openAtStartUp and loadedYear read back.
        data::initialiseDatabase(db(), QStringLiteral("1397"));
        // 1396 gives the switch tests a year whose tables all exist.
        data::createYear(db(), QStringLiteral("1396"));
    }
    // Reads the date column of the table's first row; each organisation table here holds one row.
    QString storedDate(const QString &table)
    {
        return db().scalar(QStringLiteral("SELECT \"date\" FROM ") + table).toString();
    }
    // 1397/05/20 in the Solar Hijri calendar.
    const QDate m_today = QDate(1397, 5, 20, QCalendar(QCalendar::System::Jalali));
};

TEST_P(WorkingYearTest, StartUpStampsTheWorkingDateOfTheLoadedYear)
{
    // m_today is 1397/05/20 Solar Hijri, so the date is stored as year/month/day with two-digit
    // month and day.
    const app::OrganisationRecord record = app::openAtStartUp(db(), m_today);
    EXPECT_EQ(record.workingYear, u"1397");
    EXPECT_EQ(record.workingDate, u"1397/05/20");
    EXPECT_EQ(storedDate(QStringLiteral("masolin_1397")), u"1397/05/20");
}

TEST_P(WorkingYearTest, SwitchKeepsTheStartUpDateAndLeavesSalLoad)
{
    // The start-up date is passed on to the switch unchanged.
    const app::OrganisationRecord start = app::openAtStartUp(db(), m_today);
    const app::OrganisationRecord switched =
        app::switchWorkingYear(db(), QStringLiteral("1396"), start.workingDate);
    EXPECT_EQ(switched.workingYear, u"1396");
    // 1396's record gets the date from start-up (1397/05/20), not a date of its own year.
    EXPECT_EQ(storedDate(QStringLiteral("masolin_1396")), u"1397/05/20");
    // Switching changes only the returned record; the loaded year read from the database stays
    // 1397.
    EXPECT_EQ(app::loadedYear(db()), u"1397");
}

TEST_P(WorkingYearTest, SwitchToAYearWithoutTablesNamesTheMissingTable)
{
    try {
        // 1390 was never created, so none of its tables exist.
        app::switchWorkingYear(db(), QStringLiteral("1390"), QStringLiteral("1397/05/20"));
        FAIL() << "switched to a year without tables";
    } catch (const Error &e) {
        // The message must name at least the organisation table of the missing year.
        EXPECT_TRUE(e.message().contains(u"masolin_1390"));
    }
}

// A year only partly set up is refused before anything is written, naming every table it lacks;
// a malformed year is refused as such.
TEST_P(WorkingYearTest, SwitchToAPartlySetUpYearNamesWhatIsMissing)
{
    // A full 1395 is made and then two of its tables are dropped, leaving it partly set up.
    data::createYear(db(), QStringLiteral("1395"));
    db().exec(QStringLiteral("DROP TABLE farzandan_1395"));
    db().exec(QStringLiteral("DROP TABLE \"Data_sabet_1395\""));
    // missingYearTables lists the absent tables in this order; a complete year gives an empty
    // list.
    EXPECT_EQ(app::missingYearTables(db(), QStringLiteral("1395")),
              (QStringList{QStringLiteral("farzandan_1395"), QStringLiteral("Data_sabet_1395")}));
    EXPECT_TRUE(app::missingYearTables(db(), QStringLiteral("1396")).isEmpty());
    // The date held before the attempts, compared at the end to show nothing was written.
    const QString before = storedDate(QStringLiteral("masolin_1395"));
    const struct {
        const char *year;
        QStringList named;
    } cases[] = {
        {"1395",
         {QStringLiteral("farzandan_1395"), QStringLiteral("Data_sabet_1395"),
          QStringLiteral("۱۳۹۵")}},
        {"97", {QStringLiteral("«97»")}},
    };
    // 1395 must be reported by its two missing tables and by the year in Persian digits; "97" must
    // be reported in guillemets as a malformed year.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        try {
            app::switchWorkingYear(db(), QString::fromLatin1(c.year), QStringLiteral("1397/05/20"));
            ADD_FAILURE() << "switched";
        } catch (const Error &e) {
            for (const QString &name : c.named)
                EXPECT_TRUE(e.message().contains(name)) << e.message().toStdString();
            // masolin_1395 exists, so it must not be listed among the missing tables.
            EXPECT_FALSE(e.message().contains(u"masolin_1395"));
        }
    }
    // An unchanged date shows the refusal came before any write.
    EXPECT_EQ(storedDate(QStringLiteral("masolin_1395")), before);
}

TEST_P(WorkingYearTest, EmptyOrganisationRecordGetsARowHoldingOnlyTheDate)
{
    // With the organisation row deleted, start-up has no working year to read.
    db().exec(QStringLiteral("DELETE FROM masolin_1397"));
    const app::OrganisationRecord record = app::openAtStartUp(db(), m_today);
    // The year comes back empty and the date keeps only "/05/20" behind an empty year, as both the
    // record and the new row show.
    EXPECT_TRUE(record.workingYear.isEmpty());
    EXPECT_EQ(record.workingDate, u"/05/20");
    EXPECT_EQ(storedDate(QStringLiteral("masolin_1397")), u"/05/20");
}

// Runs every TEST_P above once for each database backend.
PENSION_BACKEND_TESTS(WorkingYearTest);

} // namespace
