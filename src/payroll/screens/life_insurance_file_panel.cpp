/*
 * Binds the generic month file panel to the life insurer's sheet: the index of each radio choice
 * picks both its share word for the proposed file name and the share that is written.
 */
#include "payroll/screens/life_insurance_file_panel.h"

#include "reports/screens/export_path_box.h"

namespace pension::payroll {

namespace {

// One per share, so the employer's sheet never replaces the employee's.
const QStringList shareWords{QStringLiteral("بیمه_عمر_کارمند"), QStringLiteral("بیمه_عمر_دستگاه")};

} // namespace

LifeInsuranceFilePanel::LifeInsuranceFilePanel(app::Session &session, data::ScreenPrompts &prompts,
                                               QWidget *parent)
    : MonthFilePanel(session, prompts, {QStringLiteral("سهم کارمند"), QStringLiteral("سهم دستگاه")},
                     shareWords, QStringLiteral(".xls"), parent)
{
}

void LifeInsuranceFilePanel::chosen(int index)
{
    // The index comes from the button group ids 0 and 1, which follow the order of shareWords, so
    // at() stays in range.
    pathBox()->setWord(shareWords.at(index));
}

void LifeInsuranceFilePanel::writeFile(const QString &path)
{
    tellAndOpen(path,
                writeLifeInsuranceSheet(session().database(), selection().month, share(), path));
}

} // namespace pension::payroll
