/*
 * Implements the import command, which reads an old database over ODBC or from CSV exports and
 * writes it into the current database through import::importDatabase. Options are read and
 * finished first. The ODBC password is then resolved and the source opened, and the import runs
 * with a callback that streams progress lines to standard error. The returned report is printed in
 * full before its problems decide the outcome.
 */
#include "cli/import_commands.h"

#include "cli/secret_input.h"
#include "data/error.h"
#include "data/schema.h"
#include "import/database_import.h"

#include <QRegularExpression>
#include <unistd.h>

namespace pension::cli {

namespace {

QStringList yearsOption(Arguments &args)
{
    const std::optional<QString> text = args.option(QStringLiteral("--years"));
    if (!text)
        return {};
    // Absent, the option gives an empty list. Given as "1397, 1398,,", the empty piece is skipped
    // and the others are trimmed to 1397 and 1398, each checked by requireValidYear.
    QStringList years = text->split(u',', Qt::SkipEmptyParts);
    for (QString &year : years) {
        year = year.trimmed();
        data::requireValidYear(year);
    }
    return years;
}

// The server's password: PENSION_ODBC_PASSWORD, or asked for (echo off) when the connection
// names a user; never a word of the command line.
QString odbcPassword(const QString &source, QTextStream &err)
{
    // Only odbc: sources can need a password; a csv: source gets an empty one.
    if (!source.startsWith(QStringLiteral("odbc:")))
        return {};
    if (qEnvironmentVariableIsSet("PENSION_ODBC_PASSWORD"))
        return qEnvironmentVariable("PENSION_ODBC_PASSWORD");
    static const QRegularExpression user(QStringLiteral("(^|;)\\s*UID\\s*="),
                                         QRegularExpression::CaseInsensitiveOption);
    // mid(5) drops the "odbc:" prefix. The pattern finds UID= at the start or after a semicolon,
    // in any case and with spaces, so "DSN=old; uid = clerk" leads to a prompt. Without a UID the
    // password is empty and nobody is asked. The environment variable is checked first and wins
    // even without a UID.
    if (!user.match(source.mid(5)).hasMatch())
        return {};
    return readSecretLine(STDIN_FILENO, QStringLiteral("رمز عبور سرور قدیم: "), err);
}

void printReport(QTextStream &out, QTextStream &err, const import::ImportReport &report)
{
    for (const QString &line : report.skipped)
        err << line << '\n';
    for (const QString &line : report.problems)
        err << line << '\n';
    out << "table\tread\twritten\n";
    for (const import::TableCount &table : report.tables)
        out << table.table << '\t' << table.read << '\t' << table.written << '\n';
    out << "table\tcolumn\tsource sum\ttarget sum\n";
    for (const import::AmountSum &sum : report.amounts)
        out << sum.table << '\t' << sum.column << '\t' << sum.source << '\t'
            << (report.written ? sum.target : QStringLiteral("-")) << '\n';
    out << "table\tnational codes\tfailing the check digit\n";
    for (const import::NationalCodeCount &codes : report.nationalCodes)
        out << codes.table << '\t' << codes.filled << '\t' << codes.failing << '\n';
    for (const QString &line : report.notes)
        out << line << '\n';
}

void importDatabase(Context &context)
{
    const QString from = context.args().requiredOption(QStringLiteral("--from"));
    const QStringList years = yearsOption(context.args());
    const bool dryRun = context.args().flag(QStringLiteral("--dry-run"));
    context.args().finish();
    const std::unique_ptr<import::ImportSource> source =
        import::openSource(from, odbcPassword(from, context.err()));
    import::ImportOptions options{years, dryRun, [&context](const QString &line) {
                                      context.err() << line << '\n';
                                      context.err().flush();
                                  }};
    const import::ImportReport report = import::importDatabase(*source, context.database(), options);
    printReport(context.out(), context.err(), report);
    // Problems turn into an Error carrying their count, but only after the report, and the problem
    // lines, are printed.
    if (!report.problems.isEmpty())
        throw Error(QString::number(report.problems.size()) +
                    QStringLiteral(" مقدار قابل نگهداری نیست؛ چیزی وارد نشد. منبع را اصلاح کنید"));
    // report.written alone decides whether the run reports an import or a dry run.
    context.out() << (report.written ? "imported\n" : "dry run: nothing written\n");
}

} // namespace

QList<Command> importCommands()
{
    return {{QStringLiteral("import"),
             QStringLiteral("--from odbc:CONNECTION-STRING|csv:FOLDER [--years YYYY,YYYY] [--dry-run]"),
             importDatabase,
             QStringLiteral("Load an old database (over ODBC, or from CSV exports) into this empty one.")}};
}

} // namespace pension::cli
