#include "payroll/salary_month.h"

#include "data/error.h"
#include "data/persian_text.h"
#include "data/schema.h"

namespace pension::payroll {

SalaryMonth SalaryMonth::parse(const QString &month, const QString &year)
{
    const QString digits = data::latinDigits(month.trimmed());
    bool ok = digits.size() <= 2;
    const int number = ok ? digits.toInt(&ok) : 0;
    if (!ok || number < 1 || number > 12)
        throw Error(QStringLiteral("ماه «") + month +
                    QStringLiteral("» نامعتبر است؛ ماه باید عددی از 1 تا 12 باشد"));
    const QString fourDigits = data::latinDigits(year.trimmed());
    data::requireValidYear(fourDigits);
    return {QString::number(number), fourDigits};
}

QString SalaryMonth::lockKey() const
{
    return QStringLiteral("salary-") + year + QLatin1Char('-') + month;
}

QString registersLockKey(const QString &year)
{
    return QStringLiteral("registers-") + year;
}

QString SalaryMonth::condition()
{
    return QStringLiteral("mah = ? AND sal = ?");
}

bool isApproved(data::Database &database, const SalaryMonth &month)
{
    return database
        .scalar(QStringLiteral("SELECT 1 FROM hoghogh_mahane WHERE ") + SalaryMonth::condition() +
                    QStringLiteral(" AND taid_nahai = 1 LIMIT 1"),
                month.values())
        .isValid();
}

void lockAlso(data::Database &database, const QString &key)
{
    const QString lock = database.dialect().transactionLock();
    if (!lock.isEmpty())
        database.exec(lock, {key});
}

} // namespace pension::payroll
