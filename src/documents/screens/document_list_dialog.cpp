/*
 * Lists the documents that readDocumentList returns, one line with the number and the recipient
 * for each, and narrows the list as either box changes. m_all holds the list as read, which is
 * refreshed every time the dialog is shown by code. m_shown holds the filtered entries in the same
 * order as the model rows, so a grid row indexes m_shown directly. take copies that entry into
 * m_chosen, which choose returns once exec ends. print builds the list report from m_shown, which
 * means it prints what the boxes have narrowed.
 */
#include "documents/screens/document_list_dialog.h"

#include "data/digits.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/record_table_model.h"
#include "data/screens/screen_prompts.h"
#include "data/screens/window_geometry.h"
#include "documents/document_reports.h"
#include "reports/screens/report_preview.h"
#include "session/session.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace pension::documents {

DocumentListDialog::DocumentListDialog(app::Session &session, data::ScreenPrompts &prompts,
                                       QWidget *parent)
    : QDialog(parent), m_session(session), m_prompts(prompts), m_number(new QLineEdit(this)),
      m_recipient(new QLineEdit(this)), m_grid(new QTableView(this)),
      m_model(new QStandardItemModel(0, 2, this))
{
    setWindowTitle(QStringLiteral("ليست اسناد"));
    setLayoutDirection(Qt::RightToLeft);
    // The two headers match the model's two columns, number first and recipient second.
    m_model->setHorizontalHeaderLabels({QStringLiteral("شماره سند"), QStringLiteral("گیرنده سند")});
    m_grid->setModel(m_model);
    data::styleRecordGrid(*m_grid);
    // Latin, Persian and Arabic-Indic digits only: a number box never holds anything else.
    m_number->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9\u06F0-\u06F9\u0660-\u0669]*")), m_number));

    auto *boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("شماره سند"), m_number);
    boxes->addRow(QStringLiteral("گیرنده"), m_recipient);
    // Each keystroke in either box filters m_all again.
    connect(m_number, &QLineEdit::textChanged, this, &DocumentListDialog::search);
    connect(m_recipient, &QLineEdit::textChanged, this, &DocumentListDialog::search);

    auto *accept = new QPushButton(QStringLiteral(" قبول "), this);
    accept->setDefault(true);
    auto *quit = new QPushButton(QStringLiteral("خروج  "), this);
    auto *printButton = new QPushButton(QStringLiteral("چاپ"), this);
    connect(accept, &QPushButton::clicked, this, &DocumentListDialog::take);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(printButton, &QPushButton::clicked, this, &DocumentListDialog::print);
    // A double-click does the same as the default button and chooses the current line.
    connect(m_grid, &QTableView::doubleClicked, this, &DocumentListDialog::take);
    data::installKeyHelp(*this, [] {
        return data::enterEscapeLines(QStringLiteral("قبول"), QStringLiteral("خروج"));
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(accept);
    buttons->addWidget(printButton);
    buttons->addWidget(quit);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    data::rememberGeometry(*this, QSize(460, 520));
}

std::optional<DocumentEntry> DocumentListDialog::choose()
{
    // Resetting first stops an earlier choice from being returned; std::exchange also leaves
    // m_chosen empty once the choice has been handed back.
    m_chosen.reset();
    exec();
    return std::exchange(m_chosen, std::nullopt);
}

void DocumentListDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    {
        // The blockers keep the two clears from each running search on the old list; search runs
        // once, after the read.
        const QSignalBlocker numberBlocker(m_number);
        const QSignalBlocker recipientBlocker(m_recipient);
        m_number->clear();
        m_recipient->clear();
    }
    // When the read throws, the assignment never happens and m_all keeps what it held before.
    m_prompts.attempt(this, [this] { m_all = readDocumentList(m_session.database()); });
    search();
    m_grid->setFocus();
}

void DocumentListDialog::search()
{
    m_prompts.attempt(this, [this] {
        // The same applies here: a filter that throws leaves m_shown as it was, and the grid is
        // built again from it.
        m_shown = filterDocumentList(m_all, m_number->text(), m_recipient->text());
    });
    m_model->removeRows(0, m_model->rowCount());
    for (const DocumentEntry &entry : m_shown) {
        // The number is shown with display digits, centered.
        auto *number = new QStandardItem(data::displayDigits(QString::number(entry.number)));
        number->setTextAlignment(Qt::AlignCenter);
        m_model->appendRow({number, new QStandardItem(entry.recipient)});
    }
    // The first line is made current so that Enter at once chooses it.
    if (!m_shown.isEmpty())
        m_grid->setCurrentIndex(m_model->index(0, 0));
    data::fitGridColumns(*m_grid);
}

void DocumentListDialog::take()
{
    const int row = m_grid->currentIndex().row();
    // With no current index the row is -1, so m_chosen stays empty, yet the dialog still closes.
    if (row >= 0 && row < m_shown.size())
        m_chosen = m_shown.at(row);
    accept();
}

void DocumentListDialog::print()
{
    reports::ReportDocument document;
    if (m_prompts.attempt(this, [&] {
            document = documentListReport(
                DocumentHeading::read(m_session.database(), m_session.workingYear()), m_shown);
        }))
        reports::ReportPreview::show(document, this);
}

} // namespace pension::documents
