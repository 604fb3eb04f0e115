#include "data/error.h"
#include "session/passwords.h"
#include "shell/deployment_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace pension;

namespace {

class SettingsFolder : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Each case of a table gets a folder of its own: QSettings keeps a file it has read and
    // misses a rewrite of the same size within the same millisecond.
    void useFreshFolder() { m_dir = std::make_unique<QTemporaryDir>(); }

    void write(const QString &name, const QByteArray &content)
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

    // A deployment of edition profile `profile` under the key "office".
    void deploy(int profile, const QByteArray &profileSettings = {})
    {
        write(QStringLiteral("id.txt"), "office");
        write(QStringLiteral("connection.ini"),
              "[editions]\noffice=" + QByteArray::number(profile) + "\n[profile" +
                  QByteArray::number(profile) + "]\n" + profileSettings);
    }

    // The message of the Error that reading the settings throws; empty when nothing is thrown.
    QString readFailure()
    {
        try {
            app::readDeploymentSettings(m_dir->path());
        } catch (const Error &error) {
            return error.message();
        }
        return {};
    }

    std::unique_ptr<QTemporaryDir> m_dir = std::make_unique<QTemporaryDir>();
};

TEST_F(SettingsFolder, ValueIsTheWholeFileWithoutOneTrailingLineBreak)
{
    const struct {
        QByteArray content;
        QString value;
    } cases[] = {
        {"db.office", QStringLiteral("db.office")},
        {"db.office\n", QStringLiteral("db.office")},
        {"db.office\r\n", QStringLiteral("db.office")},
        {"db.office\n\n", QStringLiteral("db.office\n")},
        {" spaced name ", QStringLiteral(" spaced name ")},
        {"\xEF\xBB\xBF"
         "C:\\pics\\",
         QStringLiteral("C:\\pics\\")},
        {"\xD8\xB3\xD8\xB1\xD9\x88\xD8\xB1", QStringLiteral("سرور")},
    };
    for (const auto &c : cases) {
        write(QStringLiteral("value.txt"), c.content);
        EXPECT_EQ(app::readSettingsFile(path(QStringLiteral("value.txt"))), c.value)
            << c.content.toStdString();
    }
}

TEST_F(SettingsFolder, MissingOrEmptyFileIsRefusedNamingIt)
{
    const QString file = path(QStringLiteral("Server Name.txt"));
    for (const QByteArray &content : {QByteArray(), QByteArray("\n"), QByteArray("\r\n")}) {
        write(QStringLiteral("Server Name.txt"), content);
        try {
            app::readSettingsFile(file);
            ADD_FAILURE() << "empty file accepted: " << content.toStdString();
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(file)) << error.what();
            EXPECT_TRUE(error.message().contains(QStringLiteral("خالی"))) << error.what();
        }
    }
    QFile::remove(file);
    try {
        app::readSettingsFile(file);
        ADD_FAILURE() << "missing file accepted";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(file)) << error.what();
        EXPECT_TRUE(error.message().contains(QStringLiteral("پیدا نشد"))) << error.what();
    }
}

TEST_F(SettingsFolder, WithoutAnEditionTheEmbeddedDatabaseIsUsed)
{
    app::DeploymentSettings settings = app::readDeploymentSettings(m_dir->path());
    EXPECT_TRUE(settings.usesEmbeddedDatabase());
    EXPECT_FALSE(settings.profile.has_value());
    EXPECT_FALSE(settings.maintenance.isSet());

    write(QStringLiteral("connection.ini"), "[maintenance]\n");
    settings = app::readDeploymentSettings(m_dir->path());
    EXPECT_TRUE(settings.usesEmbeddedDatabase());
}

// A workstation with an edition key that has lost its connection settings must not fall back
// to a private database; the message names the setting that is missing.
TEST_F(SettingsFolder, AnEditionWithoutItsConnectionSettingsIsRefused)
{
    const struct {
        const char *what;
        QByteArray ini; // null: no connection.ini
        QStringList named;
    } cases[] = {
        {"connection.ini missing",
         {},
         {QStringLiteral("connection.ini"), QStringLiteral("پیدا نشد")}},
        {"no [editions]",
         "[maintenance]\n",
         {QStringLiteral("office"), QStringLiteral("[editions]")}},
        {"key not mapped",
         "[editions]\nbranch=1\n",
         {QStringLiteral("office"), QStringLiteral("[editions]")}},
    };
    for (const auto &c : cases) {
        useFreshFolder();
        write(QStringLiteral("id.txt"), "office");
        if (!c.ini.isNull())
            write(QStringLiteral("connection.ini"), c.ini);
        const QString message = readFailure();
        for (const QString &named : c.named)
            EXPECT_TRUE(message.contains(named)) << c.what << ": " << message.toStdString();
    }
}

TEST_F(SettingsFolder, EachProfileReadsItsServerFromItsOwnPlace)
{
    const struct {
        int profile;
        QByteArray profileSettings;
        QString serverNameFile;
        QByteArray serverName;
        QString url;
    } cases[] = {
        {1, "", QStringLiteral("data/Server Name.txt"), "db.office",
         QStringLiteral("postgresql://db.office/didedazedirido")},
        {2, "login=clerk2\nfolder=share\n", QStringLiteral("share/Server Name.txt"),
         "fileserver-db", QStringLiteral("postgresql://clerk2@fileserver-db/didedazedirido")},
        {3, "login=clerk3\n", QStringLiteral("Server Name.txt"), "10.0.0.5:5433\n",
         QStringLiteral("postgresql://clerk3@10.0.0.5:5433/didedazedirido")},
        {4, "login=clerk4\n", QStringLiteral("data/Server Name.txt"),
         "postgresql://other@db.office/pension",
         QStringLiteral("postgresql://other@db.office/pension")},
    };
    for (const auto &c : cases) {
        useFreshFolder();
        write(QStringLiteral("share/Server Name.txt"), "fileserver-db");
        deploy(c.profile, c.profileSettings);
        write(c.serverNameFile, c.serverName);
        const app::DeploymentSettings settings = app::readDeploymentSettings(m_dir->path());
        ASSERT_TRUE(settings.profile.has_value());
        EXPECT_EQ(settings.editionKey, u"office");
        EXPECT_EQ(settings.profile->number, c.profile);
        EXPECT_EQ(settings.profile->serverNameFile(), QDir::cleanPath(path(c.serverNameFile)));
        EXPECT_EQ(settings.profile->authentication,
                  c.profile == 1 ? app::Authentication::Integrated : app::Authentication::Login);
        EXPECT_EQ(settings.databaseUrl, c.url) << c.profile;
    }
}

TEST_F(SettingsFolder, HeaderAndSignInNameComeFromTheSettings)
{
    deploy(1, "header=\"\xD8\xA7\xD8\xAF\xD8\xA7\xD8\xB1\xD9\x87, \xDA\xA9\xD9\x84\"\n"
              "sign_in_user=clerk\n");
    write(QStringLiteral("data/Server Name.txt"), "db.office");
    const app::DeploymentSettings settings = app::readDeploymentSettings(m_dir->path());
    EXPECT_EQ(settings.profile->headerName, u"اداره, کل");
    EXPECT_EQ(settings.profile->signInUser, u"clerk");
}

TEST_F(SettingsFolder, SqliteFileOnTheServerPathIsResolvedAgainstTheSettingsFolder)
{
    deploy(3, "login=clerk\n");
    write(QStringLiteral("Server Name.txt"), "sqlite:office/pension.sqlite");
    const app::DeploymentSettings settings = app::readDeploymentSettings(m_dir->path());
    EXPECT_EQ(settings.databaseUrl,
              QStringLiteral("sqlite:") +
                  QDir::cleanPath(path(QStringLiteral("office/pension.sqlite"))));
    // Only setting a database up makes its file: a path that names none is refused.
    EXPECT_THROW(app::openDatabase(settings), Error);
    QDir(m_dir->path()).mkdir(QStringLiteral("office"));
    EXPECT_THROW(app::openDatabase(settings), Error);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("office/pension.sqlite"))));

    data::Database::open(settings.databaseUrl, data::Database::IfMissing::Create);
    EXPECT_NE(app::openDatabase(settings), nullptr);
}

TEST_F(SettingsFolder, WrongDeploymentsAreRefusedNamingWhatIsWrong)
{
    const struct {
        const char *what;
        QByteArray ini;
        QByteArray id;
        QString serverNameFile;
        QByteArray serverName;
        QString named; // the message must contain this
    } cases[] = {
        {"id.txt missing",
         "[editions]\noffice=3\n[profile3]\nlogin=c\n",
         {},
         {},
         {},
         QStringLiteral("id.txt")},
        {"id.txt empty",
         "[editions]\noffice=3\n[profile3]\nlogin=c\n",
         "\n",
         {},
         {},
         QStringLiteral("id.txt")},
        {"key without profile",
         "[editions]\nbranch=3\n",
         "office",
         {},
         {},
         QStringLiteral("office")},
        {"profile out of range",
         "[editions]\noffice=7\n",
         "office",
         {},
         {},
         QStringLiteral("office")},
        {"login missing", "[editions]\noffice=4\n", "office",
         QStringLiteral("data/Server Name.txt"), "db", QStringLiteral("profile4/login")},
        {"shared folder missing",
         "[editions]\noffice=2\n[profile2]\nlogin=c\n",
         "office",
         {},
         {},
         QStringLiteral("profile2/folder")},
        {"server-name file missing",
         "[editions]\noffice=1\n",
         "office",
         {},
         {},
         QStringLiteral("Server Name.txt")},
        {"server-name file empty", "[editions]\noffice=1\n", "office",
         QStringLiteral("data/Server Name.txt"), "", QStringLiteral("Server Name.txt")},
        {"instance name", "[editions]\noffice=1\n", "office",
         QStringLiteral("data/Server Name.txt"), "DBHOST\\SQLEXPRESS",
         QStringLiteral("DBHOST\\SQLEXPRESS")},
        {"port not a number", "[editions]\noffice=1\n", "office",
         QStringLiteral("data/Server Name.txt"), "db.office:pg", QStringLiteral("db.office:pg")},
        {"maintenance password not hashed",
         "[maintenance]\nuser=service\npassword_hash=secret\n",
         {},
         {},
         {},
         QStringLiteral("password_hash")},
    };
    for (const auto &c : cases) {
        useFreshFolder();
        write(QStringLiteral("connection.ini"), c.ini);
        if (!c.id.isNull())
            write(QStringLiteral("id.txt"), c.id);
        if (!c.serverNameFile.isEmpty())
            write(c.serverNameFile, c.serverName);
        const QString message = readFailure();
        EXPECT_TRUE(message.contains(c.named)) << c.what << ": " << message.toStdString();
    }
}

TEST_F(SettingsFolder, APasswordInTheServerNameIsRefusedWithoutShowingIt)
{
    for (const QByteArray &serverName : {QByteArray("clerk:s3cret@db.office"),
                                         QByteArray("postgresql://clerk:s3cret@db.office/x")}) {
        useFreshFolder();
        deploy(1);
        write(QStringLiteral("data/Server Name.txt"), serverName);
        QString message = readFailure();
        if (message.isEmpty()) {
            try {
                app::openDatabase(app::readDeploymentSettings(m_dir->path()));
            } catch (const Error &error) {
                message = error.message();
            }
        }
        EXPECT_FALSE(message.isEmpty()) << serverName.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("s3cret"))) << message.toStdString();
    }
}

TEST_F(SettingsFolder, MaintenanceAccountNeedsAHash)
{
    const QString hash = app::hashPassword(QStringLiteral("s3cret"));
    write(QStringLiteral("connection.ini"),
          "[maintenance]\nuser=service\npassword_hash=" + hash.toLatin1() + "\n");
    const app::DeploymentSettings settings = app::readDeploymentSettings(m_dir->path());
    EXPECT_TRUE(settings.maintenance.isSet());
    EXPECT_EQ(settings.maintenance.user, u"service");
    // The unquoted hash holds commas, which must survive the settings reader.
    EXPECT_EQ(settings.maintenance.passwordHash, hash);
    EXPECT_TRUE(app::verifyPassword(settings.maintenance.passwordHash, QStringLiteral("s3cret")));
}

TEST_F(SettingsFolder, BackgroundFolderFromImageTxtOrTheGallery)
{
    const QString gallery = path(QStringLiteral("gallery"));
    app::DeploymentSettings settings = app::readDeploymentSettings(m_dir->path());
    app::BackgroundFolder folder = app::backgroundFolder(settings, gallery);
    EXPECT_EQ(folder.prefix, gallery + u'/');
    EXPECT_TRUE(folder.written.isEmpty());

    // The prefix as written is kept beside the folder it names here.
    write(QStringLiteral("image.txt"), "pictures");
    folder = app::backgroundFolder(settings, gallery);
    EXPECT_EQ(folder.prefix, path(QStringLiteral("pictures")) + u'/');
    EXPECT_EQ(folder.written, u"pictures/");

    deploy(1);
    write(QStringLiteral("data/Server Name.txt"), "db.office");
    settings = app::readDeploymentSettings(m_dir->path());
    // The profile's image.txt is in data/; without it, the gallery, as the README's set-up leaves.
    folder = app::backgroundFolder(settings, gallery);
    EXPECT_EQ(folder.prefix, gallery + u'/');
    EXPECT_TRUE(folder.written.isEmpty());
    write(QStringLiteral("data/image.txt"), QByteArray());
    EXPECT_THROW(app::backgroundFolder(settings, gallery), Error);
    write(QStringLiteral("data/image.txt"), "/srv/backgrounds");
    folder = app::backgroundFolder(settings, gallery);
    EXPECT_EQ(folder.prefix, QStringLiteral("/srv/backgrounds/"));
    EXPECT_EQ(folder.written, QStringLiteral("/srv/backgrounds/"));
}

} // namespace
