#pragma once

#include <QString>

namespace pension::documents {

// A whole number of rials in Persian words, as the expense document and payment order print it.
// The blanks are part of the text (leading, doubled and trailing ones included) because the
// printouts show it unchanged. 10^15 and beyond (in either sign) give the "too large" text; a
// negative amount is the words of its magnitude after "منفی".
QString amountInWords(qint64 amount);

} // namespace pension::documents
