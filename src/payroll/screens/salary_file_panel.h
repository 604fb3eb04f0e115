#pragma once

#include "payroll/salary_files.h"
#include "payroll/screens/month_file_panel.h"

class QCheckBox;

namespace pension::payroll {

// "خروجی در فایل": the month's text files for the bank, "مزایا / کسور" (chosen at first),
// "ریز اقساط" with its tick box for the health-insurance arrears, or "افراد تحت تکفل". A chosen
// folder proposes `<folder>/<kind word>_sal_<year>_Mah_<month>.txt`, and a change of kind swaps the
// word. The file is written under the progress window, then "ايجاد فايل با موفقيت به پايان رسيد".
class SalaryFilePanel : public MonthFilePanel {
    Q_OBJECT
public:
    SalaryFilePanel(app::Session &session, data::ScreenPrompts &prompts, QWidget *parent = nullptr);

    SalaryFileKind kind() const { return SalaryFileKind(choice()); }
    // "معوقه بیمه سلامت به فایل ریز اقساط اضافه شود", shown for "ریز اقساط" only.
    QCheckBox *healthArrearsBox() const { return m_healthArrears; }

protected:
    void writeFile(const QString &path) override;
    void chosen(int index) override;

private:
    QCheckBox *m_healthArrears;
};

} // namespace pension::payroll
