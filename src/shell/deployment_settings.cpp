/*
 * Reads a settings folder into the DeploymentSettings that decide which database the program
 * opens. readDeploymentSettings loads connection.ini and checks the maintenance account, then
 * returns embedded-database settings unless an [editions] group or id.txt is present. Otherwise it
 * reads the edition key, maps it through [editions] to a profile number from 1 to 4, builds that
 * profile and turns its Server Name.txt into a PostgreSQL URL. openDatabase opens that URL, or the
 * embedded file when the URL is empty, and backgroundFolder finds the picture folder from
 * image.txt; a missing or wrong value throws an Error naming the file or key.
 */
#include "shell/deployment_settings.h"

#include "data/error.h"
#include "session/passwords.h"
#include "shell/default_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace pension::app {

namespace {

const QString catalog = QStringLiteral("didedazedirido");

QString resolved(const QString &folder, const QString &path)
{
    // absoluteFilePath leaves an absolute path unchanged, and cleanPath removes "." and "..", so
    // "../shared" from "/etc/app" becomes "/etc/shared".
    return QDir::cleanPath(QDir(folder).absoluteFilePath(path));
}

QString withSeparator(const QString &folder)
{
    // Either separator is accepted, since a Windows path in image.txt may end in a backslash.
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

// QSettings splits unquoted values at commas; an Argon2id hash and a name may hold commas.
QString iniText(const QSettings &ini, const QString &key)
{
    const QVariant value = ini.value(key);
    // A value such as "a,b" comes back as a two-item list, and joining with ',' gives the text
    // back as one value.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

Error iniError(const QString &iniPath, const QString &what)
{
    return Error(what + QStringLiteral(" (فایل «") + iniPath + QStringLiteral("»)"));
}

int profileNumber(const QSettings &ini, const QString &iniPath, const QString &editionKey)
{
    const QString group = QStringLiteral("editions/");
    // Presence is checked first, so a missing key and an unusable value give different messages.
    if (!ini.contains(group + editionKey))
        throw iniError(iniPath, QStringLiteral("کلید نسخه «") + editionKey +
                                    QStringLiteral("» در بخش [editions] تعریف نشده است"));
    bool ok = false;
    const int number = iniText(ini, group + editionKey).toInt(&ok);
    // Only 1 to 4 is accepted; "0", "5" or text that is not a number throws.
    if (!ok || number < 1 || number > 4)
        throw iniError(
            iniPath,
            QStringLiteral("نسخه کلید «") + editionKey +
                QStringLiteral("» باید یکی از شماره‌های 1 تا 4 باشد"));
    return number;
}

QString requiredText(const QSettings &ini, const QString &iniPath, const QString &key)
{
    const QString value = iniText(ini, key);
    // Empty and absent keys are treated alike.
    if (value.isEmpty())
        throw iniError(iniPath,
                       QStringLiteral("مقدار «") + key + QStringLiteral("» تعیین نشده است"));
    return value;
}

// Profiles 1 and 4 keep their files in data/, profile 3 beside id.txt, profile 2 in a shared
// folder of the office file server; only profile 1 signs in with the workstation's account.
EditionProfile editionProfile(int number, const QString &folder, const QSettings &ini,
                              const QString &iniPath)
{
    const QString group = QStringLiteral("profile") + QString::number(number) + u'/';
    // Authentication starts as Integrated, and only profile 1 keeps it; every other profile
    // switches to Login and must name a login.
    EditionProfile profile;
    profile.number = number;
    profile.headerName = iniText(ini, group + QStringLiteral("header"));
    switch (number) {
    case 1:
        profile.folder = resolved(folder, QStringLiteral("data"));
        profile.signInUser = iniText(ini, group + QStringLiteral("sign_in_user"));
        break;
    case 2:
        profile.folder =
            resolved(folder, requiredText(ini, iniPath, group + QStringLiteral("folder")));
        break;
    case 3:
        // Profile 3 uses the settings folder itself, where id.txt is.
        profile.folder = QDir::cleanPath(folder);
        break;
    // Only profile 4 reaches this case, because profileNumber allows only 1 to 4.
    default:
        profile.folder = resolved(folder, QStringLiteral("data"));
        break;
    }
    if (number != 1) {
        profile.authentication = Authentication::Login;
        profile.login = requiredText(ini, iniPath, group + QStringLiteral("login"));
    }
    return profile;
}

// `Server Name.txt` holds HOST or HOST:PORT of the office server, or a whole database URL.
QString databaseUrl(const EditionProfile &profile, const QString &serverName, const QString &folder)
{
    // The file path of a sqlite: URL is resolved against the settings folder, so
    // "sqlite:db/x.sqlite" becomes "sqlite:<folder>/db/x.sqlite".
    if (serverName.startsWith(QStringLiteral("sqlite:")))
        return QStringLiteral("sqlite:") +
               resolved(folder, serverName.mid(QStringLiteral("sqlite:").size()));
    if (serverName.startsWith(QStringLiteral("postgresql://")))
        return serverName;
    // A login belongs in connection.ini and a password in ~/.pgpass; neither is shown back.
    if (serverName.contains(u'@'))
        throw Error(QStringLiteral("نام سرور در فایل «") + profile.serverNameFile() +
                    QStringLiteral("» نباید نام کاربر یا رمز عبور داشته باشد"));
    // The last colon splits host from port, so "db:5433" gives host "db" and port 5433. Without a
    // colon the port stays -1, which QUrl takes as no port.
    const qsizetype colon = serverName.lastIndexOf(u':');
    const QString host = colon < 0 ? serverName : serverName.left(colon);
    bool portOk = true;
    const int port = colon < 0 ? -1 : serverName.mid(colon + 1).toInt(&portOk);
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    // StrictMode makes setHost reject an invalid host, which isValid then reports; a backslash in
    // the host is refused separately below.
    url.setHost(host, QUrl::StrictMode);
    // A port of 0, one above 65535, or text after the colon that is not a number is rejected.
    const bool portWrong = colon >= 0 && (!portOk || port < 1 || port > 65535);
    if (portWrong || !url.isValid() || host.isEmpty() || host.contains(u'\\'))
        throw Error(
            QStringLiteral("نام سرور «") + serverName + QStringLiteral("» در فایل «") +
            profile.serverNameFile() +
            QStringLiteral("» پذیرفته نیست؛ نمونه: HOST یا HOST:PORT یا نشانی کامل پایگاه داده"));
    url.setPort(port);
    url.setUserName(profile.login);
    url.setPath(u'/' + catalog);
    return url.toString();
}

MaintenanceAccount maintenanceAccount(const QSettings &ini, const QString &iniPath)
{
    MaintenanceAccount account;
    account.user = iniText(ini, QStringLiteral("maintenance/user"));
    account.passwordHash = iniText(ini, QStringLiteral("maintenance/password_hash"));
    // The hash format is checked only when isSet reports the account as set.
    if (account.isSet() && !isPasswordHash(account.passwordHash))
        throw iniError(
            iniPath,
            QStringLiteral(
                "رمز حساب نگهداری باید به صورت درهم‌سازی "
                "Argon2id "
                "در «maintenance/password_hash» نوشته شود"));
    return account;
}

} // namespace

QString EditionProfile::serverNameFile() const
{
    return folder + u'/' + serverNameFileName;
}

QString EditionProfile::backgroundListFile() const
{
    return folder + u'/' + backgroundListFileName;
}

QString defaultSettingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString readSettingsFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw Error(QStringLiteral("فایل تنظیمات «") + path + QStringLiteral("» پیدا نشد"));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("فایل تنظیمات «") + path + QStringLiteral("» خوانده نشد: ") +
                    file.errorString());
    QString value = QString::fromUtf8(file.readAll());
    if (value.startsWith(QChar(0xFEFF))) // byte-order mark of Windows editors
        value.remove(0, 1);
    // Only one trailing "\n" and then one "\r" are removed, so "value\r\n" gives "value", but a
    // second line break stays in the value.
    if (value.endsWith(u'\n'))
        value.chop(1);
    if (value.endsWith(u'\r'))
        value.chop(1);
    // A file that holds only a line break also counts as empty.
    if (value.isEmpty())
        throw Error(QStringLiteral("فایل تنظیمات «") + path + QStringLiteral("» خالی است"));
    return value;
}

DeploymentSettings readDeploymentSettings(const QString &folder)
{
    DeploymentSettings settings;
    settings.folder = QDir::cleanPath(folder);
    const QString iniPath = settings.folder + u'/' + connectionSettingsFileName;
    const QString keyPath = settings.folder + u'/' + editionKeyFileName;
    const QSettings ini(iniPath, QSettings::IniFormat);
    // Only a read or format error stops here; a missing file is checked below, once it is known to
    // be needed.
    if (ini.status() != QSettings::NoError)
        throw Error(QStringLiteral("فایل تنظیمات «") + iniPath + QStringLiteral("» خوانده نشد"));
    // Read before the edition check, so the maintenance account applies to the embedded database
    // too.
    settings.maintenance = maintenanceAccount(ini, iniPath);
    // The embedded database is only for a workstation without an edition: one that has lost its
    // connection settings must not start on a private database of its own.
    if (!ini.childGroups().contains(QStringLiteral("editions")) && !QFileInfo::exists(keyPath))
        return settings;

    settings.editionKey = readSettingsFile(keyPath);
    // A missing connection.ini reads as empty, so when id.txt is present its absence is reported
    // here.
    if (!QFileInfo::exists(iniPath))
        throw Error(QStringLiteral("فایل تنظیمات «") + iniPath + QStringLiteral("» پیدا نشد"));
    const int number = profileNumber(ini, iniPath, settings.editionKey);
    settings.profile = editionProfile(number, settings.folder, ini, iniPath);
    settings.databaseUrl = databaseUrl(
        *settings.profile, readSettingsFile(settings.profile->serverNameFile()), settings.folder);
    return settings;
}

std::unique_ptr<data::Database> openDatabase(const DeploymentSettings &settings)
{
    if (settings.usesEmbeddedDatabase())
        return openDefaultDatabase();
    return data::Database::open(settings.databaseUrl);
}

BackgroundFolder backgroundFolder(const DeploymentSettings &settings, const QString &gallery)
{
    // Without a profile, image.txt is looked for directly in the settings folder.
    const QString listFile = settings.profile ? settings.profile->backgroundListFile()
                                              : settings.folder + u'/' + backgroundListFileName;
    // Pictures are a matter of taste, not of the office's data: without a list the program's own
    // are shown, as on the embedded database.
    if (!QFileInfo::exists(listFile))
        return {.written = {}, .prefix = withSeparator(gallery)};
    // `written` keeps the file's text with a separator added, and `prefix` resolves it against the
    // settings folder. A relative text such as "pics" therefore stores "pics/7.jpg" on every
    // workstation, while each one resolves its own absolute folder.
    const QString written = withSeparator(readSettingsFile(listFile));
    return {.written = written, .prefix = withSeparator(resolved(settings.folder, written))};
}

} // namespace pension::app
