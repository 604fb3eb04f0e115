#include "data/error.h"
#include "shell/default_database.h"
#include "support/command_line.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace pension;
using pension::testing::CliResult;
using pension::testing::managementPasswordLine;
using pension::testing::runCli;
using pension::testing::runCliWithInput;
using pension::testing::setManagementPassword;

namespace {

class DatabaseOptionsTest : public ::testing::Test {
protected:
    QString file(const QString &name) const { return m_folder.filePath(name); }
    QStringList files() const { return QDir(m_folder.path()).entryList(QDir::Files); }
    static QStringList withDb(const QString &path, const QStringList &words)
    {
        return QStringList{QStringLiteral("--db"), QStringLiteral("sqlite:") + path} + words;
    }

    QTemporaryDir m_folder;
};

// Commands other than init that need a database.
const QList<QStringList> databaseCommands = {
    {QStringLiteral("new-year"), QStringLiteral("1398")},
    {QStringLiteral("seed-demo"), QStringLiteral("--year"), QStringLiteral("1397"),
     QStringLiteral("--retirees"), QStringLiteral("1"), QStringLiteral("--cases"),
     QStringLiteral("0")},
};

TEST_F(DatabaseOptionsTest, OnlyInitMakesADatabase)
{
    for (const QStringList &command : databaseCommands) {
        const CliResult result = runCli(withDb(file(QStringLiteral("typo.db")), command));
        EXPECT_EQ(result.status, 1) << command.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("وجود ندارد"))) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(file(QStringLiteral("typo.db"))));
    }
    EXPECT_TRUE(files().isEmpty()) << files().join(u' ').toStdString();

    // An empty file is no database either, and is not written to.
    QFile(file(QStringLiteral("empty.db"))).open(QIODevice::WriteOnly);
    for (const QStringList &command : databaseCommands)
        EXPECT_EQ(runCli(withDb(file(QStringLiteral("empty.db")), command)).status, 1);
    EXPECT_EQ(QFileInfo(file(QStringLiteral("empty.db"))).size(), 0);
    EXPECT_EQ(files(), QStringList{QStringLiteral("empty.db")});

    const CliResult init =
        runCli(withDb(file(QStringLiteral("empty.db")),
                      {QStringLiteral("init"), QStringLiteral("--year"), QStringLiteral("1397")}));
    EXPECT_EQ(init.status, 0) << init.err.toStdString();
    EXPECT_EQ(runCli(withDb(file(QStringLiteral("empty.db")), databaseCommands.first())).status, 0);
}

TEST_F(DatabaseOptionsTest, WithoutDbTheApplicationsOwnFileIsUsedAndOnlyInitMakesIt)
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.path()));
    const QString path = app::defaultDatabasePath();
    ASSERT_TRUE(path.startsWith(m_folder.path())) << path.toStdString();

    EXPECT_EQ(runCli(databaseCommands.first()).status, 1);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(
        runCli({QStringLiteral("init"), QStringLiteral("--year"), QStringLiteral("1397")}).status,
        0);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(runCli(databaseCommands.first()).status, 0);

    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}

TEST_F(DatabaseOptionsTest, APasswordInTheUrlIsRefusedAndNeverPrinted)
{
    for (const char *url : {"postgresql://clerk:s3cret@127.0.0.1:1/pension",
                            "postgresql://clerk@127.0.0.1:1/pension?password=s3cret"}) {
        const CliResult result = runCli({QStringLiteral("--db"), QString::fromLatin1(url),
                                         QStringLiteral("new-year"), QStringLiteral("1398")});
        EXPECT_EQ(result.status, 1) << url;
        EXPECT_FALSE(QString(result.out + result.err).contains(QStringLiteral("s3cret")))
            << result.err.toStdString();
    }
    const CliResult usage = runCli({QStringLiteral("--help")});
    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(usage.err.contains(QStringLiteral("PGPASSWORD"))) << usage.err.toStdString();
}

// The working year is --working-year when given, or else the year sal_load names.
TEST_F(DatabaseOptionsTest, TheWorkingYearDefaultsToTheYearSalLoadNames)
{
    const QString url = QStringLiteral("sqlite:") + file(QStringLiteral("office.db"));
    ASSERT_EQ(runCli({QStringLiteral("--db"), url, QStringLiteral("init"), QStringLiteral("--year"),
                      QStringLiteral("1397")})
                  .status,
              0);
    auto database = data::Database::open(url);
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const auto workingYear = [&](const QString &option) {
        cli::Context context(cli::Arguments({}), outStream, errStream, url, option);
        return context.workingYear();
    };
    EXPECT_EQ(workingYear({}), u"1397");
    database->exec(QStringLiteral("UPDATE sal_load SET sal = ?"), {QStringLiteral("1399")});
    EXPECT_EQ(workingYear({}), u"1399");
    EXPECT_EQ(workingYear(QStringLiteral("1396")), u"1396");
    EXPECT_EQ(runCli({QStringLiteral("--db"), url, QStringLiteral("--working-year"),
                      QStringLiteral("96"), QStringLiteral("history")})
                  .status,
              2);

    // A command run without the option works on that year, which was never created.
    const auto clearArrears = [&](const QStringList &options) {
        return runCliWithInput(
            QStringList{QStringLiteral("--db"), url} + options +
                QStringList{QStringLiteral("fixed"), QStringLiteral("clear-arrears")},
            managementPasswordLine());
    };
    setManagementPassword(*database);
    const CliResult byDefault = clearArrears({});
    EXPECT_EQ(byDefault.status, 1);
    EXPECT_TRUE(byDefault.err.contains(QStringLiteral("1399"))) << byDefault.err.toStdString();
    database->exec(QStringLiteral("INSERT INTO Data_sabet_1397 (zarib_salane) VALUES (1000)"));
    const CliResult given =
        clearArrears({QStringLiteral("--working-year"), QStringLiteral("1397")});
    EXPECT_EQ(given.status, 0) << given.err.toStdString();
    EXPECT_EQ(clearArrears({QStringLiteral("--working-year"), QStringLiteral("96")}).status, 2);

    database->exec(QStringLiteral("DELETE FROM sal_load"));
    EXPECT_THROW(workingYear({}), Error);
    EXPECT_EQ(workingYear(QStringLiteral("1397")), u"1397");
}

} // namespace
