/*
 * Finds the embedded SQLite file in the per-user application data location and opens it, creating
 * its folder when needed and, for a file that was not there before, the schema of the current
 * Solar Hijri year.
 */
#include "app/default_database.h"

#include "data/error.h"
#include "data/solar_date.h"
#include "data/year_setup.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pension::app {

QString defaultDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/didedazedirido.sqlite");
}

std::unique_ptr<data::Database> openDefaultDatabase()
{
    const QString path = defaultDatabasePath();
    // Checked before opening, so the schema is set up only for a file that did not exist yet.
    const bool isNew = !QFileInfo::exists(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw Error(QStringLiteral("پوشه داده برنامه ساخته نشد: ") + QFileInfo(path).absolutePath());
    auto database = data::Database::open(QStringLiteral("sqlite:") + path);
    if (isNew)
        data::initialiseDatabase(*database, QString::number(data::solarToday().year));
    return database;
}

} // namespace pension::app
