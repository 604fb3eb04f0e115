/*
 * Builds the salary list's reports menu, and the small field chooser that its per-person lists ask
 * through. SalaryReportsMenu owns the menu and three hidden SalaryReportPanels, one per Kind in
 * enum order. It also holds three replaceable outputs: where a built report is shown, where the
 * pay-slip PDF is saved, and what opens that file. popup stores the screen's selection and hands
 * it to every panel before it shows the menu, so every action and panel works on the last popup's
 * selection. Report actions go through print, which reads the heading and rows inside
 * ScreenPrompts::attempt and shows the document only on success. Panel actions only emit
 * panelOpened and leave placement to the screen.
 */
#include "payroll/screens/salary_reports_menu.h"

#include "data/error.h"
#include "data/screens/progress_run.h"
#include "data/screens/screen_prompts.h"
#include "lists/screens/city_picker.h"
#include "payroll/pay_slips.h"
#include "reports/export_path.h"
#include "reports/screens/report_preview.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pension::payroll {

ListFieldsChooser::ListFieldsChooser(QWidget *parent)
    : QDialog(parent), m_all(new QRadioButton(QStringLiteral("گزارش کلیه فیلدها"), this)),
      m_limited(new QRadioButton(QStringLiteral("گزارش - فیلد محدود"), this))
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("لیست حقوق"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_all);
    layout->addWidget(m_limited);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("قبول"), this);
    auto *exit = new QPushButton(QStringLiteral("خروج"), this);
    // Enter accepts with the checked choice.
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    m_all->setChecked(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void ListFieldsChooser::setFields(ListFields fields)
{
    (fields == ListFields::All ? m_all : m_limited)->setChecked(true);
}

std::optional<ListFields> ListFieldsChooser::choose()
{
    // Any result other than Accepted, such as "خروج" or closing the window, gives nothing.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_all->isChecked() ? ListFields::All : ListFields::Limited;
}

// By default reports open in the preview and the PDF path is asked for in a save dialog. The
// setters replace either one.
SalaryReportsMenu::SalaryReportsMenu(app::Session &session, data::ScreenPrompts &prompts,
                                     QWidget *screen)
    : QObject(screen), m_session(session), m_prompts(prompts), m_screen(screen),
      m_menu(new QMenu(screen)), m_selection(SalaryListSelection::wholeMonth({})),
      m_show([screen](const reports::ReportDocument &report) {
          reports::ReportPreview::show(report, screen);
      }),
      m_paySlipsPath([screen](const QString &proposed) {
          return QFileDialog::getSaveFileName(screen, QStringLiteral("فیش حقوقی همه"), proposed,
                                              QStringLiteral("PDF (*.pdf)"));
      }),
      m_open(reports::desktopOpener())
{
    m_menu->setLayoutDirection(Qt::RightToLeft);
    // The panels are made in enum order, so openPanel can index m_panels by a kind's value.
    for (const auto kind :
         {SalaryReportPanel::Kind::CityList, SalaryReportPanel::Kind::CityDeductions,
          SalaryReportPanel::Kind::Fund}) {
        // Each panel is a hidden child of the screen, not of the menu. The screen shows it after
        // panelOpened.
        auto *panel = new SalaryReportPanel(kind, session, prompts, screen);
        panel->hide();
        // The lambda calls m_show when the report arrives, so a later setReportOutput also
        // redirects the panels' reports.
        connect(panel, &SalaryReportPanel::reportReady, this,
                [this](const reports::ReportDocument &report) { m_show(report); });
        connect(panel, &SalaryReportPanel::closed, this, &SalaryReportsMenu::panelClosed);
        m_panels << panel;
    }
    build();
}

SalaryReportsMenu::~SalaryReportsMenu() = default;

void SalaryReportsMenu::build()
{
    using Kind = SalaryReportPanel::Kind;
    // The closure reads m_selection when it is triggered, not when the menu is built, so it uses
    // the last popup's month.
    m_menu->addAction(QStringLiteral("1- &نماینده - کلی"), this, [this] {
        print([this](const auto &heading, const auto &rows) {
            return salarySummaryReport(heading, m_selection.month, rows);
        });
    });
    QMenu *persons = m_menu->addMenu(QStringLiteral("2- &بتفکیک اشخاص "));
    persons->addAction(QStringLiteral("&بازنشستگان"), this,
                       [this] { printList(PayeeType::Retirees); });
    persons->addAction(QStringLiteral("&موظفین"), this,
                       [this] { printList(PayeeType::Movazafin); });
    persons->addAction(QStringLiteral("&هر دو"), this, [this] { printList(PayeeType::Both); });
    m_menu->addAction(QStringLiteral("3- &فیش حقوقی"), this, &SalaryReportsMenu::printPaySlip);
    QMenu *slips = m_menu->addMenu(QStringLiteral("فیش حقوقی &همه - فایل PDF"));
    slips->addAction(QStringLiteral("&کلیه شهرستانها"), this, [this] { writePaySlips(false); });
    slips->addAction(QStringLiteral("&شهرستان خاص"), this, [this] { writePaySlips(true); });
    m_menu->addAction(QStringLiteral("4- &لیست حقوق به تفکیک شهرستان"), this,
                      [this] { openPanel(Kind::CityList); });
    m_menu->addAction(QStringLiteral("5- &لیست کسورات به تفکیک شهرستان"), this,
                      [this] { openPanel(Kind::CityDeductions); });
    m_menu->addAction(QStringLiteral("6- &گزارش براساس صندوق"), this,
                      [this] { openPanel(Kind::Fund); });
    QMenu *life = m_menu->addMenu(QStringLiteral("&7- بیمه عمر"));
    QMenu *lifeReports = life->addMenu(QStringLiteral("&بصورت گزارش"));
    // share is captured by value, so each of the two actions keeps its own share.
    const auto lifeReport = [this, lifeReports](const QString &caption, LifeInsuranceShare share) {
        lifeReports->addAction(caption, this, [this, share] {
            print([this, share](const auto &heading, const auto &rows) {
                return lifeInsuranceReport(heading, m_selection.month, rows, share);
            });
        });
    };
    lifeReport(QStringLiteral("&سهم کارمند"), LifeInsuranceShare::Employee);
    lifeReport(QStringLiteral("&سهم دستگاه"), LifeInsuranceShare::Employer);
    life->addAction(QStringLiteral("&Excel بصورت فایل "), this,
                    &SalaryReportsMenu::lifeInsuranceFileRequested);
}

void SalaryReportsMenu::popup(const SalaryListSelection &selection, const QPoint &where)
{
    // With no month, the earlier selection stays and no menu appears.
    if (selection.month.month.isEmpty())
        return;
    m_selection = selection;
    for (SalaryReportPanel *panel : m_panels)
        panel->setSelection(selection);
    m_menu->popup(where);
}

void SalaryReportsMenu::print(const BuildReport &report)
{
    print(m_selection, report);
}

void SalaryReportsMenu::print(const SalaryListSelection &selection, const BuildReport &report)
{
    std::optional<reports::ReportDocument> document;
    // document is set only when the lambda finishes, and attempt returns true only then.
    const bool built = m_prompts.attempt(m_screen, [&] {
        data::Database &database = m_session.database();
        document = report(reports::OrganisationHeading::read(database, m_session.workingYear()),
                          readSalaryRows(database, selection));
    });
    if (built)
        m_show(*document);
}

void SalaryReportsMenu::printList(PayeeType type)
{
    // The chooser is modal. Leaving it with "خروج" prints nothing.
    ListFieldsChooser chooser(m_screen);
    const std::optional<ListFields> fields = chooser.choose();
    if (!fields)
        return;
    // Capturing fields by reference needs them only through print, which builds the report before
    // returning.
    print([&](const auto &heading, const auto &rows) {
        // The empty city leaves the city open, as the panel's every-city scope does. Only the
        // payee type narrows the rows.
        return salaryListReport(heading, m_selection.month, rowsInScope(rows, {type, {}}), *fields);
    });
}

void SalaryReportsMenu::printPaySlip()
{
    // With no current row, nothing is printed.
    if (!m_selection.currentRow)
        return;
    SalaryListSelection current = m_selection;
    // Only the current row is read. If that row is not among the month's salary rows, rows is
    // empty and the throw below reaches attempt.
    current.shownRows = QList<qint64>{*m_selection.currentRow};
    print(current, [this](const auto &heading, const auto &rows) {
        if (rows.isEmpty())
            throw Error(QStringLiteral("ردیف جاری در لیست حقوق این ماه نیست"));
        const SalaryRow &row = rows.first();
        return paySlip(heading, m_selection.month, row,
                       SlipPlans::read(m_session.database(), m_selection.month, row.ledger()));
    });
}

void SalaryReportsMenu::writePaySlips(bool oneCity)
{
    QString city;
    // A cancelled city picker ends here, before any path is asked for.
    if (oneCity) {
        lists::CityPicker picker(m_session, m_screen);
        picker.setPrompts(m_prompts);
        const std::optional<lists::PickedRow> row = picker.choose();
        if (!row)
            return;
        city = row->name;
    }
    // The proposed path combines the home folder, "fish", the month's year and month, and ".pdf".
    // An empty answer, as from a cancelled save dialog, writes nothing.
    const QString path = m_paySlipsPath(reports::proposedExportPath(
        QDir::homePath(), QStringLiteral("fish"), m_selection.month.year, m_selection.month.month,
        QStringLiteral(".pdf")));
    if (path.isEmpty())
        return;
    qsizetype slips = 0;
    const bool written = m_prompts.attempt(m_screen, [&] {
        data::Database &database = m_session.database();
        const auto heading = reports::OrganisationHeading::read(database, m_session.workingYear());
        // Both payee types are kept. The city is empty unless one was picked above.
        const QList<SalaryRow> rows =
            rowsInScope(readSalaryRows(database, m_selection), {PayeeType::Both, city});
        app::runWithProgress(
            m_screen, QStringLiteral("فیش حقوقی همه"), [&](const app::ProgressCallback &progress) {
                payroll::writePaySlips(database, heading, m_selection.month, rows, path, progress);
            });
        // slips counts the rows written, for the message shown after success.
        slips = rows.size(); // two to a page
    });
    if (!written)
        return;
    // The message comes first. The written file is then offered to m_open.
    m_prompts.inform(m_screen, QString::number(slips) + QStringLiteral(" فیش حقوقی در فایل «") +
                                   QDir::toNativeSeparators(path) + QStringLiteral("» نوشته شد"));
    reports::openWrittenFile(m_open, m_prompts, m_screen, path);
}

void SalaryReportsMenu::openPanel(SalaryReportPanel::Kind kind)
{
    // at() follows the construction order, so each kind opens its own panel.
    Q_EMIT panelOpened(m_panels.at(qsizetype(kind)));
}

} // namespace pension::payroll
