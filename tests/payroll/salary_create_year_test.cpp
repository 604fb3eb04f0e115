/*
 * Checks that `salary create` builds the month's list from the registers of the year named by
 * --working-year, not from those of the list's own year. SetUp puts retiree 101 only in the
 * fixture year's register and creates the later year with empty registers. So a run under the
 * later working year finds nobody unless a test adds someone there. Each test reads the exit
 * status, both output streams and table snapshots.
 */
#include "salary_fixture.h"

#include "data/year_setup.h"
#include "support/command_line.h"

namespace pension::payroll::testing {
namespace {

using pension::testing::CliResult;

// `salary create` builds a list from the working year's registers, whatever year it is for.
class SalaryCreateYearTest : public SalaryTest {
protected:
    void SetUp() override
    {
        SalaryTest::SetUp();
        addRetiree(101);
        // Creates the later year's tables, which start empty; retiree 101 exists only in the
        // fixture year's register.
        data::createYear(db(), kLater);
    }

    // Always asks for month 4 of the fixture year; only the working year and any extra words
    // change between calls.
    CliResult create(const QString &workingYear, const QStringList &more = {})
    {
        return pension::testing::runCli(
            QStringList{QStringLiteral("--db"), m_test.url(), QStringLiteral("--working-year"),
                        workingYear, QStringLiteral("salary"), QStringLiteral("create"),
                        QStringLiteral("--month"), QStringLiteral("4"), QStringLiteral("--year"),
                        year} +
            more);
    }

    // Static so that SetUp can use it; the note and the refusal text below both name this year.
    static inline const QString kLater = QStringLiteral("1405");
    const QString kNote =
        QStringLiteral("لیست حقوق ماه 4 سال 1397 از پرونده‌های سال کاری 1405 ساخته می‌شود\n");
    const QString kNobody =
        QStringLiteral("در پرونده‌های سال 1405 کسی برای لیست حقوق نیست؛ هیچ ردیفی ایجاد نشد");
};

TEST_P(SalaryCreateYearTest, ARunThatWouldWriteNoRowIsRefusedAndWritesNothing)
{
    const QString before = snapshot();
    CliResult result = create(kLater);
    // Status 1 with nothing on standard output. The refusal goes to standard error after the note,
    // and the unchanged snapshot shows that no row was written.
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    EXPECT_TRUE(result.err.startsWith(kNote)) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(kNobody)) << result.err.toStdString();
    EXPECT_EQ(snapshot(), before);

    // The working year's own registers make the list, and nothing is said of the year.
    result = create(year);
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QStringLiteral("پرونده‌های سال"))) << result.err.toStdString();
    // Retiree 101 gives the month its single row.
    EXPECT_EQ(count(QStringLiteral("hoghogh_mahane"), QStringLiteral("mah = '4'")), 1);

    // Replacing it with nothing leaves it as it is.
    const QString made = snapshot();
    // A replacing run that would write no row is refused, and the list already made survives it.
    result = create(kLater, {QStringLiteral("--replace")});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(kNobody)) << result.err.toStdString();
    EXPECT_EQ(snapshot(), made);
}

TEST_P(SalaryCreateYearTest, AListOfAnotherYearSaysWhoseRegistersItRead)
{
    // Adds someone to the later year's register only, with a net amount different from the fixture
    // default.
    insert(QStringLiteral("moshakhasat_ashkhas_1405"),
           {{QStringLiteral("sh_daftar_kol"), 102}, {QStringLiteral("khales_hoghogh"), 9'000'000}});
    const CliResult result = create(kLater);
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.startsWith(kNote)) << result.err.toStdString();
    // The row takes the later year's net of 9,000,000. Retiree 101, who is only in the fixture
    // year's register, gets no row.
    EXPECT_EQ(listRow(QStringLiteral("4"), 102).value(QStringLiteral("hoghogh")).toLongLong(),
              9'000'000);
    EXPECT_TRUE(listRow(QStringLiteral("4"), 101).isEmpty());
}

// Instantiates the parameterised suite; TEST_P cases do not run without it.
PENSION_BACKEND_TESTS(SalaryCreateYearTest);

} // namespace
} // namespace pension::payroll::testing
