/*
 * Tests SafeFileWriter: its bytes reach the target only on commit, and a writer destroyed without
 * a commit leaves the old file, or no file, as it was. Each test starts in a fresh temporary
 * folder with out.txt holding "old". files() lists that folder with hidden entries included, so
 * any file the writer leaves behind shows up in the list checks. FileSizeLimit makes writes fail
 * as on a full disk. /dev/full, a symbolic link and an open SQLite file are targets the writer
 * must refuse to replace, each failure naming the path and the system's message.
 */
#include "data/database.h"
#include "data/error.h"
#include "data/safe_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace pension;
using namespace pension::data;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, so a lost target fails the "old" checks instead
    // of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString systemMessage(int error)
{
    // The C library's text for the error number, which the writer's message must contain.
    return QString::fromLocal8Bit(std::strerror(error));
}

// Files bigger than `bytes` cannot be written while it lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The current limits are saved so the destructor can put them back exactly.
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Going past RLIMIT_FSIZE raises SIGXFSZ, which would end the process. Ignoring the signal
        // makes the write fail with EFBIG instead.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit is lowered and the hard limit stays, so the destructor is allowed to
        // raise it again.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is restored first, then the previous signal handler.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

class SafeFileWriterTest : public ::testing::Test {
protected:
    SafeFileWriterTest()
    {
        QFile file(path());
        file.open(QIODevice::WriteOnly);
        // "old" is the content that must survive any failed or abandoned write.
        file.write("old");
    }
    QString path() const { return m_folder.filePath(QStringLiteral("out.txt")); }
    QStringList files() const
    {
        // QDir::Hidden includes dot-files, so hidden leftovers fail the checks too.
        return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir m_folder;
};

TEST_F(SafeFileWriterTest, TheNewContentAppearsOnlyOnCommit)
{
    SafeFileWriter writer(path());
    writer.write("new content");
    EXPECT_EQ(contentOf(path()), "old");
    writer.commit();
    EXPECT_EQ(contentOf(path()), "new content");
    // Only out.txt remains: nothing besides the target is left after commit.
    EXPECT_EQ(files(), QStringList{QStringLiteral("out.txt")});
}

TEST_F(SafeFileWriterTest, AnAbandonedWriteLeavesTheOldFileOrNone)
{
    {
        SafeFileWriter writer(path());
        writer.write("half");
    }
    // The first writer aims at an existing file, which keeps "old". The second aims at a new file,
    // which must not appear at all.
    EXPECT_EQ(contentOf(path()), "old");
    {
        SafeFileWriter writer(m_folder.filePath(QStringLiteral("new.txt")));
        writer.write("half");
    }
    EXPECT_EQ(files(), QStringList{QStringLiteral("out.txt")});
}

TEST_F(SafeFileWriterTest, AFailedWriteIsReportedWithTheSystemsMessage)
{
    // 1 MiB against a 64 KiB limit, so the write fails partway.
    const QByteArray big(1 << 20, 'x');
    {
        const FileSizeLimit full(64 * 1024);
        try {
            SafeFileWriter writer(path());
            // What device().write returns is ignored, so the failure has to surface from commit.
            writer.device().write(big); // as a QPdfWriter writes, unchecked
            writer.commit();
            ADD_FAILURE() << "a file larger than the disk allows was reported as written";
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(path())) << error.what();
            EXPECT_TRUE(error.message().contains(systemMessage(EFBIG))) << error.what();
        }
    }
    // After the failed commit, the content and the folder listing are as before.
    EXPECT_EQ(contentOf(path()), "old");
    EXPECT_EQ(files(), QStringList{QStringLiteral("out.txt")});

    // A device is written in place and never replaced by a file.
    try {
        // /dev/full fails every write with ENOSPC.
        SafeFileWriter writer(QStringLiteral("/dev/full"));
        writer.device().write("a page");
        writer.commit();
        ADD_FAILURE() << "writing to /dev/full was reported as done";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(systemMessage(ENOSPC))) << error.what();
    }
    struct stat device {};
    ASSERT_EQ(stat("/dev/full", &device), 0);
    // The path is still a character device, so the writer did not put a regular file in its place.
    EXPECT_TRUE(S_ISCHR(device.st_mode));
}

TEST_F(SafeFileWriterTest, AFileThatCannotBeMadeIsRefusedNamingIt)
{
    const QString inMissingFolder = m_folder.filePath(QStringLiteral("no/such/out.txt"));
    try {
        SafeFileWriter writer(inMissingFolder);
        ADD_FAILURE() << "opened a file in a missing folder";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(inMissingFolder)) << error.what();
    }
    // A directory path is refused too.
    EXPECT_THROW(SafeFileWriter{m_folder.path()}, Error); // a folder
}

TEST_F(SafeFileWriterTest, NeitherALinkNorAnOpenDatabaseIsRenamedOver)
{
    const QString link = m_folder.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(path(), link));
    const QString database = m_folder.filePath(QStringLiteral("office.sqlite"));
    const auto open =
        Database::open(QStringLiteral("sqlite:") + database, Database::IfMissing::Create);
    open->exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    const QByteArray databaseBytes = contentOf(database);

    // Each target must be refused with a message that starts with an opening guillemet and the
    // path.
    for (const QString &target : {link, database}) {
        try {
            SafeFileWriter writer(target);
            writer.write("a report");
            writer.commit();
            ADD_FAILURE() << "wrote over " << target.toStdString();
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("«") + target)) << error.what();
        }
    }
    // The link is still a link and out.txt, its target, still holds "old". The database file is
    // byte for byte unchanged.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentOf(path()), "old");
    EXPECT_EQ(contentOf(database), databaseBytes);
}

} // namespace
