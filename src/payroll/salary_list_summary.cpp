/*
 * Turns the counts and leftovers of a list run, or of a national-code fill, into Persian text for
 * the user. Each kind of leftover becomes at most one line: a heading, then its items joined with
 * the Persian comma. A kind with no items adds no line, so a run with nothing to correct gives an
 * empty list.
 */
#include "payroll/salary_list_summary.h"

#include "payroll/checked_amounts.h"

namespace pension::payroll {

namespace {

// Each plan reads as a kind word, its identifier and its ledger number; any kind other than Loan
// is worded with the shares word.
QStringList describePlans(const QList<NamedPlan> &plans)
{
    QStringList items;
    for (const NamedPlan &plan : plans)
        items << (plan.kind == NamedPlan::Loan ? QStringLiteral("وام ") : QStringLiteral("سهام ")) +
                     QString::number(plan.identifier) + QStringLiteral(" شماره دفتر کل ") +
                     QString::number(plan.ledger);
    return items;
}

// "heading: item، item"; nothing when there are no items.
QStringList reviewLine(const QString &heading, const QStringList &items)
{
    if (items.isEmpty())
        return {};
    return {heading + QStringLiteral(": ") + items.join(QStringLiteral("، "))};
}

QStringList describePersons(const QList<NamedPerson> &persons)
{
    QStringList items;
    for (const NamedPerson &person : persons)
        items << describe(person);
    return items;
}

} // namespace

// The order is fixed: retiree rows, heir rows, loan instalments, share instalments, each count
// followed by its word.
QString describeCounts(const SalaryListSummary &summary)
{
    return QString::number(summary.retireeRows) + QStringLiteral(" ردیف بازنشسته، ") +
           QString::number(summary.heirRows) + QStringLiteral(" ردیف ورثه، ") +
           QString::number(summary.loanInstalments) + QStringLiteral(" قسط وام، ") +
           QString::number(summary.shareInstalments) + QStringLiteral(" قسط سهام");
}

QStringList reviewLines(const SalaryListSummary &summary)
{
    QStringList cases;
    // A shortened deceased name is reported by its ledger number alone, since that is all the
    // summary keeps for it.
    for (const qint64 ledger : summary.shortenedDeceasedNames)
        cases << QStringLiteral("شماره دفتر کل ") + QString::number(ledger);
    // The four kinds keep this order; an empty QStringList from reviewLine adds nothing to the
    // concatenation, so absent kinds leave no gap.
    return reviewLine(QStringLiteral("ورثه بدون کد ملی؛ وام و سهامی از آنان کسر نشد"),
                      describePersons(summary.heirsWithoutCode)) +
           reviewLine(QStringLiteral("وام و سهامی که صاحبی در ورثه ندارد؛ از کسی کسر نشد"),
                      describePlans(summary.plansWithoutOwner)) +
           reviewLine(QStringLiteral("وام با مانده و مبلغ قسط صفر؛ قسطی کسر نشد"),
                      describePlans(summary.loansWithoutInstalment)) +
           reviewLine(QStringLiteral("نام متوفی در ستون fot_shode جا نشد و کوتاه شد"), cases);
}

// Only the unmatched rows are reported here; the count of changed rows plays no part in the review
// lines.
QStringList reviewLines(const NationalCodesSummary &summary)
{
    return reviewLine(QStringLiteral("ردیف بدون مشخصات در پرونده‌ها؛ کد ملی آن تغییر "
                                     "نکرد"),
                      describePersons(summary.unmatched));
}

} // namespace pension::payroll
