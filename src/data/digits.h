#pragma once

#include <QString>

namespace pension::data {

// One digit style: what the user sees (screens, printed reports) carries Persian digits; what is
// stored, written to files or printed on the command line carries ASCII digits. This is the
// display side, applied at the edge only (grid model, bound boxes, report renderer); the way back
// is latinDigits (persian_text.h), applied to everything typed before it is stored.
//
// ASCII and Arabic-Indic digits become Persian digits (۰–۹), and a comma between two digits
// becomes the Arabic thousands separator (٬), so "1,234" reads "۱٬۲۳۴". Everything else is kept.
QString displayDigits(QStringView text);

// An ASCII, Arabic-Indic or Persian digit.
bool isDigit(QChar c);

} // namespace pension::data
