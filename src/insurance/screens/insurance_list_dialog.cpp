/*
 * The dialog's create step turns the chosen month and year into an insurance-list request and
 * checks it with a first builder. A second builder, run under the progress bar, then writes the
 * rows. All of it runs inside the prompts' attempt wrapper, so a refusal raised along the way ends
 * the step before anything is built. The success message comes only after the build has run.
 */
#include "insurance/screens/insurance_list_dialog.h"

#include "data/screens/screen_prompts.h"
#include "insurance/insurance_list_builder.h"

namespace pension::insurance {

InsuranceListDialog::InsuranceListDialog(app::Session &session, data::ScreenPrompts &prompts,
                                         QWidget *parent)
    : app::ListCreationDialog(session, prompts, QStringLiteral("ایجاد لیست بیمه"),
                              QStringLiteral("ایجاد لیست بیمه در ماه خاص"),
                              QStringLiteral("insurance-list-creation"), parent)
{
}

void InsuranceListDialog::create()
{
    // Set only at the very end of the build, so a declined replacement or any refusal leaves it
    // false and no success message appears.
    bool created = false;
    m_prompts.attempt(this, [&] {
        const app::MonthYear chosen =
            monthYear().requireSelection(QStringLiteral("لطفا ماه و سال را وارد کنید"));
        InsuranceListRequest request{
            .month = payroll::SalaryMonth::parse(QString::number(chosen.month), chosen.year),
            .workingYear = m_session.workingYear(),
            .ledger = ledger()};
        // This builder only inspects the month: it refuses an approved month and reports whether
        // rows already exist in the request's scope.
        InsuranceListBuilder existing(m_session.database(), request);
        existing.refuseApprovedMonth();
        // The replace flag travels in the request into the builder that writes, so it knows it is
        // replacing existing rows.
        request.replace = existing.scopeHasRows();
        if (request.replace &&
            !m_prompts.confirm(this, QStringLiteral("لیست بیمه در این ماه وجود دارد , آیا "
                                                    "اطلاعات جایگزین شود ؟")))
            return;
        runWithBar([&](const app::ProgressCallback &progress) {
            request.progress = progress;
            // A fresh builder is made from the request, which now also carries the progress
            // callback and the replace flag.
            InsuranceListBuilder(m_session.database(), request).build();
            created = true;
        });
    });
    if (created)
        m_prompts.inform(this, QStringLiteral("لیست بیمه با موفقیت ایجاد شد"));
}

} // namespace pension::insurance
