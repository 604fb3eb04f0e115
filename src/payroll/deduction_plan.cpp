#include "payroll/deduction_plan.h"

#include "data/error.h"
#include "data/money.h"
#include "data/persian_text.h"

namespace pension::payroll {

std::optional<qint64> digitsNumber(const QString &code)
{
    const QString digits = data::latinDigits(code.trimmed());
    bool ok = !digits.isEmpty();
    for (const QChar c : digits)
        ok = ok && c.isDigit() && c.unicode() < 128;
    const qint64 number = ok ? digits.toLongLong(&ok) : 0;
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

qint64 nextPlanIdentifier(data::Database &database, const QString &planTable,
                          const QString &instalmentTable)
{
    const auto highest = [&](const QString &table) {
        return data::amountOrZero(database.scalar(QStringLiteral("SELECT MAX(shnase_vam) FROM ") +
                                                  database.quote(table)));
    };
    return qMax(highest(planTable), highest(instalmentTable)) + 1;
}

void requireDateAndSetOwner(data::RecordSet &plans, const PlanOwner &owner)
{
    if (plans.value(QStringLiteral("tarikh")).toString().trimmed().isEmpty())
        throw Error(QStringLiteral("لطفا اطلاعات را تکمیل کنید"));
    const std::optional<qint64> code = digitsNumber(owner.nationalCode);
    if (!code && !owner.nationalCode.trimmed().isEmpty())
        throw Error(QStringLiteral("کد ملی «") + owner.nationalCode +
                    QStringLiteral("» نامعتبر است"));
    plans.setValue(QStringLiteral("sh_daftar_kol"), owner.ledger);
    plans.setValue(QStringLiteral("cod_meli"), code ? QVariant(*code) : QVariant());
}

} // namespace pension::payroll
