#include "payroll/loans.h"

#include "data/digits.h"
#include "data/error.h"
#include "data/money.h"

#include <limits>

namespace pension::payroll {

int instalmentCount(qint64 total, qint64 instalment)
{
    if (instalment <= 0)
        throw Error(QStringLiteral("مبلغ هر قسط باید بیشتر از صفر باشد"));
    // Rounded up; division truncates toward zero, which already rounds a negative total up.
    const qint64 count = total / instalment + (total > 0 && total % instalment != 0 ? 1 : 0);
    if (count > std::numeric_limits<int>::max())
        throw Error(QStringLiteral("تعداد قسط بیش از حد مجاز است"));
    return int(count);
}

qint64 loanBalanceOnSave(qint64 total, qint64 instalment, int count, int paid)
{
    return paid >= count ? 0 : total - paid * instalment;
}

int typedPaidInstalments(const QString &typed, int count)
{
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

void saveLoan(data::RecordSet &loans, const PlanOwner &owner)
{
    requireDateAndSetOwner(loans, owner);
    const qint64 total = data::amountOrZero(loans.value(QStringLiteral("mablagh_vam")));
    const qint64 instalment = data::amountOrZero(loans.value(QStringLiteral("mablagh_ghest")));
    const int paid = int(data::amountOrZero(loans.value(QStringLiteral("ghest_pardakht_shode"))));
    const int count = instalmentCount(total, instalment);
    loans.setValue(QStringLiteral("tedad_ghest"), count);
    loans.setValue(QStringLiteral("mande_kol"), loanBalanceOnSave(total, instalment, count, paid));
    loans.post();
}

} // namespace pension::payroll
