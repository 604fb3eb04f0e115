#pragma once

#include "payroll/life_insurance_sheet.h"
#include "payroll/screens/month_file_panel.h"


namespace pension::payroll {

// "&7- بیمه عمر" › "&Excel بصورت فایل ": the life insurer's .xls sheet of the month, of the
// employee's share ("سهم کارمند", chosen at first) or the employer's ("سهم دستگاه"). A chosen
// folder proposes `<folder>/بیمه_عمر_کارمند_sal_<year>_Mah_<month>.xls`, or `بیمه_عمر_دستگاه_…`
// for the employer's share; the written sheet is opened with the system's program for it.
class LifeInsuranceFilePanel : public MonthFilePanel {
    Q_OBJECT
public:
    LifeInsuranceFilePanel(app::Session &session, data::ScreenPrompts &prompts,
                           QWidget *parent = nullptr);

    LifeInsuranceShare share() const { return LifeInsuranceShare(choice()); }

protected:
    void writeFile(const QString &path) override;
    void chosen(int index) override;
};

} // namespace pension::payroll
