/*
 * Creates the salary list for a chosen month through the list-creation dialog. create() reads the
 * month and year and refuses a month that is already approved. It then asks about a year note and
 * about replacing existing rows. Finally it builds the list under a progress bar and reports the
 * counts and review lines.
 */
#include "payroll/screens/salary_list_dialog.h"

#include "data/digits.h"
#include "data/screens/screen_prompts.h"
#include "payroll/salary_list_builder.h"
#include "payroll/salary_list_summary.h"

namespace pension::payroll {

namespace {

const QString kTitle = QStringLiteral("ایجاد لیست حقوق");

} // namespace

SalaryListDialog::SalaryListDialog(app::Session &session, data::ScreenPrompts &prompts,
                                   QWidget *parent)
    : app::ListCreationDialog(session, prompts, kTitle,
                              QStringLiteral("ایجاد لیست حقوق در ماه خاص"),
                              QStringLiteral("salary-list-creation"), parent)
{
}

void SalaryListDialog::create()
{
    SalaryListRequest request;
    std::optional<SalaryListSummary> summary;
    // All steps run inside attempt. The summary is set only when the build finishes, so an error
    // or a declined question leaves it empty and nothing is reported.
    m_prompts.attempt(this, [&] {
        const app::MonthYear chosen =
            monthYear().requireSelection(QStringLiteral("لطفا ماه و سال را وارد کنید"));
        // The month number is turned back into text for SalaryMonth::parse.
        request.month = SalaryMonth::parse(QString::number(chosen.month), chosen.year);
        request.workingYear = m_session.workingYear();
        request.ledger = ledger();
        SalaryListBuilder existing(m_session.database(), request);
        existing.refuseApprovedMonth();
        const QString yearNote =
            registersYearNote(salaryList(), request.month, request.workingYear);
        // An empty note asks nothing. Declining returns from the lambda without building.
        if (!yearNote.isEmpty() &&
            !m_prompts.confirm(this, data::displayDigits(yearNote) +
                                         QStringLiteral("؛ آیا ادامه می‌دهید ؟")))
            return;
        // Replacement is decided before building: it is true when the chosen scope already has
        // rows.
        request.replace = existing.scopeHasRows();
        if (request.replace &&
            !m_prompts.confirm(this, QStringLiteral("لیست حقوق در این ماه وجود دارد , آیا اطلاعات "
                                                    "جایگزین شود ؟")))
            return;
        runWithBar([&](const app::ProgressCallback &progress) {
            request.progress = progress;
            // A second builder is made for the build, from the request that now holds replace and
            // progress.
            summary = SalaryListBuilder(m_session.database(), request).build();
        });
    });
    if (!summary)
        return;
    const QStringList lines =
        QStringList{QStringLiteral("لیست حقوق با موفقیت ایجاد شد"), describeCounts(*summary)} +
        reviewLines(*summary);
    // The counts and review lines are converted to display digits together.
    m_prompts.inform(this, data::displayDigits(lines.join(u'\n')));
}

} // namespace pension::payroll
