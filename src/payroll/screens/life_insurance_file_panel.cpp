#include "payroll/screens/life_insurance_file_panel.h"

#include <QDesktopServices>
#include <QUrl>

namespace pension::payroll {

LifeInsuranceFilePanel::LifeInsuranceFilePanel(app::Session &session, data::ScreenPrompts &prompts,
                                               QWidget *parent)
    : MonthFilePanel(session, prompts, {QStringLiteral("سهم کارمند"), QStringLiteral("سهم دستگاه")},
                     {QStringLiteral("بیمه_عمر")}, QStringLiteral(".xls"), parent),
      m_open([](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
}

void LifeInsuranceFilePanel::writeFile(const QString &path)
{
    writeLifeInsuranceSheet(session().database(), selection().month, share(), path);
    m_open(path);
}

} // namespace pension::payroll
