/*
 * Builds the shared frame of a monthly list's creation dialog and wires its controls. accept
 * passes the subclass's create() through the prompts, so failures are reported there. runWithBar
 * feeds each progress report both to the progress window and to this dialog's bar, and
 * showLedgerMode keeps the ledger box in step with its check box.
 */
#include "app/screens/list_creation_dialog.h"

#include "data/screens/key_help_panel.h"
#include "data/screens/screen_prompts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace pension::app {

ListCreationDialog::ListCreationDialog(Session &session, data::ScreenPrompts &prompts,
                                       const QString &caption, const QString &heading,
                                       QWidget *parent)
    : QDialog(parent), m_session(session), m_prompts(prompts),
      m_monthYear(new MonthYearBoxes(session.database(), session.workingYear(),
                                     MonthYearBoxes::MonthTyping::Free, this)),
      m_ledgerMode(new QCheckBox(QStringLiteral("دفتر کل :"), this)),
      m_ledgerBox(new QLineEdit(this)), m_bar(new QProgressBar(this)),
      m_accept(new QPushButton(QStringLiteral("قبول"), this))
{
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
    auto *title = new QLabel(heading, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    // Starts on month 1 of the session's working year.
    m_monthYear->setSelection({1, session.workingYear()});
    // The bar shows a percentage, 0 to 100, not the raw row counts.
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(true);

    auto *ledger = new QHBoxLayout;
    ledger->addWidget(m_ledgerMode);
    ledger->addWidget(m_ledgerBox, 1);
    auto *exit = new QPushButton(QStringLiteral("خروج"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_accept);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_monthYear, 0, Qt::AlignRight);
    layout->addLayout(ledger);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);

    connect(m_accept, &QPushButton::clicked, this, &ListCreationDialog::accept);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ledgerMode, &QCheckBox::toggled, this, [this](bool ticked) {
        showLedgerMode();
        if (ticked)
            m_ledgerBox->setFocus();
    });
    // Key help lines are built from the dialog's buttons each time they are asked for.
    data::installKeyHelp(*this, [this] { return data::buttonKeyHelpLines(*this); });
    // Run once here so the unticked box starts disabled, empty and grey.
    showLedgerMode();
}

void ListCreationDialog::accept()
{
    // QDialog::accept is never called, so the dialog stays open after a creation.
    m_prompts.attempt(this, [this] { create(); });
}

std::optional<QString> ListCreationDialog::ledger() const
{
    if (!m_ledgerMode->isChecked())
        return std::nullopt;
    return m_ledgerBox->text();
}

void ListCreationDialog::runWithBar(
    const std::function<void(const ProgressCallback &progress)> &work)
{
    // The guard resets the bar to 0 even when the work throws.
    const auto rest = qScopeGuard([this] { m_bar->setValue(0); });
    runWithProgress(this, windowTitle(), [&](const ProgressCallback &progress) {
        work([&](int done, int total) {
            // done 37 of total 50 gives 74 percent; a total of 0 shows 0 and avoids dividing by
            // zero.
            m_bar->setValue(total > 0 ? done * 100 / total : 0);
            progress(done, total);
        });
    });
}

void ListCreationDialog::showLedgerMode()
{
    const bool ticked = m_ledgerMode->isChecked();
    if (!ticked)
        m_ledgerBox->clear();
    m_ledgerBox->setEnabled(ticked);
    QPalette colours = m_ledgerBox->palette();
    // Unticked, the box takes the window colour so it reads as part of the background.
    colours.setColor(QPalette::Base, ticked ? QColor(Qt::white) : colours.color(QPalette::Window));
    m_ledgerBox->setPalette(colours);
}

} // namespace pension::app
