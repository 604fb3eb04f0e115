#include "data/database.h"
#include "data/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pension;
using namespace pension::data;

namespace {

// The message of the Error that opening `url` throws; empty when it opens.
QString openFailure(const QString &url, Database::IfMissing ifMissing = Database::IfMissing::Refuse)
{
    try {
        Database::open(url, ifMissing);
    } catch (const Error &error) {
        return error.message();
    }
    return {};
}

TEST(DatabaseOpen, AMissingOrEmptyFileIsRefusedAndLeftAsItWas)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("typo.db"));
    const QString message = openFailure(QStringLiteral("sqlite:") + missing);
    EXPECT_TRUE(message.contains(missing)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("وجود ندارد"))) << message.toStdString();
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    const QString empty = folder.filePath(QStringLiteral("empty.db"));
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_TRUE(openFailure(QStringLiteral("sqlite:") + empty).contains(empty));
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("empty.db")});
}

TEST(DatabaseOpen, OnlySettingUpCreatesTheFile)
{
    QTemporaryDir folder;
    const QString url = QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("new.db"));
    EXPECT_EQ(openFailure(url, Database::IfMissing::Create), QString());
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("new.db"))));
    // Once made, it opens as any existing database.
    EXPECT_EQ(openFailure(url), QString());
}

TEST(DatabaseOpen, AUrlWithAPasswordIsRefusedWithoutRepeatingIt)
{
    for (const char *url : {
             "postgresql://clerk:s3cret@db.office/pension",
             "postgresql://clerk:s3cret@127.0.0.1:1/pension",
             "postgresql://clerk:s3cret@/pension",
             "postgresql://clerk@db.office/pension?password=s3cret",
             "mysql://clerk:s3cret@db.office/pension",
         }) {
        const QString message = openFailure(QString::fromLatin1(url));
        EXPECT_FALSE(message.isEmpty()) << url;
        EXPECT_FALSE(message.contains(QStringLiteral("s3cret"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("رمز"))) << message.toStdString();
    }
    // A user and a port are not a password.
    const QString message = openFailure(QStringLiteral("postgresql://clerk@127.0.0.1:1/pension"));
    EXPECT_TRUE(message.contains(QStringLiteral("clerk@127.0.0.1:1"))) << message.toStdString();
}

} // namespace
