#pragma once

#include "data/database.h"
#include "session/sign_in.h"
#include "shell/background_gallery.h"

#include <QString>
#include <memory>
#include <optional>

namespace pension::app {

// The settings folder holds:
//   id.txt           the edition key
//   connection.ini   [editions] key=profile number, [profileN] login/folder/header/sign_in_user,
//                    [maintenance] user/password_hash
//   Server Name.txt, image.txt   where the edition profile says
// Relative paths inside these files are resolved against the settings folder. Only a folder with
// neither id.txt nor an [editions] group runs the program on its embedded database.

inline constexpr QLatin1StringView editionKeyFileName{"id.txt"};
inline constexpr QLatin1StringView serverNameFileName{"Server Name.txt"};
inline constexpr QLatin1StringView backgroundListFileName{"image.txt"};
inline constexpr QLatin1StringView connectionSettingsFileName{"connection.ini"};

enum class Authentication {
    Integrated, // the operating-system account signs in to the server
    Login, // the database login named in connection.ini; its password from PGPASSWORD or ~/.pgpass
};

// How an edition reaches its server and where it keeps its server-name and background files.
struct EditionProfile {
    int number = 0;
    Authentication authentication = Authentication::Integrated;
    QString folder;     // holds Server Name.txt and image.txt
    QString login;      // database login of a Login profile
    QString headerName; // the client organisation's name in the main menu header
    QString signInUser; // user name put into the sign-in box by the profiles that prefill it

    QString serverNameFile() const;
    QString backgroundListFile() const;
};

struct DeploymentSettings {
    QString folder;
    QString editionKey;
    std::optional<EditionProfile> profile; // none: the embedded database
    QString databaseUrl;                   // empty: the embedded database
    MaintenanceAccount maintenance;

    bool usesEmbeddedDatabase() const { return databaseUrl.isEmpty(); }
};

// The per-user settings folder, used when the program is not told another.
QString defaultSettingsFolder();

// The whole content of a one-value settings file; one trailing line break is not part of the value.
// Throws Error naming the file when it is missing, unreadable or empty.
QString readSettingsFile(const QString &path);

// Reads the settings of `folder`, which decide the database the program opens; throws Error naming
// the file or key that is missing or wrong.
DeploymentSettings readDeploymentSettings(const QString &folder);

// The database the settings name: the edition's server, or the embedded file created on first use.
std::unique_ptr<data::Database> openDatabase(const DeploymentSettings &settings);

// The folder of the numbered background pictures: the content of the profile's image.txt, on the
// embedded database of an image.txt in the settings folder; `gallery` where that file is missing.
// Throws Error when it is empty.
BackgroundFolder backgroundFolder(const DeploymentSettings &settings, const QString &gallery);

} // namespace pension::app
