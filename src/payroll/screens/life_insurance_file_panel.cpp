#include "payroll/screens/life_insurance_file_panel.h"

namespace pension::payroll {

LifeInsuranceFilePanel::LifeInsuranceFilePanel(app::Session &session, data::ScreenPrompts &prompts,
                                               QWidget *parent)
    : MonthFilePanel(session, prompts, {QStringLiteral("سهم کارمند"), QStringLiteral("سهم دستگاه")},
                     {QStringLiteral("بیمه_عمر")}, QStringLiteral(".xls"), parent)
{
}

void LifeInsuranceFilePanel::writeFile(const QString &path)
{
    writeLifeInsuranceSheet(session().database(), selection().month, share(), path);
    tellAndOpen(path);
}

} // namespace pension::payroll
