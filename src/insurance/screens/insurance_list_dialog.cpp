#include "insurance/screens/insurance_list_dialog.h"

#include "data/screens/screen_prompts.h"
#include "insurance/insurance_list_builder.h"

namespace pension::insurance {

InsuranceListDialog::InsuranceListDialog(app::Session &session, data::ScreenPrompts &prompts,
                                         QWidget *parent)
    : app::ListCreationDialog(session, prompts, QStringLiteral("ایجاد لیست بیمه"),
                              QStringLiteral("ایجاد لیست بیمه در ماه خاص"), parent)
{
}

void InsuranceListDialog::create()
{
    const app::MonthYear chosen = monthYear().requireSelection();
    InsuranceListRequest request{
        .month = payroll::SalaryMonth::parse(QString::number(chosen.month), chosen.year),
        .workingYear = m_session.workingYear(),
        .ledger = ledger(),
        .replace = false};
    if (InsuranceListBuilder(m_session.database(), request).scopeHasRows()) {
        if (!m_prompts.confirm(this, QStringLiteral("لیست بیمه در این ماه وجود دارد , آیا "
                                                    "اطلاعات جایگزین شود ؟")))
            return;
        request.replace = true;
    }
    runWithBar([&](const app::ProgressCallback &progress) {
        InsuranceListBuilder(m_session.database(), request).build(progress);
    });
    m_prompts.inform(this, QStringLiteral("لیست بیمه با موفقیت ایجاد شد"));
}

} // namespace pension::insurance
