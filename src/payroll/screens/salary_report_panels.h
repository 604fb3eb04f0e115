#pragma once

#include "payroll/salary_list_selection.h"
#include "payroll/salary_reports.h"
#include "reports/report_document.h"
#include "session/session.h"

#include <QGroupBox>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::payroll {

// Every one, or one picked into a read-only box through its "F1" button; the box and button are
// enabled (the box white) only for the one.
class PickedScope : public QGroupBox {
    Q_OBJECT
public:
    // `pick` opens the picker and gives the chosen name, or nothing when cancelled.
    PickedScope(const QString &everyCaption, const QString &oneCaption, const QString &boxCaption,
                std::function<std::optional<QString>()> pick, QWidget *parent);

    bool isOne() const;
    void setOne(bool one);
    QString chosen() const;
    QLineEdit *box() const { return m_box; }
    QPushButton *pickButton() const { return m_pick; }

private:
    void follow();

    QRadioButton *m_every;
    QRadioButton *m_one;
    QLineEdit *m_box;
    QPushButton *m_pick;
};

// "بازنشستگان" / "موظفین" / "هردو" (the default).
class TypeChoice : public QGroupBox {
    Q_OBJECT
public:
    explicit TypeChoice(QWidget *parent);
    PayeeType type() const;
    void setType(PayeeType type);

private:
    QList<QRadioButton *> m_buttons; // in the order of PayeeType
};

// A panel the salary list shows over its grid to print the city lists, the city deductions or
// the fund reports: its choices, "قبول" (builds the report, or warns what is missing) and
// "خروج".
class SalaryReportPanel : public QWidget {
    Q_OBJECT
public:
    enum class Kind { CityList, CityDeductions, Fund };

    SalaryReportPanel(Kind kind, app::Session &session, data::ScreenPrompts &prompts,
                      QWidget *parent = nullptr);

    // The rows the next report prints.
    void setSelection(const SalaryListSelection &selection) { m_selection = selection; }

    PickedScope &cityScope() const { return *m_city; }
    PickedScope *fundScope() const { return m_fund; } // the fund panel's only
    TypeChoice &typeChoice() const { return *m_type; }

    void accept();

Q_SIGNALS:
    void reportReady(const reports::ReportDocument &report);
    void closed();

private:
    std::optional<SalaryReportScope> scope();
    reports::ReportDocument build(const SalaryReportScope &scope);

    Kind m_kind;
    app::Session &m_session;
    data::ScreenPrompts &m_prompts;
    SalaryListSelection m_selection;
    PickedScope *m_fund = nullptr;
    PickedScope *m_city;
    TypeChoice *m_type;
};

} // namespace pension::payroll
