/*
 * Parses a command line into global options, a command name and that command's own words, then
 * runs the matching entry of the command table. The command gets a Context that opens the database
 * only when the command first asks for it. Arguments removes each word it reads, so a command
 * reads its options, flags and positionals and then calls finish() to reject what is left.
 * Context::database() opens the database, sets up automatic backups and runs a one-time upgrade
 * check; databaseAsItIs() skips the upgrade. A UsageError gives status 2 with the usage text, any
 * other Error gives status 1, and each ending that ran a command flushes and checks standard
 * output.
 */
#include "cli/command.h"

#include "cli/app_commands.h"
#include "cli/backup_commands.h"
#include "cli/demo_commands.h"
#include "cli/document_commands.h"
#include "cli/fixed_commands.h"
#include "cli/history_commands.h"
#include "cli/import_commands.h"
#include "cli/insurance_commands.h"
#include "cli/manual_page.h"
#include "cli/report_commands.h"
#include "cli/salary_commands.h"
#include "cli/words_command.h"
#include "data/error.h"
#include "data/history.h"
#include "session/working_year.h"
#include "shell/database_upgrade.h"
#include "shell/default_database.h"
#include "shell/deployment_settings.h"
#include "shell/version.h"

namespace pension::cli {

std::optional<QString> Arguments::option(const QString &name)
{
    // indexOf finds only the first occurrence; a repeated option leaves its later copy among the
    // words, where finish() refuses it.
    const qsizetype at = m_words.indexOf(name);
    if (at < 0)
        return std::nullopt;
    // An option given as the last word throws instead of returning nothing, so a missing value is
    // never read as an absent option.
    if (at + 1 >= m_words.size())
        throw UsageError(name + QStringLiteral(" needs a value"));
    QString value = m_words.at(at + 1);
    // Removing both the name and its value keeps either from being taken later by positional() or
    // reported by finish().
    m_words.remove(at, 2);
    return value;
}

QString Arguments::requiredOption(const QString &name)
{
    if (auto value = option(name))
        return *value;
    throw UsageError(name + QStringLiteral(" is required"));
}

bool Arguments::flag(const QString &name)
{
    // removeOne takes away only the first copy, so `--x --x` reads true once and leaves the second
    // copy for finish() to refuse.
    return m_words.removeOne(name);
}

std::optional<QString> Arguments::positional()
{
    // The first word not starting with "--" is taken, even if it is the value of an option not yet
    // read. With ["--out", "a.xls", "b"], positional() returns "a.xls", so commands read their
    // options before their positionals.
    for (qsizetype i = 0; i < m_words.size(); ++i) {
        if (!m_words.at(i).startsWith(QStringLiteral("--")))
            return m_words.takeAt(i);
    }
    return std::nullopt;
}

QString Arguments::requiredPositional(const QString &what)
{
    if (auto value = positional())
        return *value;
    throw UsageError(what + QStringLiteral(" is required"));
}

void Arguments::finish() const
{
    // Whatever is still in the list was never asked for by the command.
    if (!m_words.isEmpty())
        throw UsageError(QStringLiteral("unexpected: ") + m_words.join(QLatin1Char(' ')));
}

Context::Context(Arguments arguments, QTextStream &out, QTextStream &err, QString databaseUrl,
                 QString workingYear)
    : m_arguments(std::move(arguments)), m_out(out), m_err(err),
      m_databaseUrl(std::move(databaseUrl)), m_workingYear(std::move(workingYear))
{
}

Context::~Context() = default;

data::Database &Context::database()
{
    // The backup object made while opening is passed to the upgrade, so the upgrade can take its
    // copy; m_upToDate limits the check to once per Context.
    data::Database &database = databaseAsItIs();
    if (!m_upToDate) {
        if (const auto upgrade = app::upgradeOnConnecting(database, m_runBackups.get()))
            m_err << app::upgradedMessage(*upgrade) << '\n';
        m_upToDate = true;
    }
    return database;
}

data::Database &Context::databaseAsItIs(data::Database::IfMissing ifMissing)
{
    // Opened lazily and only once: later calls return the database first opened, whatever
    // ifMissing they pass. An empty URL means the application's default file.
    if (!m_database) {
        m_database = m_databaseUrl.isEmpty() ? app::openDefaultFile(ifMissing)
                                             : data::Database::open(m_databaseUrl, ifMissing);
        // The connection's user name is the system account followed by a fixed suffix.
        m_database->setUserName(data::systemAccount() + QStringLiteral(" (خط فرمان)"));
        m_runBackups = std::make_unique<app::AutomaticBackups>(*m_database, backupPolicy());
        // The callback gets the path of the copy taken before a run; the note is printed only when
        // that path is empty.
        m_runBackups->tellRunCopies([this](const QString &file) {
            if (file.isEmpty())
                m_err << noRunCopyNote() << '\n';
        });
    }
    return *m_database;
}

QString sheetsWritten(const reports::XlsWritten &written, const QString &path)
{
    // For example, 12 rows on 1 sheet gives "12 rows written to PATH on 1 sheet"; any other sheet
    // count uses "sheets".
    return QStringLiteral("%1 rows written to %2 on %3 %4")
        .arg(written.rows)
        .arg(path)
        .arg(written.sheets)
        .arg(written.sheets == 1 ? QStringLiteral("sheet") : QStringLiteral("sheets"));
}

QString noRunCopyNote()
{
    return QStringLiteral("پیش از این اجرا پشتیبانی گرفته نشد: پایگاه داده روی سرور است. با "
                          "pension-cli backup --out FILE پیش از اجرا پشتیبان بگیرید");
}

app::BackupPolicy Context::backupPolicy() const
{
    // Without --db the application's settings decide; a "sqlite:" URL uses the path after the
    // prefix; any other URL falls back to the default database path.
    if (m_databaseUrl.isEmpty())
        return app::readBackupPolicy(app::defaultSettingsFolder(), app::defaultDatabasePath());
    const QString sqlite = QStringLiteral("sqlite:");
    if (m_databaseUrl.startsWith(sqlite))
        return app::defaultBackupPolicy(m_databaseUrl.mid(sqlite.size()));
    return app::defaultBackupPolicy(app::defaultDatabasePath());
}

QString Context::databaseUrl() const
{
    return m_databaseUrl.isEmpty() ? QStringLiteral("sqlite:") + app::defaultDatabasePath()
                                   : m_databaseUrl;
}

QString Context::workingYear()
{
    // Read from the database once and cached; the first read opens and upgrades the database
    // through database().
    if (m_workingYear.isEmpty())
        m_workingYear = app::loadedYear(database());
    return m_workingYear;
}

QList<Command> allCommands()
{
    // The order of concatenation is the order of the help text. Only the first command with a
    // given name can run, because runCommandLine stops at the first match.
    return foundationCommands() + appCommands() + demoCommands() + fixedCommands() + salaryCommands() +
           documentCommands() + reportCommands() + wordsCommands() + backupCommands() + historyCommands() +
           importCommands() + insuranceCommands();
}

namespace {

QString usageText(const QList<Command> &commands)
{
    QString text = QStringLiteral(
        "usage: pension-cli [--db URL] [--working-year YYYY] COMMAND ...\n"
        "       pension-cli --version | --manual\n"
        "  URL: sqlite:PATH | postgresql://USER@HOST[:PORT]/DBNAME (password from PGPASSWORD or\n"
        "       ~/.pgpass, never in the URL); default: the application's own SQLite file\n"
        "commands:\n");
    // Each command takes two lines: name and usage, then its summary indented below.
    for (const Command &command : commands)
        text += QStringLiteral("  ") + command.name + QLatin1Char(' ') + command.usage +
                QStringLiteral("\n      ") + command.summary + QLatin1Char('\n');
    return text;
}

// Options that print something about the program itself instead of running a command.
std::optional<QString> aboutTheProgram(const QStringList &arguments, const QList<Command> &commands)
{
    // Only an exact one-word line matches. "--version" followed by anything reaches the option
    // loop and fails there as an unknown option.
    if (arguments == QStringList{QStringLiteral("--version")})
        return QStringLiteral("pension-cli ") + app::programVersion() + QLatin1Char('\n');
    if (arguments == QStringList{QStringLiteral("--manual")})
        return manualPage(commands);
    return std::nullopt;
}

// Checked before any command runs: a command that never reads the working year (history) would
// otherwise take any text for one.
QString workingYearOption(const QString &typed)
{
    if (!data::isValidYear(typed))
        throw UsageError(QStringLiteral("--working-year must be a year from ") +
                         QString::number(data::firstWorkingYear) + QStringLiteral(" to ") +
                         QString::number(data::lastWorkingYear));
    return typed;
}

// Standard output flushed and checked: output that could not be written (a full disk, a closed
// pipe) fails the command, whatever it did.
int exitStatus(QTextStream &out, QTextStream &err, int status)
{
    // Flushing first makes a failed write show up in status().
    out.flush();
    if (out.status() == QTextStream::Ok)
        return status;
    err << QStringLiteral("نوشتن در خروجی استاندارد ممکن نشد") << '\n';
    err.flush();
    // A failed write turns any status into 1.
    return 1;
}

} // namespace

int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // One table serves both the lookup and the usage text.
    const QList<Command> commands = allCommands();
    // Handled before the try block, so these two words never reach option parsing.
    if (const auto text = aboutTheProgram(arguments, commands)) {
        out << *text;
        return exitStatus(out, err, 0);
    }
    try {
        QStringList words = arguments;
        QString url;
        QString year;
        // Global options come before the command's name.
        while (!words.isEmpty() && words.first().startsWith(QStringLiteral("--"))) {
            const QString name = words.takeFirst();
            // Every global option takes a value, so one with nothing after it is wrong usage.
            if (words.isEmpty())
                throw UsageError(name + QStringLiteral(" needs a value"));
            if (name == QStringLiteral("--db"))
                url = words.takeFirst();
            else if (name == QStringLiteral("--working-year"))
                year = workingYearOption(words.takeFirst());
            else
                throw UsageError(QStringLiteral("unknown option ") + name);
        }
        if (words.isEmpty())
            throw UsageError(QStringLiteral("no command given"));
        const QString name = words.takeFirst();
        for (const Command &command : commands) {
            if (command.name != name)
                continue;
            // The Context exists only while this command runs, and the database it opened goes
            // with it.
            Context context(Arguments(words), out, err, url, year);
            command.run(context);
            return exitStatus(out, err, 0);
        }
        throw UsageError(QStringLiteral("unknown command ") + name);
    } catch (const UsageError &e) {
        // The usage text follows the message so the user sees the valid forms.
        err << e.message() << '\n' << usageText(commands);
        err.flush();
        return 2;
    } catch (const Error &e) {
        // Standard output is flushed and checked before the message is written, so a write failure
        // adds its own note; the status is 1 either way.
        const int status = exitStatus(out, err, 1);
        err << e.message() << '\n';
        err.flush();
        return status;
    }
}

} // namespace pension::cli
