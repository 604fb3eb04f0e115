/*
 * Decides on connecting whether the schema needs an upgrade. A SQLite file is first copied through
 * `copies`, when given, and upgraded here; any other kind throws, which leaves the upgrade to the
 * command-line tool.
 */
#include "shell/database_upgrade.h"

#include "data/error.h"

namespace pension::app {

std::optional<data::Upgrade> upgradeOnConnecting(data::Database &database,
                                                 AutomaticBackups *copies)
{
    if (!data::needsUpgrade(database))
        return std::nullopt;
    if (database.dialect().kind() != data::Dialect::Kind::Sqlite)
        throw Error(QStringLiteral(
            "پایگاه داده باید به‌روز شود؛ مدیر سیستم pension-cli upgrade را اجرا کند"));
    if (copies)
        copies->takeNow();
    return data::upgradeDatabase(database);
}

QString upgradedMessage(const data::Upgrade &upgrade)
{
    return QStringLiteral("پایگاه داده از نسخه ") + QString::number(upgrade.from) +
           QStringLiteral(" به نسخه ") + QString::number(upgrade.to) +
           QStringLiteral(" به‌روز شد");
}

} // namespace pension::app
