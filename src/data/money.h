#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace pension::data {

// Whole rials as typed: Persian, Arabic-Indic or Latin digits, thousands separators (',' '٬' '،')
// between well-formed groups of three, blanks around, an optional leading minus. Anything else,
// including an empty text and amounts beyond 64 bits, is not an amount.
std::optional<qint64> parseMoney(QStringView text);

// parseMoney for text that must be an amount: refuses anything else with the user's message.
qint64 requireMoney(QStringView text);

// The one place where "an empty amount counts as 0": NULL and blank text read as 0, numbers and
// numeric text as their value. Anything else (words, fractions) is refused, never read as 0.
qint64 amountOrZero(const QVariant &value);

// The "#," display: Latin digits grouped by commas, minus sign for negatives.
QString formatMoney(qint64 amount);

} // namespace pension::data
