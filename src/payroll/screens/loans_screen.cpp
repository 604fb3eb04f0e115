/*
 * Sets up the loan plan screen: grid columns with paid-off rows coloured, the fields, read-only
 * boxes, the Enter order, and a context-menu action on the paid box. In the edit mode, Enter in
 * the instalment or balance box recomputes the instalment count before the base filter moves on.
 * Enter in the date box may then pick the fund type. The paid-instalments action checks the typed
 * number against that same count, and rows are stored through saveLoan with the person's owner.
 */
#include "payroll/screens/loans_screen.h"

#include "data/digits.h"
#include "data/money.h"
#include "data/persian_text.h"
#include "data/screens/screen_prompts.h"
#include "payroll/loans.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>

namespace pension::payroll {

namespace {

const QString dateColumn = QStringLiteral("tarikh");
const QString totalColumn = QStringLiteral("mablagh_vam");
const QString instalmentColumn = QStringLiteral("mablagh_ghest");
const QString countColumn = QStringLiteral("tedad_ghest");
const QString balanceColumn = QStringLiteral("mande_kol");
const QString paidColumn = QStringLiteral("ghest_pardakht_shode");
const QColor paidOff(255, 128, 128);

// The caller must pass a QLineEdit, because the cast is unchecked. An empty box counts as 0, so an
// untouched total reads 0, while any other text goes through requireMoney.
qint64 typedAmount(const QWidget *box)
{
    const QString text = static_cast<const QLineEdit *>(box)->text().trimmed();
    return text.isEmpty() ? 0 : data::requireMoney(text);
}

} // namespace

LoansScreen::LoansScreen(app::Session &session, const PlanPerson &person, QWidget *parent)
    : PlanScreen(session, person, loanTables, QStringLiteral("وام - کسر از حقوق"), parent)
{
    using Display = data::GridColumn::Display;
    setGridColumns({{dateColumn, QStringLiteral("تاریخ")},
                    {QStringLiteral("onvan_vam"), QStringLiteral("عنوان وام/ کسری حقوق")},
                    {totalColumn, QStringLiteral("مبلغ کل وام"), Display::Money},
                    {instalmentColumn, QStringLiteral("مبلغ هر قسط"), Display::Money},
                    {countColumn, QStringLiteral("تعداد قسط")},
                    {paidColumn, QStringLiteral("قسط پ شده")},
                    {balanceColumn, QStringLiteral("مانده وام"), Display::Money}});
    // A paid-off loan reads exactly 0; an empty balance keeps the grid's colour.
    setRowBackground([](const data::RecordSet &loans, int row) -> std::optional<QColor> {
        const QVariant balance = loans.value(row, int(loans.table().indexOf(balanceColumn)));
        if (!balance.isNull() && balance.toString() == QStringLiteral("0"))
            return paidOff;
        return std::nullopt;
    });

    addField(
        {dateColumn, QStringLiteral("تاریخ"), data::FieldKind::Date, &data::DateCheck::loanDate});
    addTitleField(QStringLiteral("عنوان وام / کسری حقوق"));
    addField({totalColumn, QStringLiteral("مبلغ کل وام"), data::FieldKind::Money});
    addField({instalmentColumn, QStringLiteral("مبلغ هر قسط"), data::FieldKind::Money});
    addField({countColumn, QStringLiteral("تعداد قسط"), data::FieldKind::Number});
    addField({balanceColumn, QStringLiteral("مانده وام"), data::FieldKind::Money});
    QWidget *paid = addField({paidColumn, QStringLiteral("قسط پ شده"), data::FieldKind::Number});
    // Count, balance and paid are never typed: the count comes from computeCount and the paid
    // number from enterPaidInstalments.
    setReadOnly({countColumn, balanceColumn, paidColumn});
    setEnterChain({dateColumn, QStringLiteral("onvan_vam"), totalColumn, instalmentColumn,
                   countColumn, paidColumn});
    setFocusColoured({dateColumn, totalColumn, instalmentColumn, countColumn});
    addFilterTerm({QStringLiteral("onvan_vam like "), QStringLiteral("عنوان وام / کسری حقوق"),
                   data::FilterKind::Contains});

    // The action is parented to the paid box and shown only through its context menu, so it can be
    // reached from that box alone.
    auto *enterPaid = new QAction(QStringLiteral("&ثبت قسط پرداخت شده"), paid);
    connect(enterPaid, &QAction::triggered, this, &LoansScreen::enterPaidInstalments);
    paid->addAction(enterPaid);
    paid->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void LoansScreen::appendRow()
{
    // The identifier is read from the database before PlanScreen::appendRow adds the row, and is
    // then set under shnase_vam on the records after the append.
    const qint64 identifier = nextLoanIdentifier(session().database());
    PlanScreen::appendRow();
    records().setValue(QStringLiteral("shnase_vam"), identifier);
}

void LoansScreen::storeRow()
{
    saveLoan(session().database(), records(), person().owner());
}

int LoansScreen::computeCount()
{
    // The count box is written only after typedAmount and instalmentCount both return, so a
    // failure in either leaves its text unchanged.
    const int count =
        instalmentCount(typedAmount(box(totalColumn)), typedAmount(box(instalmentColumn)));
    static_cast<QLineEdit *>(box(countColumn))
        ->setText(data::displayDigits(QString::number(count)));
    return count;
}

void LoansScreen::enterPaidInstalments()
{
    // Outside the edit mode the paid box must not change, so the question is never asked.
    if (mode() != Mode::Edit) {
        prompts().warn(this, QStringLiteral("برای تغییرات در رکورد اول کلید ویرایش را بزنید"));
        return;
    }
    const std::optional<QString> typed =
        prompts().ask(this, QStringLiteral("ثبت تعهداد قسط های پرداخت شده تاکنون"),
                      QStringLiteral(": تعداد قسط"));
    if (!typed)
        return;
    attempt([&] {
        // The count is recomputed from the current boxes first, so the typed number is checked
        // against the latest total and instalment. If either step fails within attempt, the paid
        // box is left unwritten.
        const int paid = typedPaidInstalments(*typed, computeCount());
        static_cast<QLineEdit *>(box(paidColumn))
            ->setText(data::displayDigits(QString::number(paid)));
    });
}

bool LoansScreen::eventFilter(QObject *watched, QEvent *event)
{
    const bool enter = event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
    // Only Enter in the edit mode is handled here; every other event goes straight to the base
    // filter.
    if (!enter || mode() != Mode::Edit)
        return PlanScreen::eventFilter(watched, event);
    if (watched == box(instalmentColumn) || watched == box(balanceColumn)) {
        // An instalment of 0 leaves the count undefined: refused, the focus stays.
        if (!attempt([this] { computeCount(); }))
            return true;
    }
    // The base filter runs after the count, so its handling of Enter sees the count already filled
    // in.
    const bool handled = PlanScreen::eventFilter(watched, event);
    // Checked after the base filter: pickFundType runs only when the loan date check gives no
    // warning for the typed date, read in ASCII digits.
    if (watched == box(dateColumn) && !data::DateCheck::loanDate.warning(data::latinDigits(
                                          static_cast<QLineEdit *>(box(dateColumn))->text())))
        pickFundType();
    return handled;
}

} // namespace pension::payroll
