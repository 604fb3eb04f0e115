#pragma once

#include "data/database.h"
#include "payroll/salary_month.h"

#include <QWidget>
#include <functional>
#include <optional>

class QRadioButton;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::reports {
class ExportPathBox;
}

namespace pension::insurance {

// "لطفا نوع خروجی فایل را مشخص کنید ": the retirees' or the heirs' sheet for the insurer, the path
// box proposing `<folder>/بیمه_بازنشستگان_sal_<year>_Mah_<month>.xls` (or بیمه_موظفین, the word
// following the choice), "ایجاد فایل" and "خروج".
class InsuranceFilePanel : public QWidget {
    Q_OBJECT
public:
    InsuranceFilePanel(data::Database &database, data::ScreenPrompts &prompts,
                       QWidget *parent = nullptr);

    void setMonth(const payroll::SalaryMonth &month);

    QRadioButton *retireesChoice() const { return m_retirees; }
    QRadioButton *heirsChoice() const { return m_heirs; }
    reports::ExportPathBox &pathBox() const { return *m_path; }

    // "ایجاد فایل": writes the chosen sheet at the path exactly as given and opens it; nothing
    // without a path.
    void writeFile();

    // How a written file is opened: with the system's program for it.
    std::function<void(const QString &path)> openWritten;

Q_SIGNALS:
    void closed(); // "خروج"

private:
    data::Database &m_database;
    data::ScreenPrompts &m_prompts;
    std::optional<payroll::SalaryMonth> m_month;
    QRadioButton *m_retirees;
    QRadioButton *m_heirs;
    reports::ExportPathBox *m_path;
};

} // namespace pension::insurance
