#pragma once

#include <QString>
#include <optional>

namespace pension::people {

// What is wrong with a national code, the first fault found.
enum class NationalCodeFault {
    None,
    Empty,
    NotTenDigits,     // shorter, longer, or not digits only
    OneDigitRepeated, // "1111111111": passes the check digit, issued to nobody
    CheckDigit,
};

// Reads Persian and Arabic-Indic digits as digits; blanks around the code are ignored. The last
// digit checks the other nine: their sum weighted 10 down to 2, modulo 11, gives the remainder r;
// the check digit is r when r < 2, otherwise 11 − r.
NationalCodeFault nationalCodeFault(const QString &code);

// The fault in a sentence of its own, for warnings and findings; empty for None.
QString faultText(NationalCodeFault fault);

// What a register box says of a typed code: nothing for an empty one or a sound one. Old data
// holds such codes, so the register warns and stores the code all the same.
std::optional<QString> nationalCodeWarning(const QString &typed);

} // namespace pension::people
