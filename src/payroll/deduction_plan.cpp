/*
 * Rules for saving and removing loan and share plans and their instalment rows. A plan and its
 * instalments are linked by ledger number, national code and identifier, each read as a whole
 * number with an empty value as 0. PlanLink gives that link as a parameterised SQL condition and
 * as a record-filter text. Saving a plan checks its date and writes its owner, and removal is
 * refused while instalments point at it. Posting or removing an instalment is refused for an
 * approved month.
 */
#include "payroll/deduction_plan.h"

#include "data/error.h"
#include "data/money.h"
#include "data/persian_text.h"
#include "payroll/salary_month.h"

#include <QSqlQuery>
#include <QStringList>

namespace pension::payroll {

namespace {

const QStringList linkColumns = {QStringLiteral("sh_daftar_kol"), QStringLiteral("cod_meli"),
                                 QStringLiteral("shnase_vam")};

} // namespace

PlanLink PlanLink::of(const QVariant &ledger, const QVariant &nationalCode,
                      const QVariant &identifier)
{
    return {data::amountOrZero(ledger), data::amountOrZero(nationalCode),
            data::amountOrZero(identifier)};
}

PlanLink PlanLink::ofCurrent(const data::RecordSet &plans)
{
    return of(plans.value(linkColumns.at(0)), plans.value(linkColumns.at(1)),
              plans.value(linkColumns.at(2)));
}

QString PlanLink::condition()
{
    QStringList terms;
    for (const QString &column : linkColumns)
        terms << QStringLiteral("COALESCE(") + column + QStringLiteral(", 0) = ?");
    return terms.join(QStringLiteral(" AND "));
}

QVariantList PlanLink::values() const
{
    return {ledger, nationalCode, identifier};
}

QString PlanLink::filter() const
{
    QStringList terms;
    const QVariantList numbers = values();
    for (qsizetype i = 0; i < linkColumns.size(); ++i) {
        const QString equals = linkColumns.at(i) + QStringLiteral(" = ");
        // The filter is built from qint64 numbers only, so it holds just column names and digits.
        // For example, ledger 101, code 0 and identifier 7 give sh_daftar_kol = 101 and (cod_meli
        // = NULL or cod_meli = 0) and shnase_vam = 7.
        const qint64 number = numbers.at(i).toLongLong();
        // An empty value reads as 0, so both stand for it.
        if (number == 0)
            terms << QStringLiteral("(") + equals + QStringLiteral("NULL or ") + equals +
                         QStringLiteral("0)");
        else
            terms << equals + QString::number(number);
    }
    return terms.join(QStringLiteral(" and "));
}

std::optional<qint64> digitsNumber(const QString &code)
{
    const QString digits = data::latinDigits(code.trimmed());
    bool ok = !digits.isEmpty();
    // An empty text fails. After latinDigits each character must also be an ASCII digit, since
    // QChar::isDigit accepts digits of other scripts too.
    for (const QChar c : digits)
        ok = ok && c.isDigit() && c.unicode() < 128;
    // toLongLong clears ok for a digit run too long for qint64, so an over-long code gives nullopt
    // rather than a wrapped number.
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
    // An empty table's MAX is NULL, read as 0, so with both tables empty the first identifier is
    // 1.
    return qMax(highest(planTable), highest(instalmentTable)) + 1;
}

void requireDateAndSetOwner(data::RecordSet &plans, const PlanOwner &owner)
{
    if (plans.value(QStringLiteral("tarikh")).toString().trimmed().isEmpty())
        throw Error(QStringLiteral("لطفا اطلاعات را تکمیل کنید"));
    const std::optional<qint64> code = digitsNumber(owner.nationalCode);
    // A blank national code is allowed and stored as an empty value; only a non-blank text that is
    // not digits is refused.
    if (!code && !owner.nationalCode.trimmed().isEmpty())
        throw Error(QStringLiteral("کد ملی «") + owner.nationalCode +
                    QStringLiteral("» نامعتبر است"));
    plans.setValue(QStringLiteral("sh_daftar_kol"), owner.ledger);
    plans.setValue(QStringLiteral("cod_meli"), code ? QVariant(*code) : QVariant());
}

void removePlan(data::Database &database, data::RecordSet &plans, const PlanTables &tables)
{
    const qint64 recorded = data::amountOrZero(database.scalar(
        QStringLiteral("SELECT COUNT(*) FROM ") + database.quote(tables.instalments) +
            QStringLiteral(" WHERE ") + PlanLink::condition(),
        PlanLink::ofCurrent(plans).values()));
    if (recorded > 0)
        throw Error(QStringLiteral("این رکورد اقساط پرداخت شده دارد و حذف نمی شود"));
    plans.remove();
}

void requireOpenMonth(data::Database &database, const QVariant &month, const QVariant &year)
{
    SalaryMonth salaryMonth;
    try {
        salaryMonth = SalaryMonth::parse(month.toString(), year.toString());
    } catch (const Error &) {
        return; // a row that names no salary month belongs to no approved list
    }
    if (isApproved(database, salaryMonth))
        throw Error(QStringLiteral("اقساط ماه تایید شده قابل تغییر یا حذف نیست"));
}

void postInstalment(data::Database &database, data::RecordSet &instalments)
{
    QSqlQuery stored =
        database.exec(QStringLiteral("SELECT mah, sal FROM ") +
                          database.quote(instalments.tableName()) + QStringLiteral(" WHERE ") +
                          database.quote(QStringLiteral("ID")) + QStringLiteral(" = ?"),
                      {instalments.id()});
    // The stored month is checked as well as the pending one, so a row can neither leave nor enter
    // an approved month. A new row has no stored match, so only its pending month is checked.
    if (stored.next())
        requireOpenMonth(database, stored.value(0), stored.value(1));
    requireOpenMonth(database, instalments.value(QStringLiteral("mah")),
                     instalments.value(QStringLiteral("sal")));
    instalments.post();
}

void removeInstalment(data::Database &database, data::RecordSet &instalments)
{
    requireOpenMonth(database, instalments.value(QStringLiteral("mah")),
                     instalments.value(QStringLiteral("sal")));
    instalments.remove();
}

} // namespace pension::payroll
