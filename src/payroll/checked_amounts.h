#pragma once

#include "data/error.h"
#include "payroll/salary_month.h"

#include <initializer_list>

namespace pension::payroll {

// Whose amount is computed and the column it goes to, for the message that refuses the work.
struct AmountPlace {
    const NamedPerson &person;
    const char *column;
};

// The refusal of an amount that leaves 64 bits; it names the person and the column.
class AmountOutOfRange : public Error {
public:
    using Error::Error;
};

// Sums, differences and products of amounts that refuse to leave 64 bits: a wrapped amount would
// be paid as it stands. The refusal names the person and the column; the caller's transaction
// then stores nothing.
qint64 checkedSum(std::initializer_list<qint64> terms, const AmountPlace &place);
qint64 checkedDifference(qint64 from, std::initializer_list<qint64> terms,
                         const AmountPlace &place);
qint64 checkedProduct(std::initializer_list<qint64> factors, const AmountPlace &place);

// "شماره دفتر کل 101 (علی احمدی)", as a summary or a refusal names a person.
QString describe(const NamedPerson &person);

} // namespace pension::payroll
