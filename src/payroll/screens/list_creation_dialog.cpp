/*
 * Builds the shared frame of a list creation dialog and two helpers for its subclasses: ledger()
 * reads the ledger box only while its tick is on, and runWithBar() wraps a run so that both the
 * progress window and this dialog's own bar follow it.
 */
#include "payroll/screens/list_creation_dialog.h"

#include "data/persian_text.h"
#include "data/screens/line_grid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace pension::app {

ListCreationDialog::ListCreationDialog(Session &session, data::ScreenPrompts &prompts,
                                       const QString &title, const QString &heading,
                                       const QString &rememberKey, QWidget *parent)
    : QDialog(parent), m_session(session), m_prompts(prompts),
      m_monthYear(new MonthYearBoxes(session.database(), session.workingYear(),
                                     MonthYearBoxes::MonthTyping::Free, this)),
      m_ledgerMode(new QCheckBox(QStringLiteral("دفتر کل :"), this)), m_ledger(new QLineEdit(this)),
      m_bar(new QProgressBar(this))
{
    QLabel *headingLabel = documents::frameScreen(*this, title, QSize(360, 300));
    headingLabel->setText(heading);
    m_monthYear->setSelection({1, session.workingYear()});
    m_monthYear->remember(rememberKey);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);

    auto *ledger = new QHBoxLayout;
    ledger->addWidget(m_ledgerMode);
    ledger->addWidget(m_ledger);
    auto *commands = new QHBoxLayout;
    documents::addCommand(*commands, QStringLiteral("قبول"), QKeySequence(), [this] { create(); });
    // Closes through accept(), so exec() returns Accepted even when nothing was created.
    documents::addCommand(*commands, QStringLiteral("خروج"), Qt::Key_Escape, [this] { accept(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(headingLabel);
    layout->addWidget(m_monthYear, 0, Qt::AlignRight);
    layout->addLayout(ledger);
    layout->addWidget(m_bar);
    layout->addStretch(1);
    layout->addLayout(commands);
    connect(m_ledgerMode, &QCheckBox::toggled, this, &ListCreationDialog::followLedgerMode);
    // Called once directly because toggled does not fire for the unchecked starting state; this
    // disables and empties the box from the start.
    followLedgerMode(false);
}

std::optional<QString> ListCreationDialog::ledger() const
{
    if (!m_ledgerMode->isChecked())
        return std::nullopt;
    return data::latinDigits(m_ledger->text());
}

void ListCreationDialog::runWithBar(
    const std::function<void(const ProgressCallback &progress)> &work)
{
    // The guard resets the bar even when work throws, so a failed run never leaves it part-filled.
    const auto atRest = qScopeGuard([this] { m_bar->setValue(0); });
    runWithProgress(this, windowTitle(), [&](const ProgressCallback &progress) {
        work([&](int done, int total) {
            // Integer percentage: 3 of 8 done gives 300 / 8 = 37, and a total of 0 gives 0 instead
            // of dividing by zero.
            m_bar->setValue(total > 0 ? done * 100 / total : 0);
            progress(done, total);
        });
    });
}

// A disabled box is greyed; an enabled one is white.
void ListCreationDialog::followLedgerMode(bool ledgerMode)
{
    m_ledger->setEnabled(ledgerMode);
    if (ledgerMode)
        m_ledger->setFocus();
    else
        m_ledger->clear();
}

} // namespace pension::app
