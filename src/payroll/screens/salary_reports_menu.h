#pragma once

#include "payroll/salary_list_selection.h"
#include "payroll/salary_reports.h"
#include "payroll/screens/salary_report_panels.h"
#include "reports/report_document.h"
#include "reports/screens/export_path_box.h"
#include "session/session.h"

#include <QDialog>
#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

class QMenu;
class QRadioButton;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::payroll {

// Asks which fields the list by persons prints: "گزارش کلیه فیلدها" (the default) or
// "گزارش - فیلد محدود"; "خروج" prints nothing.
class ListFieldsChooser : public QDialog {
    Q_OBJECT
public:
    explicit ListFieldsChooser(QWidget *parent = nullptr);
    void setFields(ListFields fields);
    // Shows the chooser modally; nothing when it was left with "خروج".
    std::optional<ListFields> choose();

private:
    QRadioButton *m_all;
    QRadioButton *m_limited;
};

// The salary list's reports menu ("F12 گزارشات "): the eleven reports of what the screen shows,
// the month's pay slips in one PDF file, and the three panels the screen lays over its grid.
class SalaryReportsMenu : public QObject {
    Q_OBJECT
public:
    SalaryReportsMenu(app::Session &session, data::ScreenPrompts &prompts, QWidget *screen);
    ~SalaryReportsMenu() override;

    // Pops the reports menu up at `where` for what the screen shows (no month: nothing happens).
    void popup(const SalaryListSelection &selection, const QPoint &where);
    QMenu *menu() const { return m_menu; }

    // Where a report goes: the preview, unless a test takes it.
    void setReportOutput(std::function<void(const reports::ReportDocument &)> show)
    {
        m_show = std::move(show);
    }
    // Where the month's pay slips are written: asked for with the month's name proposed, unless
    // a test gives the path; and what opens the file written.
    void setPaySlipsPath(std::function<QString(const QString &proposed)> path)
    {
        m_paySlipsPath = std::move(path);
    }
    void setOpener(reports::FileOpener opener) { m_open = std::move(opener); }

Q_SIGNALS:
    void panelOpened(QWidget *panel);  // the screen lays it over its grid (showOverGrid)
    void panelClosed();                // the panel's "خروج": the screen shows its grid again
    void lifeInsuranceFileRequested(); // "&7- بیمه عمر" › "&Excel بصورت فایل "

private:
    void build();
    using BuildReport = std::function<reports::ReportDocument(
        const reports::OrganisationHeading &heading, const QList<SalaryRow> &rows)>;
    // Builds a report over the selected rows and shows it; a failure is shown instead.
    void print(const BuildReport &report);
    void print(const SalaryListSelection &selection, const BuildReport &report);
    void printList(PayeeType type);
    void printPaySlip();
    void writePaySlips(bool oneCity);
    void openPanel(SalaryReportPanel::Kind kind);

    app::Session &m_session;
    data::ScreenPrompts &m_prompts;
    QWidget *m_screen;
    QMenu *m_menu;
    SalaryListSelection m_selection;
    std::function<void(const reports::ReportDocument &)> m_show;
    std::function<QString(const QString &proposed)> m_paySlipsPath;
    reports::FileOpener m_open;
    QList<SalaryReportPanel *> m_panels; // made once, in the order of their kinds
};

} // namespace pension::payroll
