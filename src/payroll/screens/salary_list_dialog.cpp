#include "payroll/screens/salary_list_dialog.h"

#include "app/screens/progress_run.h"
#include "data/digits.h"
#include "data/persian_text.h"
#include "data/screens/screen_prompts.h"
#include "documents/screens/line_grid.h"
#include "payroll/salary_list_builder.h"
#include "payroll/salary_list_summary.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace pension::payroll {

namespace {

const QString kTitle = QStringLiteral("ایجاد لیست حقوق");

} // namespace

SalaryListDialog::SalaryListDialog(app::Session &session, data::ScreenPrompts &prompts,
                                   QWidget *parent)
    : QDialog(parent), m_session(session), m_prompts(prompts),
      m_monthYear(new app::MonthYearBoxes(session.database(), session.workingYear(),
                                          app::MonthYearBoxes::MonthTyping::Free, this)),
      m_ledgerMode(new QCheckBox(QStringLiteral("دفتر کل :"), this)), m_ledger(new QLineEdit(this))
{
    QLabel *heading = documents::frameScreen(*this, kTitle, QSize(360, 300));
    heading->setText(QStringLiteral("ایجاد لیست حقوق در ماه خاص"));
    m_monthYear->setSelection({1, session.workingYear()});
    m_monthYear->remember(QStringLiteral("salary-list-creation"));

    auto *ledger = new QHBoxLayout;
    ledger->addWidget(m_ledgerMode);
    ledger->addWidget(m_ledger);
    auto *commands = new QHBoxLayout;
    documents::addCommand(*commands, QStringLiteral("قبول"), QKeySequence(), [this] { create(); });
    documents::addCommand(*commands, QStringLiteral("خروج"), Qt::Key_Escape, [this] { accept(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_monthYear, 0, Qt::AlignRight);
    layout->addLayout(ledger);
    layout->addStretch(1);
    layout->addLayout(commands);
    connect(m_ledgerMode, &QCheckBox::toggled, this, &SalaryListDialog::followLedgerMode);
    followLedgerMode(false);
}

// A disabled box is greyed; an enabled one is white.
void SalaryListDialog::followLedgerMode(bool ledgerMode)
{
    m_ledger->setEnabled(ledgerMode);
    if (ledgerMode) {
        m_ledger->setFocus();
    } else {
        m_ledger->clear();
    }
}

void SalaryListDialog::create()
{
    SalaryListRequest request;
    std::optional<SalaryListSummary> summary;
    m_prompts.attempt(this, [&] {
        const app::MonthYear chosen =
            m_monthYear->requireSelection(QStringLiteral("لطفا ماه و سال را وارد کنید"));
        request.month = SalaryMonth::parse(QString::number(chosen.month), chosen.year);
        request.workingYear = m_session.workingYear();
        if (m_ledgerMode->isChecked())
            request.ledger = data::latinDigits(m_ledger->text());
        SalaryListBuilder existing(m_session.database(), request);
        existing.refuseApprovedMonth();
        request.replace = existing.scopeHasRows();
        if (request.replace &&
            !m_prompts.confirm(this, QStringLiteral("لیست حقوق در این ماه وجود دارد , آیا اطلاعات "
                                                    "جایگزین شود ؟")))
            return;
        app::runWithProgress(this, kTitle, [&](const app::ProgressCallback &progress) {
            request.progress = progress;
            summary = SalaryListBuilder(m_session.database(), request).build();
        });
    });
    if (!summary)
        return;
    const QStringList lines =
        QStringList{QStringLiteral("لیست حقوق با موفقیت ایجاد شد"), describeCounts(*summary)} +
        reviewLines(*summary);
    m_prompts.inform(this, data::displayDigits(lines.join(u'\n')));
}

} // namespace pension::payroll
