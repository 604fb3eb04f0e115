/*
 * Overflow-checked amount arithmetic. Each operation folds its terms from a starting value with a
 * compiler overflow builtin: 0 for a sum, the minuend for a difference and 1 for a product. The
 * first step that leaves qint64 throws AmountOutOfRange, naming the person and the column.
 */
#include "payroll/checked_amounts.h"

namespace pension::payroll {

namespace {

[[noreturn]] void refuse(const AmountPlace &place)
{
    throw AmountOutOfRange(QStringLiteral("مبلغ «") + QLatin1String(place.column) +
                           QStringLiteral("» ") + describe(place.person) +
                           QStringLiteral(" از حد مجاز بیشتر است؛ هیچ تغییری ذخیره نشد"));
}

template <typename Step>
qint64 fold(qint64 first, std::initializer_list<qint64> rest, const AmountPlace &place, Step step)
{
    qint64 result = first;
    for (const qint64 value : rest) {
        // The builtin stores the wrapped result and returns true on overflow; the throw comes
        // before that wrapped value is used or returned.
        if (step(result, value, &result))
            refuse(place);
    }
    return result;
}

} // namespace

qint64 checkedSum(std::initializer_list<qint64> terms, const AmountPlace &place)
{
    return fold(0, terms, place,
                [](qint64 a, qint64 b, qint64 *out) { return __builtin_add_overflow(a, b, out); });
}

qint64 checkedDifference(qint64 from, std::initializer_list<qint64> terms, const AmountPlace &place)
{
    return fold(from, terms, place,
                [](qint64 a, qint64 b, qint64 *out) { return __builtin_sub_overflow(a, b, out); });
}

qint64 checkedProduct(std::initializer_list<qint64> factors, const AmountPlace &place)
{
    return fold(1, factors, place,
                [](qint64 a, qint64 b, qint64 *out) { return __builtin_mul_overflow(a, b, out); });
}

QString describe(const NamedPerson &person)
{
    const QString ledger = QStringLiteral("شماره دفتر کل ") + QString::number(person.ledger);
    const QString name = person.name.trimmed();
    // A blank name gives only the ledger text, without empty parentheses.
    return name.isEmpty() ? ledger : ledger + QStringLiteral(" (") + name + QLatin1Char(')');
}

} // namespace pension::payroll
