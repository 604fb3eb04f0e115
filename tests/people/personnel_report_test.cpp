/*
 * Checks that the personnel report draws every number whole inside its table cell. The test
 * creates the 1397 yearly register table itself and fills three rows with numbers and names as
 * long as their columns allow. It reads the rows through a RecordSet and gives the built report to
 * numbersOutsideTheirCells, which returns the numbers drawn outside their cells and counts the
 * numbers it checked.
 */
#include "data/record_set.h"
#include "data/schema.h"
#include "people/personnel_report.h"
#include "reports/pdf_text.h"
#include "support/drawn_numbers.h"
#include "support/test_database.h"

namespace pension::people {
namespace {

// The personnel report of a register whose numbers run as long as their columns allow: every
// one is drawn whole in its cell.
class PersonnelReportTest : public testing::DatabaseTest {
protected:
    // The report is laid out on a GUI application, which is made sure to exist once before the
    // suite's tests run.
    static void SetUpTestSuite() { pension::testing::ensureGuiApplication(); }
};

TEST_P(PersonnelReportTest, LongNumbersAreDrawnWholeInTheirCells)
{
    const QString table = data::yearlyTableName(QStringLiteral("moshakhasat_ashkhas"), QStringLiteral("1397"));
    db().exec(db().dialect().createTable(table, data::Schema::instance().table(table)));
    // Ledger numbers 1,999,999,000 to 1,999,999,002 and sh_sh 1,999,999,999 are close to the
    // largest 32-bit values, so they are wide numbers to draw.
    for (int person = 0; person < 3; ++person)
        db().exec(QStringLiteral("INSERT INTO ") + db().quote(table) +
                      QStringLiteral(" (sh_daftar_kol, name, family, sh_sh, cod_meli, t_tavalod, "
                                     "t_bazneshastegi) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {1'999'999'000 + person, QStringLiteral("محمدعلی"),
                   QStringLiteral("عبدالحسین زاده"), 1'999'999'999, QStringLiteral("0012345678"),
                   QStringLiteral("1330/12/29"), QStringLiteral("1399/12/30")});
    data::RecordSet rows(db(), table);
    rows.open();
    reports::OrganisationHeading heading;
    heading.names = {QStringLiteral("اداره کل بازنشستگی استان")};
    heading.date = QStringLiteral("1399/12/30");
    int checked = 0;
    EXPECT_EQ(pension::testing::numbersOutsideTheirCells(personnelReport(heading, rows), &checked),
              QStringList());
    // An empty list alone would also pass if no numbers were found, so at least 12 checked numbers
    // are required.
    EXPECT_GE(checked, 12);
}

PENSION_BACKEND_TESTS(PersonnelReportTest);

} // namespace
} // namespace pension::people
