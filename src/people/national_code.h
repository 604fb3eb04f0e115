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

// A national code as the files for the bank and the insurer and the imported tables hold it:
// Persian and Arabic-Indic digits as ASCII digits, blanks anywhere left out. Anything else stays,
// so a code that is not ten digits remains one.
QString nationalCodeDigits(const QString &code);

// Reads the code in nationalCodeDigits. The last
// digit checks the other nine: their sum weighted 10 down to 2, modulo 11, gives the remainder r;
// the check digit is r when r < 2, otherwise 11 − r.
NationalCodeFault nationalCodeFault(const QString &code);

// The fault in a sentence of its own, for warnings and findings; empty for None.
QString faultText(NationalCodeFault fault);

// What a register box says of a typed code: nothing for an empty one or a sound one. Old data
// holds such codes, so the register warns and stores the code all the same.
std::optional<QString> nationalCodeWarning(const QString &typed);

} // namespace pension::people
