#include "shell/default_database.h"

#include "data/error.h"
#include "data/solar_date.h"
#include "data/year_setup.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pension::app {

namespace {

std::unique_ptr<data::Database> openFile(const QString &path, data::Database::IfMissing ifMissing)
{
    const QString folder = QFileInfo(path).absolutePath();
    // The folder is made only with IfMissing::Create; otherwise a missing folder is left to
    // Database::open.
    if (ifMissing == data::Database::IfMissing::Create && !QDir().mkpath(folder))
        throw Error(QStringLiteral("پوشه داده برنامه ساخته نشد: ") + folder);
    return data::Database::open(QStringLiteral("sqlite:") + path, ifMissing);
}

} // namespace

QString defaultDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/didedazedirido.sqlite");
}

std::unique_ptr<data::Database> openDefaultFile(data::Database::IfMissing ifMissing)
{
    return openFile(defaultDatabasePath(), ifMissing);
}

std::unique_ptr<data::Database> openDefaultDatabase(const QString &path)
{
    auto database = openFile(path, data::Database::IfMissing::Create);
    // Initialisation is one transaction, so sal_load exists only once all of it was stored.
    if (!database->tableExists(QStringLiteral("sal_load")))
        data::initialiseDatabase(*database, QString::number(data::solarToday().year));
    return database;
}

} // namespace pension::app
