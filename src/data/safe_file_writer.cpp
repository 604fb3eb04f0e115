#include "data/safe_file_writer.h"

#include "data/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sys/stat.h>

namespace pension::data {

namespace {

Error refusedTarget(const QString &path, const QString &why)
{
    return Error(QStringLiteral("«") + path + QStringLiteral("» ") + why);
}

bool isSqliteFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// SQLite keeps its database file open for as long as a connection lives, without any lock while
// it is idle; only the open descriptors of the running programs tell that it is in use.
bool heldOpen(const struct stat &file)
{
    const QDir processes(QStringLiteral("/proc"));
    for (const QString &process : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir descriptors(processes.filePath(process + QStringLiteral("/fd")));
        for (const QString &descriptor :
             descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat open {};
            if (::stat(QFile::encodeName(descriptors.filePath(descriptor)).constData(), &open) == 0 &&
                open.st_dev == file.st_dev && open.st_ino == file.st_ino)
                return true;
        }
    }
    return false;
}

} // namespace

void requireReplaceableTarget(const QString &path, ExistingFile existing)
{
    struct stat target {};
    if (::lstat(QFile::encodeName(path).constData(), &target) != 0)
        return; // nothing there yet
    if (S_ISDIR(target.st_mode))
        throw refusedTarget(path, QStringLiteral("یک پوشه است؛ نام یک فایل را بدهید"));
    if (S_ISLNK(target.st_mode))
        throw refusedTarget(path, QStringLiteral("یک پیوند نمادین است؛ نام خود فایل را بدهید"));
    if (!S_ISREG(target.st_mode))
        throw refusedTarget(path, QStringLiteral("یک دستگاه یا فایل ویژه است و جایگزین نمی‌شود"));
    if (isSqliteFile(path) && heldOpen(target))
        throw refusedTarget(path, QStringLiteral("پایگاه داده‌ای است که باز است و جایگزین نمی‌شود"));
    if (existing == ExistingFile::Refuse)
        throw refusedTarget(path, QStringLiteral("از پیش وجود دارد؛ برای جایگزینی آن --replace "
                                                 "را بدهید"));
}

// Qt's files take a short write (a disk that fills up half-way) as success, and writers such as
// QPdfWriter ignore what a write returns. Everything passes through here instead: it is gathered
// into blocks, each block is written until all of it is stored or the system refuses, and the first
// refusal is kept for commit().
class SafeFileWriter::CheckedOutput : public QIODevice {
public:
    explicit CheckedOutput(QFileDevice &file) : m_file(file) { open(QIODevice::WriteOnly); }

    // Writes what is gathered; the system's message when anything could not be written.
    QString flushed()
    {
        for (qsizetype done = 0; m_failure.isEmpty() && done < m_pending.size();) {
            const qint64 written =
                m_file.write(m_pending.constData() + done, m_pending.size() - done);
            if (written <= 0)
                m_failure = m_file.errorString();
            else
                done += written;
        }
        m_pending.clear();
        return m_failure;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_pending.append(data, size);
        if (m_pending.size() >= blockSize && !flushed().isEmpty())
            return -1;
        return size;
    }

private:
    static constexpr qsizetype blockSize = 64 * 1024;
    QFileDevice &m_file;
    QByteArray m_pending;
    QString m_failure;
};

SafeFileWriter::SafeFileWriter(const QString &path) : m_path(path)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        m_file = std::make_unique<QFile>(path);
    } else {
        requireReplaceableTarget(path, ExistingFile::Replace);
        m_file = std::make_unique<QSaveFile>(path);
    }
    // Unbuffered, so a failed write reaches the output at once with the system's message.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("فایل «") + m_path + QStringLiteral("» ساخته نشد: ") +
                    m_file->errorString());
    m_output = std::make_unique<CheckedOutput>(*m_file);
}

// QSaveFile discards its temporary file when destroyed without a commit.
SafeFileWriter::~SafeFileWriter() = default;

QIODevice &SafeFileWriter::device()
{
    return *m_output;
}

void SafeFileWriter::write(const QByteArray &bytes)
{
    if (m_output->write(bytes) != bytes.size())
        fail(m_output->flushed());
}

void SafeFileWriter::finishWriting()
{
    if (const QString failure = m_output->flushed(); !failure.isEmpty())
        fail(failure);
}

void SafeFileWriter::commit()
{
    finishWriting();
    if (auto *save = qobject_cast<QSaveFile *>(m_file.get())) {
        if (!save->commit())
            fail(save->errorString());
        return;
    }
    m_file->close();
    if (m_file->error() != QFileDevice::NoError)
        fail(m_file->errorString());
}

void SafeFileWriter::fail(const QString &reason)
{
    throw Error(QStringLiteral("فایل «") + m_path + QStringLiteral("» نوشته نشد: ") + reason);
}

} // namespace pension::data
