/*
 * Builds the printed salary reports from rows read once per selection. These are the list by
 * persons (full or limited), the whole-month summary by payee type, salary and deduction lists by
 * city, and the life-insurance lists. Each report is described as SalaryColumn pairs: a report
 * column plus a function that takes its value from a SalaryRow, either a stored column or a
 * computed SalaryAmounts member. personTable turns these into one line per row, and groupSumTable
 * into one line per run of equal group text with summed amounts, so rows must already be ordered
 * by group. The city reports first filter rows with rowsInScope, then order them with
 * sortedByCity.
 */
#include "payroll/salary_reports.h"

#include "data/money.h"
#include "data/persian_text.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <functional>

namespace pension::payroll {

using namespace salary_report_parts;
using data::sameText;
using reports::ReportColumn;
using reports::ReportDocument;
using reports::ReportRow;
using reports::ReportTable;

namespace {

// A printed column and where its value comes from.
struct SalaryColumn {
    ReportColumn column;
    // Called once per printed row; stored columns return the raw row value, computed ones a single
    // member of row.amounts().
    std::function<QVariant(const SalaryRow &)> value;
};

SalaryColumn stored(const QString &heading, const QString &column, double width = 1)
{
    return {textColumn(heading, width),
            [column](const SalaryRow &row) { return row.value(column); }};
}

SalaryColumn storedAmount(const QString &heading, const QString &column)
{
    return {amountColumn(heading), [column](const SalaryRow &row) { return row.value(column); }};
}

// Takes a pointer to a SalaryAmounts member, so any computed amount becomes a column by naming its
// field, e.g. &SalaryAmounts::payable.
SalaryColumn computed(const QString &heading, qint64 SalaryAmounts::*amount)
{
    return {amountColumn(heading),
            [amount](const SalaryRow &row) { return QVariant(row.amounts().*amount); }};
}

SalaryColumn rowNumber()
{
    // Returns an empty value; the printed number comes from the column's RowNumber format, not
    // from the row.
    return {rowNumberColumn(), [](const SalaryRow &) { return QVariant(); }};
}

SalaryColumn ledgerNumber()
{
    return stored(QStringLiteral("شماره دفتر کل"), QStringLiteral("sh_daftar_kol"));
}

SalaryColumn fullName()
{
    return {textColumn(QStringLiteral("نام و نام خانوداگی"), 2.5),
            [](const SalaryRow &row) { return QVariant(row.fullName()); }};
}

QList<SalaryColumn> personColumns()
{
    return {rowNumber(), ledgerNumber(), stored(QStringLiteral("نام"), QStringLiteral("name")),
            stored(QStringLiteral("نام خانوادگی"), QStringLiteral("family"), 1.4)};
}

const QString healthDifference = QStringLiteral("تفاوت\nبیمه سلامت");

// The dependants' insurance and the association dues, side by side in every list.
QList<SalaryColumn> dependantsAndDues()
{
    return {storedAmount(QStringLiteral("تبعی 2"), QStringLiteral("tabai_2")),
            storedAmount(QStringLiteral("تبعی 3"), QStringLiteral("tabai_3")),
            storedAmount(QStringLiteral("کانون 1"), QStringLiteral("kanon_1")),
            storedAmount(QStringLiteral("کانون 2"), QStringLiteral("kanon_2"))};
}

// D and P, the last two columns of the lists and the summary.
QList<SalaryColumn> deductionsAndPayable()
{
    return {computed(QStringLiteral("جمع کسور"), &SalaryAmounts::deductions),
            computed(QStringLiteral("قابل پرداخت"), &SalaryAmounts::payable)};
}

// The columns of the list by persons and of the city lists. The city lists print the health
// difference without the insurance arrears, which they add to the health insurance.
QList<SalaryColumn> allFieldColumns(bool arrearsWithInsurance)
{
    // The two uses of arrearsWithInsurance move together. With true, the health difference
    // excludes arrears and health insurance is computed with them. With false, the health
    // difference includes arrears and the stored bime_salamat is printed.
    return personColumns() +
           QList<SalaryColumn>{
               storedAmount(QStringLiteral("حقوق"), QStringLiteral("hoghogh")),
               computed(healthDifference, arrearsWithInsurance
                                              ? &SalaryAmounts::healthDifference
                                              : &SalaryAmounts::healthDifferenceWithArrears),
               storedAmount(QStringLiteral("عائله مندی"), QStringLiteral("aele_mandi")),
               storedAmount(QStringLiteral("حق اولاد"), QStringLiteral("hagh_olad")),
               storedAmount(QStringLiteral("کسر وام"), QStringLiteral("kasr_vam")),
               storedAmount(QStringLiteral("بیمه تکمیلی"), QStringLiteral("bime_takmili")),
               arrearsWithInsurance
                   ? computed(QStringLiteral("بیمه سلامت"),
                              &SalaryAmounts::healthInsuranceWithArrears)
                   : storedAmount(QStringLiteral("بیمه سلامت"), QStringLiteral("bime_salamat")),
           } +
           dependantsAndDues() +
           QList<SalaryColumn>{
               storedAmount(QStringLiteral("بیمه عمر"), QStringLiteral("bime_omr")),
               storedAmount(QStringLiteral("کسر وام سایر"), QStringLiteral("vam_2")),
           } +
           deductionsAndPayable();
}

// Holds only the person columns and four income amounts, with no deductions or payable; its health
// difference is always the one without arrears.
QList<SalaryColumn> limitedFieldColumns()
{
    return personColumns() +
           QList<SalaryColumn>{
               storedAmount(QStringLiteral("حقوق"), QStringLiteral("hoghogh")),
               computed(healthDifference, &SalaryAmounts::healthDifference),
               storedAmount(QStringLiteral("عائله مندی"), QStringLiteral("aele_mandi")),
               storedAmount(QStringLiteral("حق اولاد"), QStringLiteral("hagh_olad")),
           };
}

// There are no person columns, since the summary prints only sums, one line per payee type.
QList<SalaryColumn> summaryColumns()
{
    return QList<SalaryColumn>{
               storedAmount(QStringLiteral("حقوق"), QStringLiteral("hoghogh")),
               storedAmount(QStringLiteral("کسر وام"), QStringLiteral("kasr_vam")),
               storedAmount(QStringLiteral("بیمه تکمیلی"), QStringLiteral("bime_takmili")),
               computed(QStringLiteral("دریافتی از سازمان"), &SalaryAmounts::received),
               storedAmount(QStringLiteral("بیمه سلامت"), QStringLiteral("bime_salamat")),
           } +
           dependantsAndDues() +
           QList<SalaryColumn>{
               storedAmount(QStringLiteral("کسر وام سایر"), QStringLiteral("vam_2")),
               computed(healthDifference, &SalaryAmounts::healthDifferenceWithArrears),
               storedAmount(QStringLiteral("بیمه عمر"), QStringLiteral("bime_omr")),
           } +
           deductionsAndPayable();
}

// One line per row; with `groups`, each row carries its group's text.
ReportTable personTable(const QList<SalaryColumn> &columns, const QList<SalaryRow> &rows,
                        const QString &totalLabel, const QStringList &groups = {})
{
    ReportTable table;
    for (const SalaryColumn &column : columns)
        table.columns << column.column;
    table.rows.reserve(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        ReportRow line;
        line.cells.reserve(columns.size());
        for (const SalaryColumn &column : columns)
            line.cells << column.value(rows.at(r));
        // QStringList::value returns an empty string past the end, so with no `groups` every
        // line's group is empty.
        line.group = groups.value(r);
        table.rows << line;
    }
    table.totalLabel = totalLabel;
    return table;
}

// One line per run of rows with the same group text (`groups`, one per row): `leading` cells,
// the group's text, then the sums of `amounts`.
ReportTable groupSumTable(const QList<ReportColumn> &leading, const ReportColumn &label,
                          const QList<SalaryColumn> &amounts, const QList<SalaryRow> &rows,
                          const QStringList &groups)
{
    ReportTable table;
    table.columns = leading;
    table.columns << label;
    for (const SalaryColumn &column : amounts)
        table.columns << column.column;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // A new summing line starts whenever the group text differs from the previous row's.
        // Non-adjacent rows of one group would give separate lines, which is why callers sort by
        // group first.
        if (r == 0 || groups.at(r) != groups.at(r - 1)) {
            ReportRow line;
            // The leading cells are default (empty) values; after them come the group text and one
            // zero sum per amount column.
            line.cells = QVariantList(leading.size());
            line.cells << groups.at(r);
            line.cells.append(QVariantList(amounts.size(), qint64(0)));
            table.rows << line;
        }
        QVariantList &cells = table.rows.last().cells;
        for (qsizetype c = 0; c < amounts.size(); ++c) {
            // Sum cells sit after the leading cells and the label; e.g. one leading column puts
            // the first amount's sum at index 2. Each row's value passes through amountOrZero
            // before it is added.
            QVariant &sum = cells[leading.size() + 1 + c];
            sum = sum.toLongLong() + data::amountOrZero(amounts[c].value(rows.at(r)));
        }
    }
    // This label is only a default; the summary report replaces it after the call.
    table.totalLabel = QStringLiteral(" جمع کل : ");
    return table;
}

QString cityOf(const SalaryRow &row)
{
    return row.text(QStringLiteral("onvan_shahr"));
}

// Sorted by city in the Persian order, the list order kept within a city.
QList<SalaryRow> sortedByCity(const QList<SalaryRow> &rows)
{
    // Keys are built once per row from data::comparisonForm of the city name, not the raw text.
    // Each key carries the row's index, so the rows can be copied back in sorted order.
    QCollator collator(QLocale(QLocale::Persian, QLocale::Iran));
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r)
        keys.emplace_back(collator.sortKey(data::comparisonForm(cityOf(rows.at(r)))), r);
    // A stable sort keeps the rows of one city in the order they arrived, which is the list order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    QList<SalaryRow> sorted;
    sorted.reserve(rows.size());
    for (const auto &key : keys)
        sorted.append(rows.at(key.second));
    return sorted;
}

// The city group of each row sorted by city, named as its first row spells it: one city typed
// with either yeh or kaf is one group.
QStringList cityGroups(const QList<SalaryRow> &sorted)
{
    QStringList groups;
    for (const SalaryRow &row : sorted) {
        const QString city = cityOf(row);
        // Each city is compared only with the previous group's name, so the input must already be
        // sorted by city. A later spelling that sameText treats as equal reuses the first row's
        // spelling, so the group text stays identical across the run.
        groups << (!groups.isEmpty() && sameText(groups.last(), city) ? groups.last() : city);
    }
    return groups;
}

const reports::PageSetup wideSheet = reports::PageSetup::custom(437, 210);

} // namespace

namespace salary_report_parts {

QString monthWords(const SalaryMonth &month)
{
    return QStringLiteral("ماه ( ") + month.month + QStringLiteral(" ) سال  ( ") + month.year +
           QStringLiteral(" )");
}

ReportDocument document(const reports::OrganisationHeading &heading, const reports::PageSetup &page,
                        const QString &title)
{
    ReportDocument document;
    document.page = page;
    document.title = title;
    heading.applyTo(document);
    return document;
}

ReportColumn rowNumberColumn()
{
    // The row-number column is marked not summed, unlike the amount columns.
    return {.heading = QStringLiteral("ردیف"),
            .width = 0.8,
            .format = reports::CellFormat::RowNumber,
            .alignment = Qt::AlignHCenter,
            .summed = false};
}

ReportColumn textColumn(const QString &heading, double width)
{
    return {.heading = heading, .width = width};
}

ReportColumn amountColumn(const QString &heading, bool summed)
{
    return {.heading = heading,
            .width = 1.2,
            .format = reports::CellFormat::Amount,
            .alignment = Qt::AlignLeft,
            .summed = summed};
}

} // namespace salary_report_parts

QString typeWord(PayeeType type)
{
    // Both, and any value outside the listed cases, fall through to the combined word after the
    // switch.
    switch (type) {
    case PayeeType::Retirees:
        return QStringLiteral("بازنشستگان");
    case PayeeType::Movazafin:
        return QStringLiteral("موظفین");
    case PayeeType::Both:
        break;
    }
    return QStringLiteral("بازنشستگان - موظفین");
}

QList<SalaryRow> readSalaryRows(data::Database &database, const SalaryListSelection &selection)
{
    QList<SalaryRow> rows;
    // Reads exactly SalaryRow::columns(), so each SalaryRow gets its values in the order it
    // expects; the read rows are moved in, not copied.
    for (QVariantList &values : selectedSalaryRows(database, selection, SalaryRow::columns()))
        rows.append(SalaryRow(std::move(values)));
    return rows;
}

QList<SalaryRow> rowsInScope(const QList<SalaryRow> &rows, const SalaryReportScope &scope)
{
    QList<SalaryRow> kept;
    for (const SalaryRow &row : rows) {
        // Both keeps every row; otherwise heirs match Movazafin and non-heirs match Retirees. The
        // city test uses sameText, and an empty scope city keeps all cities.
        const bool typeFits =
            scope.type == PayeeType::Both || row.isHeir() == (scope.type == PayeeType::Movazafin);
        if (typeFits && (scope.city.isEmpty() || sameText(cityOf(row), scope.city)))
            kept.append(row);
    }
    return kept;
}

ReportDocument salaryListReport(const reports::OrganisationHeading &heading,
                                const SalaryMonth &month, const QList<SalaryRow> &rows,
                                ListFields fields)
{
    const bool all = fields == ListFields::All;
    // All fields use the wide sheet; the limited list uses A4 portrait.
    ReportDocument report = document(heading, all ? wideSheet : reports::PageSetup::a4Portrait(),
                                     QStringLiteral("لیست حقوق - ") + monthWords(month));
    // Passing false prints the health difference with arrears and the stored health insurance,
    // unlike the city lists.
    report.sections << personTable(all ? allFieldColumns(false) : limitedFieldColumns(), rows,
                                   QStringLiteral("جمع : "));
    return report;
}

ReportDocument salarySummaryReport(const reports::OrganisationHeading &heading,
                                   const SalaryMonth &month, const QList<SalaryRow> &rows)
{
    ReportDocument report = document(heading, reports::PageSetup::custom(357, 316),
                                     QStringLiteral("نماینده لیست حقوق - ") + monthWords(month));
    report.fontPointSize = 8; // fourteen sums of the whole month side by side
    QList<SalaryRow> byType = rows;
    // The stable sort moves retirees before heirs while keeping list order within each type.
    // groupSumTable then sees at most two runs and prints at most two lines.
    std::stable_sort(byType.begin(), byType.end(), [](const SalaryRow &a, const SalaryRow &b) {
        return !a.isHeir() && b.isHeir();
    });
    QStringList types;
    for (const SalaryRow &row : byType)
        types << typeWord(row.isHeir() ? PayeeType::Movazafin : PayeeType::Retirees);
    // No leading columns and an unheaded label column, so each line is a type word followed by
    // that type's sums.
    ReportTable table = groupSumTable({}, textColumn({}), summaryColumns(), byType, types);
    table.totalLabel = QStringLiteral("جمع : ");
    report.sections << table;
    return report;
}

ReportDocument salaryByCityReport(const reports::OrganisationHeading &heading,
                                  const SalaryMonth &month, const QList<SalaryRow> &rows,
                                  const SalaryReportScope &scope)
{
    const QString title = QStringLiteral("لیست حقوق - ") + monthWords(month);
    // Rows are filtered first, then sorted by city, so cityGroups and the table's grouping see
    // each city as one contiguous run.
    const QList<SalaryRow> shown = sortedByCity(rowsInScope(rows, scope));
    ReportDocument report;
    // Without a city, the whole scope is printed with a header and a subtotal per city group. With
    // a city, it is one plain table and the city is named in the title.
    if (scope.city.isEmpty()) {
        report = document(heading, wideSheet, title);
        ReportTable table = personTable(allFieldColumns(true), shown, QStringLiteral(" جمع کل : "),
                                        cityGroups(shown));
        table.grouping = reports::ReportGrouping{.headerText = QStringLiteral("شهرستان : %1"),
                                                 .footerLabel = QStringLiteral("جمع شهرستان : ")};
        report.sections << table;
    } else {
        report = document(heading, wideSheet, title + QStringLiteral(" شهرستان : ") + scope.city);
        report.sections << personTable(allFieldColumns(true), shown, QStringLiteral("جمع : "));
    }
    // The subtitle names the payee type in both branches.
    report.subtitles << typeWord(scope.type);
    return report;
}

ReportDocument deductionsByCityReport(const reports::OrganisationHeading &heading,
                                      const SalaryMonth &month, const QList<SalaryRow> &rows,
                                      const SalaryReportScope &scope)
{
    const QList<SalaryRow> shown = sortedByCity(rowsInScope(rows, scope));
    const QList<SalaryColumn> deductions{
        computed(QStringLiteral("جمع کسورات"), &SalaryAmounts::deductions)};
    ReportDocument report;
    // For all cities, there is one numbered line per city with its deduction sum; for one city,
    // each person's deductions are listed with a grand total.
    if (scope.city.isEmpty()) {
        report = document(heading, reports::PageSetup::a4Portrait(),
                          QStringLiteral("نماینده کسورات - ") + monthWords(month));
        report.sections << groupSumTable({rowNumberColumn()},
                                         textColumn(QStringLiteral("شهرستان"), 3), deductions,
                                         shown, cityGroups(shown));
    } else {
        report = document(heading, reports::PageSetup::a4Portrait(),
                          QStringLiteral("ریز کسورات شهرستان ( ") + scope.city +
                              QStringLiteral(" )  - ") + monthWords(month));
        report.sections << personTable(
            {rowNumber(), ledgerNumber(), fullName(),
             computed(QStringLiteral("مبلغ کسورات"), &SalaryAmounts::deductions)},
            shown, QStringLiteral(" جمع کل : "));
    }
    report.subtitles << typeWord(scope.type);
    return report;
}

ReportDocument lifeInsuranceReport(const reports::OrganisationHeading &heading,
                                   const SalaryMonth &month, const QList<SalaryRow> &rows,
                                   LifeInsuranceShare share)
{
    // The employee share reads bime_omr on A4; the organisation share reads bime_omr_dastgah on
    // letter-size paper.
    const bool employee = share == LifeInsuranceShare::Employee;
    const QString column =
        employee ? QStringLiteral("bime_omr") : QStringLiteral("bime_omr_dastgah");
    const QString shareWords =
        employee ? QStringLiteral("سهم کارمند") : QStringLiteral("سهم دستگاه");
    ReportDocument report = document(
        heading, employee ? reports::PageSetup::a4Portrait() : reports::PageSetup::letterPortrait(),
        QStringLiteral("لیست بیمه عمر سال  ") + month.year + QStringLiteral("  ") + shareWords);
    QList<SalaryRow> insured;
    // Only rows whose chosen amount is above zero are listed, so zero and negative amounts are
    // left out of both the table and its sum.
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(insured),
                 [&](const SalaryRow &row) { return row.amount(column) > 0; });
    report.sections << personTable(
        {ledgerNumber(), stored(QStringLiteral("نام"), QStringLiteral("name")),
         stored(QStringLiteral("نام خانوادگی"), QStringLiteral("family"), 1.4),
         stored(QStringLiteral("کد ملی"), QStringLiteral("cod_meli")),
         storedAmount(QStringLiteral("مبلغ بیمه عمر \n") + shareWords, column)},
        insured, QStringLiteral("جمع : "));
    return report;
}

} // namespace pension::payroll
