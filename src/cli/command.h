#pragma once

#include "data/database.h"
#include "reports/xls_workbook.h"
#include "shell/automatic_backups.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace pension::cli {

// Wrong usage of the command line (exit status 2); the message says what is wrong.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The words after a command's name: options (`--name value`), flags (`--name`) and positionals.
// Each read removes what it read, so `finish()` can refuse anything left over.
class Arguments {
public:
    explicit Arguments(QStringList words) : m_words(std::move(words)) {}
    std::optional<QString> option(const QString &name);
    QString requiredOption(const QString &name);
    bool flag(const QString &name);
    std::optional<QString> positional();
    QString requiredPositional(const QString &what);
    void finish() const;

private:
    QStringList m_words;
};

// What a command runs with: its arguments, the output streams, and the database and working year
// of the global options, opened when first asked for.
class Context {
public:
    Context(Arguments arguments, QTextStream &out, QTextStream &err, QString databaseUrl,
            QString workingYear);
    ~Context();

    Arguments &args() { return m_arguments; }
    QTextStream &out() { return m_out; }
    QTextStream &err() { return m_err; }
    // Every command but `init` needs an existing database. A database older than the program is
    // brought up to date first: a SQLite file at once, after a copy; a server's is refused until
    // `upgrade` ran. One newer than the program is refused.
    data::Database &database();
    // The database whatever its version, for the commands that set it up (only `init` may pass
    // IfMissing::Create), upgrade it, tell its version and back it up.
    data::Database &
    databaseAsItIs(data::Database::IfMissing ifMissing = data::Database::IfMissing::Refuse);
    // --db, or the embedded database's URL.
    QString databaseUrl() const;
    // --working-year, or the year named by sal_load.
    QString workingYear();
    // Where copies of the database go: as the application keeps them for its own database, in a
    // "backups" folder beside any other SQLite file, and the application's folder for a server's.
    app::BackupPolicy backupPolicy() const;

private:
    Arguments m_arguments;
    QTextStream &m_out;
    QTextStream &m_err;
    QString m_databaseUrl;
    QString m_workingYear;
    std::unique_ptr<data::Database> m_database;
    bool m_upToDate = false;
    // The application's copy before each run that rewrites many rows.
    std::unique_ptr<app::AutomaticBackups> m_runBackups;
};

// Said on the error stream before a run on a server database, where no copy is taken of itself.
QString noRunCopyNote();

// The summary of a written .xls file: "N rows written to PATH on S sheet(s)".
QString sheetsWritten(const reports::XlsWritten &written, const QString &path);

struct Command {
    QString name;
    QString usage; // the words after the name, for the help text
    std::function<void(Context &)> run;
    QString summary; // one line for the help text and the manual page
};

// The command tables of the subsystems; each subsystem adds its own function here.
QList<Command> foundationCommands();

// Every command of the program, in the order the help text lists them.
QList<Command> allCommands();

// Runs one command line (without the program name) and returns its exit status:
// 0 done, 1 refused or failed (message on `err`), 2 wrong usage.
int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace pension::cli
