#pragma once

#include "payroll/screens/month_file_panel.h"

#include <functional>

namespace pension::insurance {

// "لطفا نوع خروجی فایل را مشخص کنید ": the retirees' or the heirs' sheet for the insurer, the path
// box proposing `<folder>/بیمه_بازنشستگان_sal_<year>_Mah_<month>.xls` (or بیمه_موظفین, the word
// following the choice), "ایجاد فایل" writing at the path exactly as given, and "خروج".
class InsuranceFilePanel : public payroll::MonthFilePanel {
    Q_OBJECT
public:
    InsuranceFilePanel(app::Session &session, data::ScreenPrompts &prompts,
                       QWidget *parent = nullptr);

    QRadioButton *retireesChoice() const { return choiceButton(0); }
    QRadioButton *heirsChoice() const { return choiceButton(1); }

protected:
    void writeFile(const QString &path) override;
    void chosen(int index) override;
};

} // namespace pension::insurance
