/*
 * Gives the insurance tests two helpers. createInsurance runs an InsuranceListBuilder on the
 * fixture's database and returns its summary. insuranceRows reads one month's list_bime_mahane
 * rows back as flat text lines that tests can compare.
 */
#include "insurance_fixture.h"

#include <QSqlQuery>

namespace pension::insurance::testing {

InsuranceListSummary InsuranceTest::createInsurance(const QString &month, bool replace,
                                                    std::optional<QString> ledger,
                                                    const QString &listYear)
{
    // The month is parsed against listYear while workingYear stays the fixture's year, so the two
    // can differ when a caller passes another listYear.
    return InsuranceListBuilder(db(), {.month = payroll::SalaryMonth::parse(month, listYear),
                                       .workingYear = year,
                                       .ledger = std::move(ledger),
                                       .replace = replace})
        .build();
}

QStringList InsuranceTest::insuranceRows(const QString &month, const QString &listYear)
{
    // The ID column name goes through db().quote before it reaches ORDER BY, so the lines come
    // back in a fixed order.
    QSqlQuery query = db().exec(
        QStringLiteral("SELECT noe_list, sh_daftar_kol, cod_meli, khales_hoghogh, tabai_1_tedad, "
                       "tabai_2_tedad, tabai_3_tedad, name, taid_nahai FROM list_bime_mahane "
                       "WHERE mah = ? AND sal = ? ORDER BY ") +
            db().quote(QStringLiteral("ID")),
        {month, listYear});
    QStringList rows;
    while (query.next()) {
        QStringList cells;
        // Nine matches the nine selected columns. A null becomes "-" so an empty cell still keeps
        // its place in the space-joined line.
        for (int i = 0; i < 9; ++i)
            cells << (query.value(i).isNull() ? QStringLiteral("-") : query.value(i).toString());
        rows << cells.join(QLatin1Char(' '));
    }
    return rows;
}

} // namespace pension::insurance::testing
