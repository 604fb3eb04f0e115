/*
 * Registers the deductions carry-over command and four reports over deductions statements and
 * stored expense documents. Each handler reads its options from context.args() and calls finish()
 * before it touches context.database(). The reports build a heading from the database and the
 * working year, then pass that heading, with rows or a document's content, to the documents
 * module. The carry-over step runs only through the deductions command with the action carry-over.
 */
#include "cli/document_commands.h"

#include "cli/salary_commands.h"
#include "data/error.h"
#include "documents/deductions_statement.h"
#include "documents/document_list.h"
#include "documents/document_reports.h"
#include "documents/expense_document.h"

namespace pension::cli {

namespace {

void carryOver(Context &context)
{
    // The flag goes to carryOverDeductions unchanged; it is read with the month before finish(),
    // so every option is taken before any rows are copied.
    const bool replace = context.args().flag(QStringLiteral("--replace"));
    const documents::DeductionsMonth month = monthOption(context.args());
    context.args().finish();
    // The message prints summary.target, the month the rows were copied into, not the month given
    // on the command line.
    const documents::CarryOverSummary summary =
        documents::carryOverDeductions(context.database(), month, replace);
    context.out() << QStringLiteral("کپی کردن اطلاعات با موفقیت به پایان رسید: ")
                  << summary.copiedRows << QStringLiteral(" ردیف به ماه ") << summary.target.month
                  << QStringLiteral(" سال ") << summary.target.year << '\n';
}

void deductions(Context &context)
{
    const QString action = context.args().requiredPositional(QStringLiteral("ACTION"));
    // carry-over is the only known action; any other word is a UsageError, not an Error.
    if (action != QStringLiteral("carry-over"))
        throw UsageError(QStringLiteral("unknown deductions action: ") + action);
    carryOver(context);
}

// The stored document named by `--number`; finishes the options.
documents::DocumentContent documentOption(Context &context)
{
    const QString text = context.args().requiredOption(QStringLiteral("--number"));
    context.args().finish();
    bool ok = false;
    // toLongLong clears ok for text that is not a whole number, such as "12a". That case and a
    // number with no stored document give the same error, which names the text as it was typed.
    const qint64 number = text.toLongLong(&ok);
    if (!ok || !documents::ExpenseDocument::exists(context.database(), number))
        throw Error(QStringLiteral("سند شماره ") + text + QStringLiteral(" وجود ندارد"));
    // The existence check comes first, so open() is only reached for a number that is stored.
    documents::ExpenseDocument document(context.database());
    document.open(number);
    return document.content();
}

// Each report calls this after its own options are finished, so a usage error is raised before the
// heading is read.
documents::DocumentHeading heading(Context &context)
{
    return documents::DocumentHeading::read(context.database(), context.workingYear());
}

} // namespace

QList<Command> documentCommands()
{
    return {{QStringLiteral("deductions"),
             QStringLiteral("carry-over --month M --year Y [--replace]"), deductions,
             QStringLiteral("Copy a month's deductions statement into the following month.")}};
}

QList<NamedReport> documentReports()
{
    const QString number = QStringLiteral("--number N");
    return {
        {QStringLiteral("deductions"), QStringLiteral("--month M --year Y"),
         [](Context &context) {
             const documents::DeductionsMonth month = monthOption(context.args());
             context.args().finish();
             // The month's rows are checked before they are read, so the report is never built
             // from an empty statement.
             documents::requireDeductionRows(context.database(), month);
             return documents::deductionsReport(
                 heading(context), month, documents::readDeductionRows(context.database(), month));
         }},
        {QStringLiteral("expense-document"), number,
         [](Context &context) {
             const documents::DocumentContent document = documentOption(context);
             return documents::expenseDocumentReport(heading(context), document);
         }},
        {QStringLiteral("payment-order"), number,
         [](Context &context) {
             const documents::DocumentContent document = documentOption(context);
             // The payment order takes its description from the document's first line. A document
             // with no lines gets an empty description instead of calling first() on an empty
             // list.
             const QString description =
                 document.lines.isEmpty() ? QString() : document.lines.first().description;
             return documents::paymentOrderReport(heading(context), document, description);
         }},
        {QStringLiteral("documents"), QStringLiteral("[--filter TEXT]"),
         [](Context &context) {
             const QString text = filterOption(context);
             return documents::documentListReport(
                 heading(context), documents::filterDocumentList(
                                       documents::readDocumentList(context.database()), {}, text));
         }},
    };
}

} // namespace pension::cli
