#pragma once

#include "data/database.h"

#include <QString>
#include <QVariant>

namespace pension::app {

// One field of a user_pas row, found by its ID: the signed-in user's unit and background picture.
QVariant userValue(data::Database &database, qint64 id, const QString &column);

// Stores one field of a user_pas row by its ID; a text longer than the field is refused with a
// message naming the field, and nothing is stored.
void storeUserValue(data::Database &database, qint64 id, const QString &column,
                    const QVariant &value);

} // namespace pension::app
