/*
 * Narrows a record set to what is typed into three boxes (name, family and ledger number), and
 * shows the narrowed rows in a grid above a count of them. Every edit of any box calls apply,
 * which rebuilds the record set's whole filter from all three boxes, moves to its first row and
 * rewrites the count. The grid and the filter share the same record set, so the grid always shows
 * the rows that the last filter left. start clears the boxes with their signals blocked and then
 * applies once. The three command buttons emit showRow, leave and print.
 */
#include "payroll/screens/salary_list_search.h"

#include "data/digits.h"
#include "data/persian_text.h"
#include "data/screens/line_grid.h"
#include "data/screens/screen_prompts.h"
#include "lists/search_filter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace pension::payroll {

SalaryListSearch::SalaryListSearch(data::RecordSet &rows, data::ScreenPrompts &prompts,
                                   QWidget *parent)
    : QWidget(parent), m_rows(rows), m_prompts(prompts), m_found(new QLabel(this)),
      m_results(new documents::LineGrid(prompts, this))
{
    auto *title = new QLabel(QStringLiteral("فيلتر سازي "), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *boxes = new QHBoxLayout;
    m_name = addBox(QStringLiteral("نام"), *boxes);
    m_family = addBox(QStringLiteral("نام خانوادگی"), *boxes);
    m_ledger = addBox(QStringLiteral("شماره دفتر کل"), *boxes);
    // The pattern accepts an empty box or any run of ASCII digits, U+06F0–U+06F9 digits or
    // U+0660–U+0669 digits. apply passes the text through latinDigits before it becomes the
    // ledger's term.
    m_ledger->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9\u06F0-\u06F9\u0660-\u0669]*")), m_ledger));

    m_results->setSelectionBehavior(QAbstractItemView::SelectRows);
    // These field keys are the same ones apply filters on, so each box narrows the column shown
    // under its own caption.
    m_results->show(rows, {{QStringLiteral("name"), QStringLiteral("نام")},
                           {QStringLiteral("family"), QStringLiteral("نام خانوادگی")},
                           {QStringLiteral("sh_daftar_kol"), QStringLiteral("شماره دفتر کل")}});

    auto *commands = new QHBoxLayout;
    const auto addCommand = [&](const QString &caption, auto action) {
        auto *button = new QPushButton(caption, this);
        // With autoDefault off, a dialog that holds this widget does not treat the button as its
        // default for Enter.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        commands->addWidget(button);
    };
    addCommand(QStringLiteral("نمایش رکورد"), &SalaryListSearch::showChosenRow);
    addCommand(QStringLiteral("خروج"), &SalaryListSearch::leave);
    addCommand(QStringLiteral(" چاپ "), &SalaryListSearch::print);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(boxes);
    layout->addWidget(m_results, 1);
    layout->addWidget(m_found);
    layout->addLayout(commands);
}

SalaryListSearch::~SalaryListSearch()
{
    m_results->release();
}

QLineEdit *SalaryListSearch::addBox(const QString &caption, QHBoxLayout &row)
{
    auto *box = new QLineEdit(this);
    row.addWidget(new QLabel(caption, this));
    row.addWidget(box);
    // textChanged also fires on programmatic changes, so any code that sets a box's text
    // re-filters unless it blocks signals, as start does.
    connect(box, &QLineEdit::textChanged, this, &SalaryListSearch::apply);
    return box;
}

void SalaryListSearch::start()
{
    for (QLineEdit *box : {m_name, m_family, m_ledger}) {
        // Without the blocker, each clear would run apply, so the filter would be built three
        // times before the one call below.
        const QSignalBlocker quiet(box);
        box->clear();
    }
    apply();
    data::fitGridColumns(*m_results);
    m_name->setFocus();
}

void SalaryListSearch::apply()
{
    using lists::SearchTerm;
    // The count below is rewritten whether or not the attempt succeeded, from whatever the record
    // set then holds.
    m_prompts.attempt(this, [this] {
        // The ledger term is an Equals term, unlike the two name terms, which take searchFilter's
        // default kind. So ledger 12 matches only 12.
        m_rows.setFilter(
            lists::searchFilter({{QStringLiteral("name"), m_name->text()},
                                 {QStringLiteral("family"), m_family->text()},
                                 {QStringLiteral("sh_daftar_kol"),
                                  data::latinDigits(m_ledger->text()), SearchTerm::Kind::Equals}}));
        // Moving to the first row keeps the current row inside the new result. showChosenRow reads
        // that position.
        m_rows.first();
    });
    m_found->setText(QStringLiteral("تعداد ركورد های یافت شده  :") +
                     data::displayDigits(QString::number(m_rows.count())) +
                     QStringLiteral(" رکورد"));
}

void SalaryListSearch::showChosenRow()
{
    // With a negative position, as when no row is current, nothing is emitted.
    if (m_rows.position() >= 0)
        Q_EMIT showRow(m_rows.id().toLongLong());
}

} // namespace pension::payroll
