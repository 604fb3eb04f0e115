#include "people/national_code.h"

#include <gtest/gtest.h>

namespace pension::people {
namespace {

using Fault = NationalCodeFault;

TEST(NationalCode, KnownCodes)
{
    const struct {
        const char16_t *code;
        Fault fault;
    } cases[] = {
        // Remainders 0 and 1 keep the remainder as the check digit; the others take 11 − r.
        {u"5260181591", Fault::None},
        {u"0830166130", Fault::None},
        {u"1860913903", Fault::None},
        {u"6281948211", Fault::None},
        {u"0011111119", Fault::None},
        {u"1234567891", Fault::None},
        // Leading zeros are part of the code; Persian digits and blanks around it are read.
        {u"0000000019", Fault::None},
        {u"۵۲۶۰۱۸۱۵۹۱", Fault::None},
        {u" 9960308243 ", Fault::None},
        // One check digit off, two digits swapped, the check digit of the other rule.
        {u"5260181592", Fault::CheckDigit},
        {u"1860913930", Fault::CheckDigit},
        {u"0011111111", Fault::CheckDigit},
        {u"1234567890", Fault::CheckDigit},
        // Runs of one digit pass the weighted sum yet belong to nobody.
        {u"0000000000", Fault::OneDigitRepeated},
        {u"1111111111", Fault::OneDigitRepeated},
        {u"۷۷۷۷۷۷۷۷۷۷", Fault::OneDigitRepeated},
        {u"", Fault::Empty},
        {u"  ", Fault::Empty},
        {u"526018159", Fault::NotTenDigits},
        {u"52601815910", Fault::NotTenDigits},
        {u"52601-1591", Fault::NotTenDigits},
        {u"5260 18159", Fault::NotTenDigits},
    };
    for (const auto &known : cases) {
        const QString code = QString::fromUtf16(known.code);
        EXPECT_EQ(nationalCodeFault(code), known.fault) << code.toStdString();
    }
}

} // namespace
} // namespace pension::people
