/*
 * Checks a national code once it has been normalised to ASCII digits without blanks. Faults are
 * tested in a fixed order (empty, length or non-digits, one repeated digit, check digit) and only
 * the first one found is reported. faultText turns a fault into a sentence, and
 * nationalCodeWarning builds on both while staying silent for empty and sound codes.
 */
#include "people/national_code.h"

#include "data/persian_text.h"

namespace pension::people {

namespace {

constexpr int kLength = 10;

bool allDigits(const QString &code)
{
    // Only ASCII digits pass, which is why nationalCodeFault normalises the code first.
    for (const QChar c : code) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int expectedCheckDigit(const QString &code)
{
    int sum = 0;
    // Example: for 123456789 the sum is 10+18+24+28+30+30+28+24+18 = 210. 210 mod 11 = 1, which is
    // below 2, so 1234567891 passes.
    for (int i = 0; i < kLength - 1; ++i)
        sum += code.at(i).digitValue() * (kLength - i);
    const int remainder = sum % 11;
    return remainder < 2 ? remainder : 11 - remainder;
}

} // namespace

QString nationalCodeDigits(const QString &code)
{
    QString digits = data::latinDigits(code);
    digits.removeIf([](QChar c) { return c.isSpace(); });
    return digits;
}

NationalCodeFault nationalCodeFault(const QString &code)
{
    const QString digits = nationalCodeDigits(code);
    if (digits.isEmpty())
        return NationalCodeFault::Empty;
    if (digits.size() != kLength || !allDigits(digits))
        return NationalCodeFault::NotTenDigits;
    // The count of the first digit equals ten only when every digit is the same.
    if (digits.count(digits.front()) == kLength)
        return NationalCodeFault::OneDigitRepeated;
    // allDigits has already passed, so digitValue gives 0–9 here.
    if (digits.back().digitValue() != expectedCheckDigit(digits))
        return NationalCodeFault::CheckDigit;
    return NationalCodeFault::None;
}

QString faultText(NationalCodeFault fault)
{
    switch (fault) {
    case NationalCodeFault::None:
        return {};
    case NationalCodeFault::Empty:
        return QStringLiteral("کد ملی خالی است");
    case NationalCodeFault::NotTenDigits:
        return QStringLiteral("کد ملی ده رقم نیست");
    case NationalCodeFault::OneDigitRepeated:
        return QStringLiteral("کد ملی تکرار یک رقم است");
    case NationalCodeFault::CheckDigit:
        return QStringLiteral("رقم کنترل کد ملی درست نیست");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

std::optional<QString> nationalCodeWarning(const QString &typed)
{
    const NationalCodeFault fault = nationalCodeFault(typed);
    if (fault == NationalCodeFault::None || fault == NationalCodeFault::Empty)
        return std::nullopt;
    // The warning quotes the code as typed and trimmed, not the normalised digits.
    return faultText(fault) + QStringLiteral("؛ کد ملی «") + typed.trimmed() +
           QStringLiteral("» را بررسی کنید");
}

} // namespace pension::people
