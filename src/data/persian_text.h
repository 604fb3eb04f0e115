#pragma once

#include <QString>

namespace pension::data {

// Persian (۰–۹) and Arabic-Indic (٠–٩) digits become ASCII digits; everything else is kept.
QString latinDigits(QStringView text);

// The form two texts are compared in: Latin digits, and the Arabic yeh and kaf (ي ك) read as
// their Persian forms (ی ک), since both keyboards are in use in the office.
QString comparisonForm(QStringView text);

} // namespace pension::data
