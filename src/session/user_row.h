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

inline const QString lastAdministratorRefused =
    QStringLiteral("اين تنها كاربري است كه همه دسترسي ها را دارد؛ پيش از حذف يا گرفتن دسترسي "
                   "آن، همه دسترسي ها را به كاربر ديگري بدهيد");
inline const QString emptyPasswordRefused =
    QStringLiteral("رمز عبور نمی‌تواند خالی باشد");

// True when the row `id` holds every right ("all") and no other row of user_pas does: taking
// the right from it or deleting it would leave nobody to manage users, passwords and backups.
bool isLastAdministrator(data::Database &database, qint64 id);

} // namespace pension::app
