#pragma once

#include <QDate>
#include <QString>

namespace pension::app {

// Today's date as the sign-in screen shows it: weekday, day, month name and Solar Hijri year in
// Persian digits, for example "شنبه ۲۰ مرداد ۱۳۹۷".
QString persianLongDate(const QDate &date);

} // namespace pension::app
