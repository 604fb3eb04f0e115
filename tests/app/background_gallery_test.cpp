/*
 * Tests the background picture gallery and single-field access to user_pas rows. Picture numbers
 * step within a fixed range, and each number maps to a ".jpg" path in a folder.
 * writeBackgroundGallery fills a folder with distinct decodable pictures and leaves any picture
 * already there untouched. storeUserValue and userValue write and read one named column of one row
 * by ID, refusing over-long text and unknown columns.
 */
#include "app/background_gallery.h"
#include "app/user_row.h"
#include "data/error.h"
#include "data/year_setup.h"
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
    // Forty steps from 0 overshoot the range, and the counter ends at 36 rather than wrapping to
    // 4, so stepping forward stops at the last picture.
    int counter = 0;
    for (int i = 0; i < 40; ++i)
        counter = app::nextGalleryPicture(counter);
    EXPECT_EQ(counter, 36);
    // previousGalleryPicture also stops at the bottom: from 1 it stays at 1.
    EXPECT_EQ(app::previousGalleryPicture(0), 1); // previous first after start loads picture 1
    EXPECT_EQ(app::previousGalleryPicture(1), 1);
    EXPECT_EQ(app::previousGalleryPicture(36), 35);
    // The folder is passed with its trailing slash, and the number and ".jpg" are appended
    // straight after it.
    EXPECT_EQ(app::galleryPicturePath(QStringLiteral("/srv/pics/"), 7), u"/srv/pics/7.jpg");
}

TEST(BackgroundGallery, WritesThirtySixDistinctPicturesAndKeepsExistingOnes)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("backgrounds"));
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        // A file that is not a picture is placed at number 5 before writing, so the test can see
        // that it survives.
        QFile own(folder + QStringLiteral("/5.jpg"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("own picture");
    }
    app::writeBackgroundGallery(folder);
    QSet<QByteArray> digests;
    for (int number = 1; number <= app::galleryPictureCount; ++number) {
        const QString path = app::galleryPicturePath(folder + u'/', number);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        // SHA-1 digests go into a set, so a set as large as galleryPictureCount means no two files
        // share content, the kept file included.
        digests.insert(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
        if (number == 5)
            EXPECT_EQ(bytes, "own picture");
        else
            EXPECT_FALSE(QImage::fromData(bytes, "JPG").isNull()) << number;
    }
    EXPECT_EQ(digests.size(), app::galleryPictureCount);
}

// The fixture gives each test a database through db(); PENSION_BACKEND_TESTS instantiates these
// parameterised tests.
class UserRowTest : public pension::testing::DatabaseTest {};

TEST_P(UserRowTest, StoresOneFieldOfOneRowAndRefusesTooLongText)
{
    data::initialiseDatabase(db(), QStringLiteral("1397"));
    db().exec(QStringLiteral("INSERT INTO user_pas (\"user name\", image) VALUES ('a', 'old')"));
    // The ID is read while "a" is still the only row, so the unfiltered scalar query can only
    // return its ID.
    const qint64 id = db().scalar(QStringLiteral("SELECT \"ID\" FROM user_pas")).toLongLong();
    db().exec(QStringLiteral("INSERT INTO user_pas (\"user name\", image) VALUES ('b', 'other')"));

    app::storeUserValue(db(), id, QStringLiteral("image"), QStringLiteral("/pics/16.jpg"));
    EXPECT_EQ(app::userValue(db(), id, QStringLiteral("image")).toString(), u"/pics/16.jpg");
    // Row "b" keeps its image, which shows the store touched only the row with the given ID.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT image FROM user_pas WHERE \"user name\" = 'b'"))
                  .toString(),
              u"other");

    // A 51-character value throws Error, and the next check shows the earlier value is still
    // stored.
    EXPECT_THROW(app::storeUserValue(db(), id, QStringLiteral("image"), QString(51, u'x')), Error);
    EXPECT_EQ(app::userValue(db(), id, QStringLiteral("image")).toString(), u"/pics/16.jpg");
    EXPECT_THROW(app::userValue(db(), id, QStringLiteral("no_such_column")), Error);
}

PENSION_BACKEND_TESTS(UserRowTest);

} // namespace
