/*
 * Builds the roff source of the pension-cli manual page. manualPage places fixed sections (name,
 * synopsis, options, exit status, examples and see also) around a COMMANDS section that
 * commandSection builds from the given command list. Each command's name, usage and summary pass
 * through roffText, so none of their text can be read as a roff request or escape.
 */
#include "cli/manual_page.h"

#include "shell/version.h"

namespace pension::cli {

namespace {

// roff reads a leading dot or apostrophe as a request and a backslash as an escape.
QString roffText(QString text)
{
    // Backslashes are replaced first; otherwise the backslashes added for hyphens would themselves
    // be escaped. For example, "a-b\c" becomes "a-b\ec" and then "a\-b\ec".
    text.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    // A bare hyphen may render as a hyphen glyph, while \- is a minus sign, so option names such
    // as --year come out as they are typed.
    text.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    // Only a leading dot or apostrophe starts a request, so only that case gets the zero-width \&
    // in front, as in ".x" becoming "\&.x".
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\'')))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

QString commandSection(const QList<Command> &commands)
{
    QString text = QStringLiteral(".SH COMMANDS\n");
    for (const Command &command : commands) {
        // Each command is a .TP tagged paragraph. The .B line holds the name and the usage, both
        // in bold because .B covers the rest of the line, and the summary is the indented body.
        text += QStringLiteral(".TP\n.B ") + roffText(command.name) + QLatin1Char(' ') +
                roffText(command.usage) + QLatin1Char('\n') + roffText(command.summary) +
                QLatin1Char('\n');
    }
    return text;
}

} // namespace

QString manualPage(const QList<Command> &commands)
{
    // The version is placed unescaped inside the quoted .TH field, and the date field is left
    // empty.
    return QStringLiteral(".TH PENSION-CLI 1 \"\" \"pension-cli ") + app::programVersion() +
           QStringLiteral("\" \"User Commands\"\n"
                          ".SH NAME\n"
                          "pension\\-cli \\- the pension office's engine on the command line\n"
                          ".SH SYNOPSIS\n"
                          ".B pension\\-cli\n"
                          "[\\fB\\-\\-db\\fR \\fIURL\\fR] [\\fB\\-\\-working\\-year\\fR \\fIYYYY\\fR] "
                          "\\fICOMMAND\\fR ...\n"
                          ".br\n"
                          ".B pension\\-cli \\-\\-version\n"
                          ".SH DESCRIPTION\n"
                          "Runs the work of the pension office client without windows: creating "
                          "databases and years, the monthly salary list, bulk updates and "
                          "reports. It works on the same database as \\fBpension\\-office\\fR(1).\n"
                          ".SH OPTIONS\n"
                          ".TP\n"
                          ".BI \\-\\-db \" URL\"\n"
                          "\\fBsqlite:\\fR\\fIPATH\\fR or "
                          "\\fBpostgresql://\\fR\\fIUSER\\fR\\fB@\\fR\\fIHOST\\fR[\\fB:\\fR\\fIPORT\\fR]"
                          "\\fB/\\fR\\fIDBNAME\\fR. The password of a PostgreSQL account comes from "
                          "\\fBPGPASSWORD\\fR or \\fI~/.pgpass\\fR, never from the URL. Without this "
                          "option the application's own SQLite file is used.\n"
                          ".TP\n"
                          ".BI \\-\\-working\\-year \" YYYY\"\n"
                          "The year whose tables the command works on; by default the year the "
                          "organisation record marks as loaded.\n"
                          ".TP\n"
                          ".B \\-\\-version\n"
                          "Print the version and exit.\n") +
           commandSection(commands) +
           QStringLiteral(".SH EXIT STATUS\n"
                          ".TP\n.B 0\nDone; a one\\-line summary is printed on standard output.\n"
                          ".TP\n.B 1\nRefused or failed; the reason is printed on standard error "
                          "and nothing was changed.\n"
                          ".TP\n.B 2\nWrong usage; the usage is printed on standard error.\n"
                          ".SH EXAMPLES\n"
                          ".nf\n"
                          "pension\\-cli \\-\\-db sqlite:/tmp/office.db init \\-\\-year 1397\n"
                          "pension\\-cli \\-\\-db sqlite:/tmp/office.db seed\\-demo \\-\\-year 1397 "
                          "\\-\\-retirees 2000 \\-\\-cases 300\n"
                          "pension\\-cli \\-\\-db sqlite:/tmp/office.db salary create \\-\\-month 1 "
                          "\\-\\-year 1397\n"
                          "pension\\-cli \\-\\-db sqlite:/tmp/office.db report cities \\-\\-pdf "
                          "cities.pdf\n"
                          "pension\\-cli \\-\\-db sqlite:/tmp/office.db report pay\\-slips "
                          "\\-\\-month 1 \\-\\-year 1397 \\-\\-pdf slips.pdf\n"
                          "PGPASSWORD=... pension\\-cli \\-\\-db postgresql://clerk@server/office "
                          "salary totals \\-\\-month 1 \\-\\-year 1397\n"
                          ".fi\n"
                          ".SH SEE ALSO\n"
                          ".BR pension\\-office (1)\n");
}

} // namespace pension::cli
