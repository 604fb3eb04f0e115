/*
 * Keeps one expense document: the sanad_hazine rows sharing one sh_sanad number, each row a line
 * with gross, deductions and paid amounts plus the recipient. create takes the next number under a
 * named lock, and open narrows the record set m_lines to one number. The line operations then edit
 * through that record set, stamping each line's jam as mablagh minus kosorat, together with its
 * number, before it is posted. store rewrites every line with the recipient and optionally a new
 * number, then reopens the document. content reads the opened lines back for the reports.
 */
#include "documents/expense_document.h"

#include "data/error.h"
#include "data/money.h"

#include <QtNumeric>

namespace pension::documents {

namespace {

// The same key is taken by create and by store, so handing out a number and renumbering a document
// never overlap.
const QString kNumberLock = QStringLiteral("expense-document-number");

Error tooLarge()
{
    return Error(QStringLiteral("مبلغ سند بیش از اندازه بزرگ است"));
}

} // namespace

qint64 DocumentContent::total() const
{
    // Each addition is checked, so a sum past the qint64 range throws instead of wrapping.
    qint64 sum = 0;
    for (const DocumentLine &line : lines)
        if (qAddOverflow(sum, line.paid, &sum))
            throw tooLarge();
    return sum;
}

qint64 paidAmount(const QVariant &gross, const QVariant &deductions)
{
    qint64 paid = 0;
    // Example: a gross of 5000000 with deductions of 300000 gives 4700000. An overflowing
    // subtraction throws instead.
    if (qSubOverflow(data::amountOrZero(gross), data::amountOrZero(deductions), &paid))
        throw tooLarge();
    return paid;
}

ExpenseDocument::ExpenseDocument(data::Database &database)
    : m_database(database), m_lines(database, QStringLiteral("sanad_hazine"))
{
    // Sorting by ID keeps the lines in the order they were entered, which is also the order
    // content reads them in.
    m_lines.setSort(QStringLiteral("ID"));
}

qint64 ExpenseDocument::create(data::Database &database, const QString &recipient)
{
    data::Transaction transaction(database, kNumberLock);
    // The next number is the highest stored one plus one: a highest of 41 gives 42. The lock stops
    // two workstations from reading the same MAX and inserting the same number.
    const qint64 number = data::amountOrZero(database.scalar(
                              QStringLiteral("SELECT MAX(sh_sanad) FROM sanad_hazine"))) +
                          1;
    database.exec(QStringLiteral("INSERT INTO sanad_hazine (sh_sanad, girande) VALUES (?, ?)"),
                  {number, recipient});
    transaction.commit();
    return number;
}

bool ExpenseDocument::exists(data::Database &database, qint64 number)
{
    return database
        .scalar(QStringLiteral("SELECT 1 FROM sanad_hazine WHERE sh_sanad = ? LIMIT 1"), {number})
        .isValid();
}

void ExpenseDocument::open(qint64 number)
{
    // The record set is closed before the narrowing changes, so open reloads only this number's
    // lines.
    m_lines.close();
    // A number formatted here, never typed text, so the narrowing cannot be anything else.
    m_lines.setNarrowing(QStringLiteral("sh_sanad = ") + QString::number(number));
    m_lines.open();
    m_lines.first();
    m_number = number;
}

// The recipient is read from the first line. store writes the same name onto every line.
QString ExpenseDocument::storedRecipient() const
{
    return m_lines.count() > 0
               ? m_lines.value(0, int(m_lines.table().indexOf(QStringLiteral("girande"))))
                     .toString()
               : QString();
}

void ExpenseDocument::appendLine(const QString &recipient)
{
    if (!isOpen())
        return;
    // The current line is stamped and posted before a new row is started.
    storeCurrentLine();
    m_lines.append();
    m_lines.setValue(QStringLiteral("sh_sanad"), number());
    m_lines.setValue(QStringLiteral("girande"), recipient);
}

void ExpenseDocument::stampCurrentLine(qint64 number)
{
    // A line in browse state is switched to edit, so stamping works in any state.
    if (m_lines.state() == data::RecordSet::State::Browse)
        m_lines.edit();
    m_lines.setValue(QStringLiteral("jam"), paidAmount(m_lines.value(QStringLiteral("mablagh")),
                                                       m_lines.value(QStringLiteral("kosorat"))));
    m_lines.setValue(QStringLiteral("sh_sanad"), number);
}

void ExpenseDocument::recomputeCurrentLine()
{
    // A position below 0 means there is no current line to recompute.
    if (isOpen() && m_lines.position() >= 0)
        stampCurrentLine(number());
}

void ExpenseDocument::storeCurrentLine()
{
    // Only a line with pending changes is stamped and posted.
    if (m_lines.state() != data::RecordSet::State::Edit &&
        m_lines.state() != data::RecordSet::State::Insert)
        return;
    stampCurrentLine(number());
    m_lines.post();
}

void ExpenseDocument::store(const QString &recipient, std::optional<qint64> moveTo)
{
    if (!isOpen())
        return;
    const QString name = recipient.trimmed();
    if (name.isEmpty())
        throw Error(QStringLiteral("لطفا نام گیرنده را وارد کنید"));
    // Without moveTo the document keeps its own number.
    const qint64 target = moveTo.value_or(number());
    try {
        // Under the lock `create` takes: a number checked free here stays free until the lines
        // carry it, whichever workstation asks for it too.
        data::Transaction transaction(m_database, kNumberLock);
        // The document's own number never counts as a clash; only another document holding the
        // target number does.
        if (target != number() && exists(m_database, target))
            throw Error(QStringLiteral("سند شماره ") + QString::number(target) +
                        QStringLiteral(" وجود دارد"));
        // The pending line is posted first, so the loop below finds it among the stored rows.
        storeCurrentLine();
        for (int i = 0; i < m_lines.count(); ++i) {
            m_lines.setPosition(i);
            stampCurrentLine(target);
            m_lines.setValue(QStringLiteral("girande"), name);
            m_lines.post();
        }
        transaction.commit();
    } catch (const Error &) {
        // On a refusal the record set is reopened on the unchanged number, so m_lines reloads the
        // stored lines before the error is passed on.
        open(number());
        throw;
    }
    // Reopened on the target, because the narrowing still names the old number.
    open(target);
}

DocumentContent ExpenseDocument::content() const
{
    DocumentContent content{.number = number(), .recipient = storedRecipient(), .lines = {}};
    // Column positions are looked up by name in the table's definition.
    const auto column = [this](const char *name) {
        return int(m_lines.table().indexOf(QString::fromLatin1(name)));
    };
    for (int row = 0; row < m_lines.count(); ++row)
        content.lines << DocumentLine{
            .description = m_lines.value(row, column("sharh")).toString(),
            .gross = data::amountOrZero(m_lines.value(row, column("mablagh"))),
            .deductions = data::amountOrZero(m_lines.value(row, column("kosorat"))),
            .paid = data::amountOrZero(m_lines.value(row, column("jam"))),
        };
    return content;
}

} // namespace pension::documents
