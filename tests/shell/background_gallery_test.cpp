/*
 * Checks the background picture gallery and the user rows that record a chosen picture. The
 * gallery counter stays between 1 and 36, writing the gallery fills in 36 distinct JPEG files
 * while keeping any file already there, and BackgroundFolder turns a picture's full path into the
 * name stored in user_pas.image and back. storeUserValue and userValue read and write one field of
 * one user row, refusing text that is too long and unknown columns.
 */
#include "data/error.h"
#include "data/year_setup.h"
#include "session/user_row.h"
#include "shell/background_gallery.h"
#include "support/test_database.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pension;

namespace {

TEST(BackgroundGallery, SteppingStaysWithinOneToThirtySix)
{
    // Starting from 0, forty steps forward end at 36 rather than wrapping round.
    int counter = 0;
    for (int i = 0; i < 40; ++i)
        counter = app::nextGalleryPicture(counter);
    EXPECT_EQ(counter, 36);
    EXPECT_EQ(app::previousGalleryPicture(0), 1); // previous first after start loads picture 1
    // The first picture has no previous one, so the counter stays at 1.
    EXPECT_EQ(app::previousGalleryPicture(1), 1);
    EXPECT_EQ(app::previousGalleryPicture(36), 35);
    // The folder text is used as given, trailing slash included, followed by the number and
    // ".jpg".
    EXPECT_EQ(app::galleryPicturePath(QStringLiteral("/srv/pics/"), 7), u"/srv/pics/7.jpg");
}

TEST(BackgroundGallery, WritesThirtySixDistinctPicturesAndKeepsExistingOnes)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("backgrounds"));
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        // A file that is not an image stands as the user's own picture 5.
        QFile own(folder + QStringLiteral("/5.jpg"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("own picture");
    }
    app::writeBackgroundGallery(folder);
    // SHA-1 digests of all 36 files, gathered to prove no two are alike.
    QSet<QByteArray> digests;
    for (int number = 1; number <= app::galleryPictureCount; ++number) {
        const QString path = app::galleryPicturePath(folder + u'/', number);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        digests.insert(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
        // Picture 5 must keep its own bytes; every other number must decode as a JPEG.
        if (number == 5)
            EXPECT_EQ(bytes, "own picture");
        else
            EXPECT_FALSE(QImage::fromData(bytes, "JPG").isNull()) << number;
    }
    // 36 distinct digests, the kept own picture among them.
    EXPECT_EQ(digests.size(), app::galleryPictureCount);
}

// user_pas.image keeps the settings' prefix and the file name; reading it back finds the file in
// this workstation's folder. Files elsewhere keep their path.
TEST(BackgroundGallery, StoredNamesUseTheWrittenPrefix)
{
    // written is the folder as given in the settings, prefix the full path it resolves to on this
    // workstation.
    const app::BackgroundFolder written{.written = QStringLiteral("pics/"),
                                        .prefix = QStringLiteral("/office/settings/pics/")};
    // With nothing written, files directly in the prefix are stored by their bare file name.
    const app::BackgroundFolder beside{.written = {},
                                       .prefix = QStringLiteral("/opt/pension/backgrounds/")};
    // A file directly inside the prefix is stored as written plus its file name; one in a
    // subfolder of it or elsewhere keeps its full path.
    const struct {
        const app::BackgroundFolder *folder;
        QString path, stored;
    } cases[] = {
        {&written, QStringLiteral("/office/settings/pics/16.jpg"), QStringLiteral("pics/16.jpg")},
        {&written, QStringLiteral("/home/ali/my picture.jpg"),
         QStringLiteral("/home/ali/my picture.jpg")},
        {&written, QStringLiteral("/office/settings/pics/old/3.jpg"),
         QStringLiteral("/office/settings/pics/old/3.jpg")},
        {&beside, QStringLiteral("/opt/pension/backgrounds/7.jpg"), QStringLiteral("7.jpg")},
        {&beside, QStringLiteral("/home/ali/x.jpg"), QStringLiteral("/home/ali/x.jpg")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Each case must hold both ways: storing gives the stored name and resolving it gives the
        // path back.
        EXPECT_EQ(c.folder->storedName(c.path), c.stored);
        EXPECT_EQ(c.folder->path(c.stored), c.path);
    }
    // A full path stored before names its file as it is.
    EXPECT_EQ(written.path(QStringLiteral("/old/place/5.jpg")), u"/old/place/5.jpg");
    // Nothing stored is no picture, not the folder.
    for (const app::BackgroundFolder *folder : {&written, &beside})
        EXPECT_EQ(folder->path({}), QString()) << folder->prefix.toStdString();
}

class UserRowTest : public pension::testing::DatabaseTest {};

TEST_P(UserRowTest, StoresOneFieldOfOneRowAndRefusesTooLongText)
{
    // Creates the user_pas table the field helpers work on.
    data::initialiseDatabase(db(), QStringLiteral("1397"));
    db().exec(QStringLiteral("INSERT INTO user_pas (\"user name\", image) VALUES ('a', 'old')"));
    // The ID of row 'a' picks the single row that is written below.
    const qint64 id = db().scalar(QStringLiteral("SELECT \"ID\" FROM user_pas")).toLongLong();
    // Row 'b' is there to show that a write touches only the row with the given ID.
    db().exec(QStringLiteral("INSERT INTO user_pas (\"user name\", image) VALUES ('b', 'other')"));

    app::storeUserValue(db(), id, QStringLiteral("image"), QStringLiteral("/pics/16.jpg"));
    EXPECT_EQ(app::userValue(db(), id, QStringLiteral("image")).toString(), u"/pics/16.jpg");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT image FROM user_pas WHERE \"user name\" = 'b'"))
                  .toString(),
              u"other");

    // 51 characters are refused with an Error and the stored value stays as it was.
    EXPECT_THROW(app::storeUserValue(db(), id, QStringLiteral("image"), QString(51, u'x')), Error);
    EXPECT_EQ(app::userValue(db(), id, QStringLiteral("image")).toString(), u"/pics/16.jpg");
    // A column the table does not have raises an Error instead of giving back an empty value.
    EXPECT_THROW(app::userValue(db(), id, QStringLiteral("no_such_column")), Error);
}

PENSION_BACKEND_TESTS(UserRowTest);

} // namespace
