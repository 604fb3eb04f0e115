/*
 * Builds the printable reports of the documents subsystem as ReportDocument values: the monthly
 * deductions statement, the expense document, the payment order and the document list. Each report
 * starts from documentFor, which sets an A4 portrait page with margins of 10, the title and the
 * organisation heading. The builder then adds a table or text lines, plus signature blocks whose
 * names come from Officials. Only the read functions query the database; the builders use what
 * they are passed. The expense document and the payment order both call printableTotal first, so a
 * negative total is refused before any page is built.
 */
#include "documents/document_reports.h"

#include "data/error.h"
#include "data/money.h"
#include "data/schema.h"
#include "documents/amount_in_words.h"

namespace pension::documents {

namespace {

using reports::CellFormat;
using reports::ReportColumn;
using reports::ReportText;
using reports::SignatureBlock;

reports::ReportDocument documentFor(const DocumentHeading &heading, const QString &title)
{
    reports::ReportDocument document;
    document.page = reports::PageSetup::a4Portrait().withMargins(10);
    document.title = title;
    heading.organisation.applyTo(document);
    return document;
}

// Amount columns are left-aligned and marked summed, so the table's total row shows their sum next
// to totalLabel.
ReportColumn amountColumn(const QString &heading)
{
    return {.heading = heading,
            .width = 1.2,
            .format = CellFormat::Amount,
            .alignment = Qt::AlignLeft,
            .summed = true};
}

ReportText line(const QString &text, Qt::Alignment alignment = Qt::AlignRight)
{
    return {.text = text, .alignment = alignment, .bold = false};
}

SignatureBlock signature(const QString &name, const QString &title)
{
    return {.lines = {name, title}};
}

// DocumentContent::total already throws when the sum overflows. This check adds the refusal of a
// negative sum.
qint64 printableTotal(const DocumentContent &document)
{
    const qint64 total = document.total();
    if (total < 0)
        throw Error(QStringLiteral("جمع مبلغ پرداختی سند منفی است؛ سند چاپ "
                                   "نمی‌شود"));
    return total;
}

} // namespace

Officials Officials::read(data::Database &database, const QString &year)
{
    // A year whose officials table holds no row gives an Officials of empty names, so the
    // signature blocks print their titles alone.
    const QString table = data::yearlyTableName(QStringLiteral("masolin"), year);
    database.requireTable(table);
    // ORDER BY ID DESC LIMIT 1 picks the most recently inserted row when the table holds several.
    QSqlQuery query =
        database.exec(QStringLiteral("SELECT modirkol1, zihsab1, masol1 FROM ") +
                      database.quote(table) + QStringLiteral(" ORDER BY ") +
                      database.quote(QStringLiteral("ID")) + QStringLiteral(" DESC LIMIT 1"));
    if (!query.next())
        return {};
    // Names are trimmed so that stray blanks stored with them do not shift the printed signature
    // lines.
    return {.director = query.value(0).toString().trimmed(),
            .accountant = query.value(1).toString().trimmed(),
            .retireesHead = query.value(2).toString().trimmed()};
}

DocumentHeading DocumentHeading::read(data::Database &database, const QString &year)
{
    return {.organisation = reports::OrganisationHeading::read(database, year),
            .officials = Officials::read(database, year)};
}

QList<DeductionRow> readDeductionRows(data::Database &database, const DeductionsMonth &month)
{
    // Ordering by ID returns the rows in the order they were inserted, the same order
    // carryOverDeductions copies them in.
    QSqlQuery query =
        database.exec(QStringLiteral("SELECT shomare_hesab, onvan, mablagh FROM kosorat WHERE ") +
                          DeductionsMonth::condition() + QStringLiteral(" ORDER BY ") +
                          database.quote(QStringLiteral("ID")),
                      month.values());
    QList<DeductionRow> rows;
    while (query.next())
        rows << DeductionRow{query.value(0).toString(), query.value(1).toString(), query.value(2)};
    return rows;
}

reports::ReportDocument deductionsReport(const DocumentHeading &heading,
                                         const DeductionsMonth &month,
                                         const QList<DeductionRow> &rows)
{
    reports::ReportDocument document = documentFor(
        heading, QStringLiteral("نماینده کسورات بازنشستگان و موظفین  - ماه ( ") + month.month +
                     QStringLiteral(" ) سال  ( ") + month.year + QStringLiteral(" )"));
    reports::ReportTable table;
    table.columns = {
        {.heading = QStringLiteral("ردیف"),
         .width = 0.5,
         .format = CellFormat::RowNumber,
         .alignment = Qt::AlignHCenter,
         .summed = false},
        {.heading = QStringLiteral("شماره حساب واریزی"), .width = 1.5},
        {.heading = QStringLiteral("عنوان و شرح کسور"), .width = 3},
        amountColumn(QStringLiteral("مبلغ ")),
    };
    for (const DeductionRow &row : rows)
        table.rows << reports::ReportRow{.cells = {QVariant(), row.account, row.title, row.amount},
                                         .group = {}};
    table.totalLabel = QStringLiteral(" جمع کل : ");
    document.sections << table << line(QStringLiteral("تیرناک"));
    const Officials &officials = heading.officials;
    // Only the first and last blocks carry a stored name. The three middle blocks print a title
    // with an empty name line.
    document.signatures = {
        signature(officials.retireesHead, QStringLiteral("مسئول امور بازنشستگان")),
        signature({}, QStringLiteral("حسابدار تنظیم حساب")),
        signature({}, QStringLiteral("مسئول تنظیم حساب")),
        signature({}, QStringLiteral("مسئول دریافت و پرداخت")),
        signature(officials.accountant, QStringLiteral("ذیحساب اداره کل")),
    };
    // With four blocks per line, these five signatures take two lines.
    document.signaturesPerLine = 4;
    return document;
}

QString amountInWordsLine(qint64 total)
{
    // The two blanks before the currency word are part of the printed text.
    return amountInWords(total) + QStringLiteral("  ريال ");
}

reports::ReportDocument expenseDocumentReport(const DocumentHeading &heading,
                                              const DocumentContent &content)
{
    // The total is checked before the document is built, so a refused total produces no partial
    // report.
    const qint64 total = printableTotal(content);
    reports::ReportDocument document = documentFor(heading, QStringLiteral("سند هزینه رسمی"));
    document.subtitles << QStringLiteral("نام گیرنده : ") + content.recipient;
    reports::ReportTable table;
    table.columns = {
        {.heading = QStringLiteral("شرح"), .width = 3},
        amountColumn(QStringLiteral("اصل مبلغ")),
        amountColumn(QStringLiteral("کسورات")),
        amountColumn(QStringLiteral("مبلغ پرداختی")),
    };
    for (const DocumentLine &row : content.lines)
        table.rows << reports::ReportRow{
            .cells = {row.description, row.gross, row.deductions, row.paid}, .group = {}};
    table.totalLabel = QStringLiteral(" جمع کل : ");
    // The certificate line prints the total through formatMoney. The words line uses
    // amountInWordsLine. The long runs of blanks inside the certificate text are part of the
    // printed form.
    document.sections
        << table << line(QStringLiteral("مبلغ به حروف : ") + amountInWordsLine(total))
        << line(QStringLiteral("تیرناک"))
        << line(QStringLiteral("گواهی مینمایم مبلغ ") + data::formatMoney(total) +
                QStringLiteral(" ریال بشرح بالا          نقد          باینجانب رسید تاریخ         "
                               "بموجب چک                      "))
        << line(QStringLiteral("امضاء  گیرنده وجه"), Qt::AlignLeft);
    const Officials &officials = heading.officials;
    document.signatures = {
        signature({}, QStringLiteral("تنظیم کننده سند")),
        signature({}, QStringLiteral("متصدی اعتبارات")),
        signature(officials.director, QStringLiteral("مدیرکل")),
        signature(officials.accountant, QStringLiteral("ذیحساب اداره کل")),
        signature({}, QStringLiteral("مسئول رسیدگی اسناد")),
        {.lines = {QStringLiteral("حسابدار"), QStringLiteral("رسیدگی اسناد")}},
    };
    document.signaturesPerLine = 2;
    return document;
}

reports::ReportDocument paymentOrderReport(const DocumentHeading &heading,
                                           const DocumentContent &content,
                                           const QString &description)
{
    const qint64 total = printableTotal(content);
    reports::ReportDocument document =
        documentFor(heading, QStringLiteral("حواله - ذیحسابی اداره کل"));
    // Here the total is printed with QString::number, without the grouping that formatMoney gives
    // the expense document.
    document.sections << line(QStringLiteral("تاریخ : "), Qt::AlignLeft)
                      << line(QStringLiteral("شماره : "), Qt::AlignLeft)
                      << line(QStringLiteral("مبلغ ") + QString::number(total) +
                              QStringLiteral(" ریال "))
                      << line(QStringLiteral("باستناد مواد     قانون محاسبات عمومی"))
                      << line(QStringLiteral("مبلغ به حروف : ") + amountInWordsLine(total))
                      << line(description)
                      << line(QStringLiteral("از محل اعتبارات ردیف                             "
                                             "برنامه                 "))
                      << line(QStringLiteral("در وجه : ") + content.recipient +
                              QStringLiteral(" پرداخت نمائید ."));
    // The payment order carries a single signature block, the director's.
    document.signatures = {signature(heading.officials.director, QStringLiteral("مدیرکل"))};
    return document;
}

reports::ReportDocument documentListReport(const DocumentHeading &heading,
                                           const QList<DocumentEntry> &entries)
{
    reports::ReportDocument document = documentFor(heading, QStringLiteral("ليست اسناد"));
    reports::ReportTable table;
    table.columns = {
        {.heading = QStringLiteral("شماره سند"), .width = 1, .alignment = Qt::AlignHCenter},
        {.heading = QStringLiteral("گیرنده"), .width = 4},
    };
    for (const DocumentEntry &entry : entries)
        table.rows << reports::ReportRow{.cells = {QString::number(entry.number), entry.recipient},
                                         .group = {}};
    document.sections << table;
    return document;
}

} // namespace pension::documents
