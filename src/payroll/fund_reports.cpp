/*
 * Builds two reports of loan and share funds from the month's deduction plans, reading the
 * database and writing nothing. fundReport walks the scoped salary rows, takes each row's loans
 * and shares of the named fund from two MonthPlans sets, and turns them into at most one line
 * through fundLine, calling progress after each row. fundSummaryReport instead walks every fund
 * title of list_vam and adds up the month's loans that still have a balance, filtering them
 * through a ServiceCities lookup built from the year's two registers only when the scope names a
 * city. Both return a ReportDocument with a row-number column, a total label and the scope's type
 * as subtitle.
 */
#include "payroll/fund_reports.h"

#include "data/money.h"
#include "data/persian_text.h"
#include "data/schema.h"
#include "payroll/month_plans.h"

#include <QHash>

namespace pension::payroll {

using namespace salary_report_parts;
using data::sameText;
using reports::ReportDocument;
using reports::ReportRow;
using reports::ReportTable;

namespace {

// Adds up one QVariant member of every plan, chosen by pointer to member and read through
// data::amountOrZero; an empty list gives 0.
qint64 sumOf(const QList<ReportPlan> &plans, QVariant ReportPlan::*member)
{
    qint64 sum = 0;
    for (const ReportPlan &plan : plans)
        sum += data::amountOrZero(plan.*member);
    return sum;
}

// The row's plans of the fund, as the salary run charged them.
QList<ReportPlan> fundPlans(const MonthPlans &plans, const SalaryRow &row, const QString &fund)
{
    QList<ReportPlan> held;
    // heldBy already applies the payee rules of the salary run; this only keeps the plans whose
    // title matches the fund under sameText.
    for (const ReportPlan &plan : plans.heldBy(row)) {
        if (sameText(plan.title, fund))
            held.append(plan);
    }
    return held;
}

// One person's line: the loans the month took an instalment from (or, with none, the first
// loan), and every share plan of the fund. Empty when neither an instalment nor shares show.
std::optional<ReportRow> fundLine(const SalaryRow &row, const QList<ReportPlan> &loans,
                                  const QList<ReportPlan> &shares)
{
    // Only loans with a taken value had an instalment deducted this month; their instalments are
    // summed here.
    QList<ReportPlan> taken;
    qint64 instalments = 0;
    for (const ReportPlan &loan : loans) {
        if (loan.taken) {
            taken.append(loan);
            instalments += *loan.taken;
        }
    }
    // With no instalment taken, the first loan stands in for the amount and balance cells; mid(0,
    // 1) of an empty list is empty. Example: loans A (taken 50,000) and B (none) give counted =
    // [A] and instalments = 50,000.
    const QList<ReportPlan> counted = taken.isEmpty() ? loans.mid(0, 1) : taken;
    const qint64 shareBalance = sumOf(shares, &ReportPlan::balance);
    // A person whose loans took no instalment and who has no share balance gets no line at all.
    if (instalments <= 0 && shareBalance <= 0)
        return std::nullopt;
    // Cells with no plan behind them are an empty QVariant rather than 0.
    const auto amountOr = [](bool any, qint64 amount) {
        return any ? QVariant(amount) : QVariant();
    };
    // The instalment cell shows 0 for a person with no loan of the fund, but stays empty when
    // loans exist and none was taken; the first cell is left empty for the row number.
    return ReportRow{.cells = {QVariant(), row.value(QStringLiteral("sh_daftar_kol")),
                               row.fullName(), row.value(QStringLiteral("sh_hesab")),
                               amountOr(!counted.isEmpty(), sumOf(counted, &ReportPlan::amount)),
                               amountOr(!taken.isEmpty() || loans.isEmpty(), instalments),
                               amountOr(!shares.isEmpty(), sumOf(shares, &ReportPlan::instalment)),
                               amountOr(!counted.isEmpty(), sumOf(counted, &ReportPlan::balance)),
                               amountOr(!shares.isEmpty(), shareBalance)},
                     .group = {}};
}

// Fund, month and year always appear; the city part is appended only when the scope names one.
QString fundTitle(const SalaryMonth &month, const QString &fund, const QString &city)
{
    QString title = QStringLiteral("صندوق :  ( ") + fund + QStringLiteral(" ) ") +
                    QStringLiteral("ماه : ") + QStringLiteral(" ( ") + month.month +
                    QStringLiteral(" ") + QStringLiteral(" ) ") + QStringLiteral("سال : ") +
                    QStringLiteral(" ( ") + month.year + QStringLiteral(" ") +
                    QStringLiteral(" ) ");
    if (!city.isEmpty())
        title +=
            QStringLiteral("شهرستان : ") + QStringLiteral(" ( ") + city + QStringLiteral(" ) ");
    return title;
}

// Where the people of a year's registers serve: a living retiree by ledger number, an heir by
// ledger number and national code.
class ServiceCities {
public:
    // Each register is read once in ID order, and a key already present is skipped, so the first
    // row of a ledger number (or ledger and code) decides the city. Retirees are kept only when
    // vaziyat_hayati matches "عادی".
    ServiceCities(data::Database &database, const QString &year)
    {
        QSqlQuery retirees = read(database, year, QStringLiteral("moshakhasat_ashkhas"),
                                  QStringLiteral("vaziyat_hayati"));
        while (retirees.next()) {
            const qint64 ledger = data::amountOrZero(retirees.value(0));
            if (sameText(retirees.value(1).toString(), QStringLiteral("عادی")) &&
                !m_retirees.contains(ledger))
                m_retirees.insert(ledger, retirees.value(2).toString());
        }
        QSqlQuery heirs =
            read(database, year, QStringLiteral("zir_form_movazafin"), QStringLiteral("cod_meli"));
        while (heirs.next()) {
            const auto code = digitsNumber(heirs.value(1).toString());
            // value_or(-1) only fills the key; a row whose cod_meli gives no number is not
            // inserted.
            const QPair<qint64, qint64> key{data::amountOrZero(heirs.value(0)), code.value_or(-1)};
            if (code && !m_heirs.contains(key))
                m_heirs.insert(key, heirs.value(2).toString());
        }
    }

    // True when the retiree of the plan's ledger number or the heir of its ledger and national
    // code serves in the city; a plan without a national code is looked up under -1, the same
    // placeholder the constructor uses.
    bool serves(const ReportPlan &plan, const QString &city) const
    {
        const auto in = [&city](const std::optional<QString> &where) {
            return where && sameText(*where, city);
        };
        const auto retiree = m_retirees.constFind(plan.ledger);
        const auto heir = m_heirs.constFind({plan.ledger, plan.nationalCode.value_or(-1)});
        return in(retiree == m_retirees.constEnd() ? std::nullopt : std::optional(*retiree)) ||
               in(heir == m_heirs.constEnd() ? std::nullopt : std::optional(*heir));
    }

private:
    // requireTable runs before the query so a missing yearly table is refused up front. The column
    // order (ledger, the given column, city) is what the constructor's value(0), value(1) and
    // value(2) rely on.
    static QSqlQuery read(data::Database &database, const QString &year, const QString &base,
                          const QString &column)
    {
        const QString table = data::yearlyTableName(base, year);
        database.requireTable(table);
        return database.exec(QStringLiteral("SELECT sh_daftar_kol, ") + column +
                             QStringLiteral(", onvan_shahr_khedmat FROM ") + database.quote(table) +
                             QStringLiteral(" ORDER BY ") + database.quote(QStringLiteral("ID")));
    }

    QHash<qint64, QString> m_retirees;
    QHash<QPair<qint64, qint64>, QString> m_heirs;
};

} // namespace

ReportDocument fundReport(data::Database &database, const reports::OrganisationHeading &heading,
                          const SalaryMonth &month, const QList<SalaryRow> &rows,
                          const QString &fund, const SalaryReportScope &scope,
                          const Progress &progress)
{
    // Both plan sets are loaded once for the month, before the row loop, rather than per row.
    const MonthPlans loans(database, loanTables, month);
    const MonthPlans shares(database, shareTables, month);
    const QList<SalaryRow> shown = rowsInScope(rows, scope);
    ReportTable table;
    table.columns = {rowNumberColumn(),
                     textColumn(QStringLiteral("شماره دفتر کل")),
                     textColumn(QStringLiteral("نام و نام خانوداگی"), 2.2),
                     textColumn(QStringLiteral("شماره حساب"), 2),
                     amountColumn(QStringLiteral("مبلغ کل\nوام")),
                     amountColumn(QStringLiteral("مبلغ قسط پرداخت شده")),
                     amountColumn(QStringLiteral("مبلغ سهام")),
                     amountColumn(QStringLiteral("مانده وام")),
                     amountColumn(QStringLiteral("موجودی سهام"))};
    // Progress counts scoped rows, not printed lines: a row that yields no line still advances it,
    // so done reaches shown.size().
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const SalaryRow &row = shown.at(i);
        if (auto line = fundLine(row, fundPlans(loans, row, fund), fundPlans(shares, row, fund)))
            table.rows << *line;
        if (progress)
            progress(int(i + 1), int(shown.size()));
    }
    table.totalLabel = QStringLiteral(" جمع کل : ");
    ReportDocument report =
        document(heading, reports::PageSetup::a4Portrait(), fundTitle(month, fund, scope.city));
    report.fontPointSize = 8; // nine columns on an upright sheet
    report.subtitles << typeWord(scope.type);
    report.sections << table;
    return report;
}

// Works from all of the month's loans, not from salary rows; the ServiceCities lookup is built
// only when the scope names a city.
ReportDocument fundSummaryReport(data::Database &database,
                                 const reports::OrganisationHeading &heading,
                                 const SalaryMonth &month, const QString &year,
                                 const SalaryReportScope &scope)
{
    const MonthPlans loans(database, loanTables, month);
    std::optional<ServiceCities> cities;
    if (!scope.city.isEmpty())
        cities.emplace(database, year);
    ReportTable table;
    table.columns = {rowNumberColumn(), textColumn(QStringLiteral("نام صندوق"), 3),
                     amountColumn(QStringLiteral("مبلغ کل وام")),
                     amountColumn(QStringLiteral("مانده وام"))};
    // Every fund title gets a row, in ID order, even with no open loan, in which case both sums
    // are 0; loans whose title matches no list_vam row are never counted.
    QSqlQuery funds = database.exec(QStringLiteral("SELECT onvan_vam FROM list_vam ORDER BY ") +
                                    database.quote(QStringLiteral("ID")));
    while (funds.next()) {
        const QString fund = funds.value(0).toString();
        QList<ReportPlan> open;
        for (const ReportPlan &loan : loans.plans()) {
            // Only loans with a balance above 0 count as open; the city filter applies only when
            // cities was built.
            if (sameText(loan.title, fund) && data::amountOrZero(loan.balance) > 0 &&
                (!cities || cities->serves(loan, scope.city)))
                open.append(loan);
        }
        table.rows << ReportRow{.cells = {QVariant(), fund, sumOf(open, &ReportPlan::amount),
                                          sumOf(open, &ReportPlan::balance)},
                                .group = {}};
    }
    table.totalLabel = QStringLiteral(" جمع کل : ");
    // The heading carries the city only for a city scope, otherwise an empty title.
    ReportDocument report =
        document(heading, reports::PageSetup::a4Portrait(),
                 scope.city.isEmpty() ? QString() : QStringLiteral("شهرستان : ") + scope.city);
    report.subtitles << typeWord(scope.type);
    report.sections << table;
    return report;
}

} // namespace pension::payroll
