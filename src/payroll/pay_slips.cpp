/*
 * Builds pay slips as report documents and writes a month's slips into one PDF. SlipPlans::read
 * loads the month's loan and share plans once. paySlip turns one SalaryRow into a document: the
 * amount fields, then one table of loans and one of share plans that the payee holds and the month
 * took an instalment for. writePaySlips hands the renderer a generator that builds one slip per
 * call until the rows run out. payeeRow finds the list row of a ledger and an optional heir
 * number; when it finds none it throws Error, listing the case's heirs if only heirs are on the
 * list.
 */
#include "payroll/pay_slips.h"

#include "data/error.h"
#include "data/money.h"
#include "payroll/salary_reports.h"
#include "reports/report_renderer.h"

namespace pension::payroll {

using namespace salary_report_parts;
using reports::ReportFields;
using reports::ReportTable;

namespace {

// Mixes columns stored on the row with amounts SalaryAmounts computed. Both kinds pass through
// data::formatMoney, and the order of the list is the order in which the fields print.
ReportFields slipFields(const SalaryRow &row)
{
    // "#,"; an empty amount prints 0, as in the lists.
    const auto computed = [](const char *label, qint64 amount) {
        return ReportFields::Field{QString::fromUtf8(label), data::formatMoney(amount)};
    };
    const auto stored = [&](const char *label, const char *column) {
        return computed(label, row.amount(QLatin1String(column)));
    };
    const SalaryAmounts &amounts = row.amounts();
    ReportFields fields;
    // The two health lines print computed amounts, not columns. The difference already includes
    // the tabai_2 and tabai_3 arrears, and the insurance includes moavaghe_bime.
    fields.fields = {
        {QStringLiteral(" : شماره دفتر کل"), row.text(QStringLiteral("sh_daftar_kol"))},
        {QStringLiteral(" : نام و نام خانوادگی"),
         row.text(QStringLiteral("name")) + QLatin1Char(' ') + row.text(QStringLiteral("family"))},
        {QStringLiteral(" : شماره حساب"), row.text(QStringLiteral("sh_hesab"))},
        {QStringLiteral(" : نام بانک"), row.text(QStringLiteral("onvan_bank"))},
        stored(" : حقوق", "hoghogh"),
        stored(" : عائله مندی ", "aele_mandi"),
        computed(": تفاوت بیمه سلامت", amounts.healthDifference),
        stored(": حق اولاد", "hagh_olad"),
        stored(": کسر وام", "kasr_vam"),
        stored(": بیمه تکمیلی", "bime_takmili"),
        computed(": بیمه سلامت", amounts.healthInsuranceWithArrears),
        stored(": تبعی 2", "tabai_2"),
        stored(": تبعی 3", "tabai_3"),
        stored(": کانون 1", "kanon_1"),
        stored(": کانون 2", "kanon_2"),
        stored(": کسر سایر وام ها", "vam_2"),
        stored(": بیمه عمر", "bime_omr"),
        computed(": جمع کسور", amounts.slipDeductions),
        computed(": قابل پرداخت", amounts.slipPayable),
    };
    return fields;
}

// The plans the month took an instalment for, one line each.
ReportTable planTable(const QList<reports::ReportColumn> &columns, const QList<ReportPlan> &plans,
                      const std::function<QVariantList(const ReportPlan &)> &cells)
{
    ReportTable table;
    table.columns = columns;
    for (const ReportPlan &plan : plans) {
        // Only plans with `taken` set get a line, so a plan the payee holds but was not charged
        // for this month is left off. With none taken, the table keeps its headings and has no
        // rows.
        if (plan.taken)
            table.rows << reports::ReportRow{.cells = cells(plan), .group = {}};
    }
    return table;
}

reports::ReportText caption(const QString &text)
{
    // Right-aligned and bold; used as the heading of each of the two plan tables.
    return {.text = text, .alignment = Qt::AlignRight, .bold = true};
}

} // namespace

SlipPlans SlipPlans::read(data::Database &database, const SalaryMonth &month,
                          std::optional<qint64> ledger)
{
    // Each MonthPlans reads its tables in its constructor, so this is where the database is
    // queried, loans first. A `ledger` narrows both reads to that one case.
    return {MonthPlans(database, loanTables, month, ledger),
            MonthPlans(database, shareTables, month, ledger)};
}

reports::ReportDocument paySlip(const reports::OrganisationHeading &heading,
                                const SalaryMonth &month, const SalaryRow &row,
                                const SlipPlans &plans, SlipSize size)
{
    ReportFields fields = slipFields(row);
    reports::ReportDocument slip;
    slip.page = reports::PageSetup::a4Portrait();
    // Half of A4 is 297 / 2 = 148.5 mm high, so the page is laid out landscape at 210 by 148.5
    // with 6 mm margins. The font shrinks to 8 points and three fields go on each line.
    if (size == SlipSize::HalfA4) {
        // A5 across, at a slightly smaller type, the amounts three to a line.
        slip.page = reports::PageSetup::custom(210, 148.5).withMargins(6);
        slip.fontPointSize = 8;
        fields.perLine = 3;
    }
    slip.title = QStringLiteral(" فیش حقوق - ") + monthWords(month);
    // A slip too long for its page names its payee again on the next.
    slip.continuedSubtitles << row.fullName() + QStringLiteral("   شماره دفتر کل : ") +
                                   row.text(QStringLiteral("sh_daftar_kol"));
    // Copied from the heading so the slip still prints a date without the heading's title band.
    slip.date = heading.date; // the slip has no title band
    // The sections print in this order: fields, caption, loans, caption, shares. Each lambda
    // returns its cells in the same order as that table's columns, so one cannot change without
    // the other. Both tables take their plans from heldBy, so an heir's slip shows only plans
    // under that heir's national code.
    slip.sections
        << fields << caption(QStringLiteral("سایر کسورات"))
        << planTable({textColumn(QStringLiteral("عنوان"), 2),
                      amountColumn(QStringLiteral("مبلغ کل وام"), false),
                      textColumn(QStringLiteral("تعداد کل اقساط")),
                      textColumn(QStringLiteral("تعداد اقساط\nپرداخت شده")),
                      amountColumn(QStringLiteral("مبلغ هر قسط"), false),
                      amountColumn(QStringLiteral("مانده کل وام"), false)},
                     plans.loans.heldBy(row),
                     [](const ReportPlan &loan) {
                         return QVariantList{loan.title, loan.amount,     loan.instalments,
                                             loan.paid,  loan.instalment, loan.balance};
                     })
        << caption(QStringLiteral("سهام"))
        << planTable(
               {textColumn(QStringLiteral("عنوان"), 2),
                amountColumn(QStringLiteral("مبلغ اولیه سهام"), false),
                amountColumn(QStringLiteral("مبلغ هر قسط"), false),
                amountColumn(QStringLiteral("جمع کلی ( تاکنون )"), false)},
               plans.shares.heldBy(row), [](const ReportPlan &share) {
                   return QVariantList{share.title, share.amount, share.instalment, share.balance};
               });
    return slip;
}

SalaryRow payeeRow(data::Database &database, const SalaryMonth &month, qint64 ledger,
                   std::optional<qint64> heir)
{
    QStringList heirs;
    // Scans the whole month's list, not just this ledger's rows, and returns the first row that
    // fits. With `heir`, a row fits when it is an heir row whose cod_varase equals the number;
    // without `heir`, it fits when it is not an heir row.
    for (const SalaryRow &row : readSalaryRows(database, SalaryListSelection::wholeMonth(month))) {
        if (row.ledger() != ledger)
            continue;
        const bool fits = heir ? row.isHeir() && row.amount(QStringLiteral("cod_varase")) == *heir
                               : !row.isHeir();
        if (fits)
            return row;
        // The heir rows seen along the way matter only if nothing fits, since a match returns at
        // once. They are kept as "number (name، national code)" for the error message.
        if (row.isHeir())
            heirs << row.text(QStringLiteral("cod_varase")) + QStringLiteral(" (") +
                         row.fullName().simplified() + QStringLiteral("، کد ملی ") +
                         row.text(QStringLiteral("cod_meli")) + u')';
    }
    const QString listed = QStringLiteral("در لیست حقوق ماه ") + month.month +
                           QStringLiteral(" سال ") + month.year +
                           QStringLiteral(" ردیفی با شماره دفتر کل ") + QString::number(ledger);
    // The retiree of a survivors' case is asked for, so the error lists the case's heirs and
    // points to --heir. Every other miss gets the plain not-found message, which adds the heir
    // number when one was asked for.
    if (!heir && !heirs.isEmpty())
        throw Error(listed + QStringLiteral(" برای بازنشسته نیست؛ فیش یکی از وارثان را با ") +
                    QStringLiteral("--heir و شماره وارث بخواهید: ") +
                    heirs.join(QStringLiteral("، ")));
    throw Error(listed +
                (heir ? QStringLiteral(" و شماره وارث ") + QString::number(*heir) : QString()) +
                QStringLiteral(" نیست"));
}

int writePaySlips(data::Database &database, const reports::OrganisationHeading &heading,
                  const SalaryMonth &month, const QList<SalaryRow> &rows, const QString &path,
                  const Progress &progress)
{
    // Refused before anything is read or any file is opened.
    if (rows.isEmpty())
        throw Error(QStringLiteral("در لیست حقوق این ماه ردیفی برای چاپ فیش نیست"));
    // Read without a ledger, so one read covers every row, whichever ledgers `rows` holds.
    const SlipPlans plans = SlipPlans::read(database, month);
    qsizetype next = 0;
    // The renderer calls this until it returns nullopt. `next` advances once per slip, and
    // progress is reported before each slip is built. For 3 rows the calls are progress(0,3),
    // progress(1,3) and progress(2,3); the fourth call returns nullopt.
    const auto nextSlip = [&]() -> std::optional<reports::ReportDocument> {
        if (next == rows.size())
            return std::nullopt;
        if (progress)
            progress(int(next), int(rows.size()));
        return paySlip(heading, month, rows.at(next++), plans, SlipSize::HalfA4);
    };
    // The slips are HalfA4, and TwoPagesEach places two of them on each sheet. The count returned
    // is whatever writePdf returns.
    return reports::ReportRenderer::writePdf(path, nextSlip,
                                             reports::ReportRenderer::Sheets::TwoPagesEach);
}

} // namespace pension::payroll
