#pragma once

#include <QString>
#include <memory>

class QFileDevice;
class QIODevice;

namespace pension::data {

// Whether a regular file already at a path may be replaced.
enum class ExistingFile { Refuse, Replace };

// Refuses, naming the path, a place a finished file must never be renamed over: a folder, a
// symbolic link, a device or other special file, or a database file some running program holds
// open (this one's own included); an existing regular file too, unless `existing` is Replace.
void requireReplaceableTarget(const QString &path, ExistingFile existing);

// Writes a file so that it appears under its name only when complete: the content goes to a
// temporary file beside it, which replaces the old file on commit(). A failed write is kept and
// reported by commit() with the system's message; a writer destroyed without a successful commit
// leaves the old file (or none) in place. A device or pipe such as /dev/stdout cannot be replaced,
// so it is written directly, with the same checks; any other path must pass
// requireReplaceableTarget.
class SafeFileWriter {
public:
    // Throws Error naming the file when it cannot be opened for writing.
    explicit SafeFileWriter(const QString &path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    // Where the content goes, for writers that take a device (QPdfWriter, QTextStream).
    QIODevice &device();
    // Throws Error when the bytes could not all be written.
    void write(const QByteArray &bytes);
    // Writes out what is gathered; throws Error with the system's message when any write failed.
    // Work that must be recorded before the file appears (a run's rows) commits between this and
    // commit(), which then fails only where the file cannot be put in place.
    void finishWriting();
    // Puts the file in place; throws Error with the system's message when any write failed.
    void commit();

private:
    class CheckedOutput;
    [[noreturn]] void fail(const QString &reason);

    QString m_path;
    std::unique_ptr<QFileDevice> m_file;
    std::unique_ptr<CheckedOutput> m_output; // what device() gives; writes into m_file
};

} // namespace pension::data
