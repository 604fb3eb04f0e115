/*
 * Carries one month's deduction-statement rows in kosorat over to the following month.
 * followingMonth works out the target month and requireDeductionRows refuses an empty source.
 * carryOverDeductions then runs the checks, the delete and the copy inside one transaction. That
 * transaction is locked on the target's deductions key and also on the target's salary-month lock,
 * and it records the operation in the history before committing. The returned summary carries the
 * target month and the numbers of rows deleted and copied.
 */
#include "documents/deductions_statement.h"

#include "data/error.h"
#include "data/history.h"
#include "data/many_rows.h"

namespace pension::documents {

namespace {

const QString kTable = QStringLiteral("kosorat");

// Keyed on the target month: year 1402, month 3 gives "deductions-1402-3". Two carry-overs into
// the same month wait for each other, while carry-overs into other months do not.
QString lockKey(const DeductionsMonth &month)
{
    return QStringLiteral("deductions-") + month.year + QLatin1Char('-') + month.month;
}

} // namespace

DeductionsMonth followingMonth(const DeductionsMonth &month)
{
    // Month 5 of 1402 becomes month 6 of 1402, and month 12 of 1402 becomes month 1 of 1403.
    const int number = month.month.toInt();
    // Parsed, so the month after the last working year is refused.
    if (number < 12)
        return DeductionsMonth::parse(QString::number(number + 1), month.year);
    return DeductionsMonth::parse(QStringLiteral("1"), QString::number(month.year.toInt() + 1));
}

int deductionRowCount(data::Database &database, const DeductionsMonth &month)
{
    return database
        .scalar(QStringLiteral("SELECT COUNT(*) FROM kosorat WHERE ") +
                    DeductionsMonth::condition(),
                month.values())
        .toInt();
}

void requireDeductionRows(data::Database &database, const DeductionsMonth &month)
{
    if (deductionRowCount(database, month) == 0)
        throw Error(QStringLiteral("نماینده کسورات ماه ") + month.month + QStringLiteral(" سال ") +
                    month.year + QStringLiteral(" ردیفی ندارد"));
}

CarryOverSummary carryOverDeductions(data::Database &database, const DeductionsMonth &month,
                                     bool replace)
{
    CarryOverSummary summary{.target = followingMonth(month)};
    // Only a replace calls beforeManyRows, and it does so before the transaction opens.
    if (replace)
        data::beforeManyRows(database);
    data::Transaction transaction(database, lockKey(summary.target));
    requireDeductionRows(database, month);
    // The month's lock keeps its approval from coming between the check and the rows written.
    payroll::lockAlso(database, summary.target.lockKey());
    if (payroll::isApproved(database, summary.target))
        throw Error(QStringLiteral("لیست حقوق ماه ") + summary.target.month +
                    QStringLiteral(" سال ") + summary.target.year +
                    QStringLiteral(" تائید نهایی شده است؛ کسورات آن تغییر نمی‌کند"));
    // Counted before the delete so that the summary and the history can report what the replace
    // removed. Without replace, any row found here refuses the whole carry-over.
    summary.replacedRows = deductionRowCount(database, summary.target);
    if (summary.replacedRows > 0 && !replace)
        throw Error(QStringLiteral("در ماه بعد اطلاعات وجود دارد"));
    // Runs without a condition, because on an empty target it deletes nothing.
    database.exec(QStringLiteral("DELETE FROM kosorat WHERE ") + DeductionsMonth::condition(),
                  summary.target.values());
    // Ordered by ID so the copies keep the rows' order.
    QSqlQuery copy = database.exec(
        QStringLiteral("INSERT INTO kosorat (mah, sal, shomare_hesab, onvan, mablagh) "
                       "SELECT ?, ?, shomare_hesab, onvan, mablagh FROM kosorat WHERE ") +
            DeductionsMonth::condition() + QStringLiteral(" ORDER BY ") +
            database.quote(QStringLiteral("ID")),
        summary.target.values() + month.values());
    // The copy binds the target's values first and the source's second, matching its placeholders:
    // the two in the select list fill mah and sal, and the rest belong to the WHERE condition.
    // numRowsAffected of that INSERT … SELECT is then the number of rows copied.
    summary.copiedRows = copy.numRowsAffected();
    // The history row is written inside the same transaction, so it is committed only together
    // with the rows it describes.
    data::recordOperation(database,
                          {.action = QStringLiteral("انتقال کسورات به ماه بعد"),
                           .table = kTable,
                           .month = summary.target.month,
                           .year = summary.target.year,
                           .ledger = std::nullopt,
                           .counts = {{QStringLiteral("ردیف حذف شده"), summary.replacedRows},
                                      {QStringLiteral("ردیف"), summary.copiedRows}}});
    transaction.commit();
    return summary;
}

} // namespace pension::documents
