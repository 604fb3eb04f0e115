/*
 * Checks backgroundGalleryFolder: without a backgrounds folder beside the program's bin folder it
 * points into share/pension-office under the bin folder's parent, and once bin/backgrounds exists
 * that folder is used.
 */
#include "shell/installed_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pension::app {
namespace {

TEST(InstalledFiles, GalleryBesideTheProgramInABuildFolderElseInTheSharedDataFolder)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString bin = prefix.path() + QStringLiteral("/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    EXPECT_EQ(backgroundGalleryFolder(bin),
              prefix.path() + QStringLiteral("/share/pension-office/backgrounds"));

    ASSERT_TRUE(QDir().mkpath(bin + QStringLiteral("/backgrounds")));
    EXPECT_EQ(backgroundGalleryFolder(bin), bin + QStringLiteral("/backgrounds"));
}

} // namespace
} // namespace pension::app
