/*
 * Derives a loan's instalment count and balance and saves the loan record. saveLoan is the one
 * path through all of it: it sets the owner, reads total, instalment and paid count from the
 * record, derives tedad_ghest through instalmentCount and mande_kol through loanBalanceOnSave from
 * the instalment rows already in zir_kasr_vam, then posts. Any refusal is thrown as an Error
 * before post is reached.
 */
#include "payroll/loans.h"

#include "data/digits.h"
#include "data/error.h"
#include "data/money.h"

#include <QSqlQuery>
#include <algorithm>
#include <limits>

namespace pension::payroll {

int instalmentCount(qint64 total, qint64 instalment)
{
    if (instalment <= 0)
        throw Error(QStringLiteral("مبلغ هر قسط باید بیشتر از صفر باشد"));
    // Rounded up; division truncates toward zero, which already rounds a negative total up.
    const qint64 count = total / instalment + (total > 0 && total % instalment != 0 ? 1 : 0);
    // A small instalment against a large total can give a count that does not fit an int.
    if (count > std::numeric_limits<int>::max())
        throw Error(QStringLiteral("تعداد قسط بیش از حد مجاز است"));
    return int(count);
}

qint64 loanBalanceOnSave(qint64 total, qint64 instalment, int paid,
                         const RecordedInstalments &recorded)
{
    // Example: total 1,000,000, instalment 300,000, paid 3, one recorded row of 250,000: remaining
    // 750,000, unrecorded 2, which needs at most 3, so the balance is 750,000 − 600,000 = 150,000.
    // With paid 4, unrecorded 3 gives −150,000, clamped to 0 at the end.
    const qint64 remaining = total - recorded.sum;
    // A paid count below the recorded rows gives no unrecorded instalments rather than a negative
    // number.
    const int unrecorded = std::max(0, paid - recorded.count);
    if (remaining < 0 || unrecorded > instalmentCount(remaining, instalment))
        throw Error(QStringLiteral("مانده وام کمتر از صفر می شود: اقساط پرداخت شده بیش از ") +
                    QStringLiteral("مبلغ کل وام است"));
    return std::max<qint64>(0, remaining - unrecorded * instalment);
}

int typedPaidInstalments(const QString &typed, int count)
{
    // A typed text that gives no number is refused like one above the count; the message shows the
    // count in display digits.
    const std::optional<qint64> paid = digitsNumber(typed);
    if (!paid || *paid > count)
        throw Error(QStringLiteral("تعداد قسط باید عددی صحیح از ۰ تا ") +
                    data::displayDigits(QString::number(count)) + QStringLiteral(" باشد"));
    return int(*paid);
}

qint64 nextLoanIdentifier(data::Database &database)
{
    return nextPlanIdentifier(database, QStringLiteral("vam_kasr"), QStringLiteral("zir_kasr_vam"));
}

namespace {

// Found by ledger number and identifier, which no other loan shares, so a national code
// corrected since the rows were written does not hide them.
RecordedInstalments recordedInstalments(data::Database &database, const data::RecordSet &loans)
{
    // COALESCE makes a null ledger number or identifier match 0, which is what amountOrZero gives
    // on the record side.
    QSqlQuery query = database.exec(
        QStringLiteral("SELECT COUNT(*), SUM(mablagh) FROM zir_kasr_vam WHERE COALESCE("
                       "sh_daftar_kol, 0) = ? AND COALESCE(shnase_vam, 0) = ?"),
        {data::amountOrZero(loans.value(QStringLiteral("sh_daftar_kol"))),
         data::amountOrZero(loans.value(QStringLiteral("shnase_vam")))});
    // An aggregate query without GROUP BY returns one row, so next() is not checked.
    query.next();
    return {int(data::amountOrZero(query.value(0))), data::amountOrZero(query.value(1))};
}

} // namespace

void saveLoan(data::Database &database, data::RecordSet &loans, const PlanOwner &owner)
{
    // The owner and date are handled first, so a refusal there stops the save before any amount is
    // read.
    requireDateAndSetOwner(loans, owner);
    const qint64 total = data::amountOrZero(loans.value(QStringLiteral("mablagh_vam")));
    const qint64 instalment = data::amountOrZero(loans.value(QStringLiteral("mablagh_ghest")));
    const int paid = int(data::amountOrZero(loans.value(QStringLiteral("ghest_pardakht_shode"))));
    // The count is set on the record before the balance check; if loanBalanceOnSave throws, post
    // is never reached and nothing is stored.
    const int count = instalmentCount(total, instalment);
    loans.setValue(QStringLiteral("tedad_ghest"), count);
    loans.setValue(
        QStringLiteral("mande_kol"),
        loanBalanceOnSave(total, instalment, paid, recordedInstalments(database, loans)));
    loans.post();
}

} // namespace pension::payroll
