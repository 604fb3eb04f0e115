/*
 * Builds the three report panels that the salary list lays over its grid, and the two group boxes
 * they are made of. PickedScope is an every-or-one choice whose one value can only come from a
 * picker dialog. TypeChoice maps three radio buttons onto PayeeType by position. SalaryReportPanel
 * stacks an optional fund scope, a city scope and a type choice. On "قبول" the panel checks the
 * scopes, reads the heading and the selected salary rows, builds the report for its kind, and
 * emits reportReady only when building succeeded. setSelection supplies the rows. Until it is
 * called, the panel builds from the selection made in its constructor.
 */
#include "payroll/screens/salary_report_panels.h"

#include "data/screens/progress_run.h"
#include "data/screens/screen_prompts.h"
#include "lists/screens/city_picker.h"
#include "lists/screens/fund_type_picker.h"
#include "payroll/fund_reports.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pension::payroll {

namespace {

// The box's base colour while its "one" choice is on (white), and while it is off (silver).
const QColor pickedBox(Qt::white);
const QColor idleBox(192, 192, 192); // silver

// Kind::Fund breaks out to the return below the switch, so every kind gets a title.
QString panelTitle(SalaryReportPanel::Kind kind)
{
    switch (kind) {
    case SalaryReportPanel::Kind::CityList:
        return QStringLiteral("لیست حقوق به تفکیک شهرستان");
    case SalaryReportPanel::Kind::CityDeductions:
        return QStringLiteral("لیست کسورات به تفکیک شهرستان");
    case SalaryReportPanel::Kind::Fund:
        break;
    }
    return QStringLiteral("گزارش براساس صندوق");
}

// The returned function holds session and prompts by reference, so both must outlive the button
// that calls it. Each call opens a fresh modal picker and gives the picked row's name, or nothing
// on cancel.
template <typename Picker>
std::function<std::optional<QString>()> picker(app::Session &session, data::ScreenPrompts &prompts,
                                               QWidget *parent)
{
    return [&session, &prompts, parent]() -> std::optional<QString> {
        Picker dialog(session, parent);
        dialog.setPrompts(prompts);
        const std::optional<lists::PickedRow> row = dialog.choose();
        return row ? std::optional(row->name) : std::nullopt;
    };
}

} // namespace

PickedScope::PickedScope(const QString &everyCaption, const QString &oneCaption,
                         const QString &boxCaption, std::function<std::optional<QString>()> pick,
                         QWidget *parent)
    : QGroupBox(parent), m_every(new QRadioButton(everyCaption, this)),
      m_one(new QRadioButton(oneCaption, this)), m_box(new QLineEdit(this)),
      m_pick(new QPushButton(QStringLiteral("F1"), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_every);
    layout->addWidget(m_one);
    layout->addWidget(new QLabel(boxCaption, this));
    layout->addWidget(m_box, 1);
    layout->addWidget(m_pick);
    // The box is read-only, so the picker is the only way to fill it.
    m_box->setReadOnly(true);
    m_box->setAutoFillBackground(true);
    m_every->setChecked(true);
    connect(m_one, &QRadioButton::toggled, this, &PickedScope::follow);
    // A cancelled pick leaves the earlier text in the box.
    connect(m_pick, &QPushButton::clicked, this, [this, pick] {
        if (const std::optional<QString> name = pick())
            m_box->setText(*name);
    });
    // This call sets the starting enabled state and colour. The toggled connection only acts on
    // later changes.
    follow();
}

bool PickedScope::isOne() const
{
    return m_one->isChecked();
}

// Checking one button unchecks the other, which fires m_one's toggled and so follow.
void PickedScope::setOne(bool one)
{
    (one ? m_one : m_every)->setChecked(true);
}

// Trimming makes a box of only spaces count as empty when scope() checks it.
QString PickedScope::chosen() const
{
    return m_box->text().trimmed();
}

// Switching back to every keeps the box's text. Callers read chosen() only when isOne() is true.
void PickedScope::follow()
{
    const bool one = isOne();
    m_box->setEnabled(one);
    m_pick->setEnabled(one);
    QPalette palette = m_box->palette();
    // All three colour groups are set, so the base colour holds whether the window is active or
    // inactive and whether the box is enabled or not.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, one ? pickedBox : idleBox);
    m_box->setPalette(palette);
}

TypeChoice::TypeChoice(QWidget *parent) : QGroupBox(parent)
{
    auto *layout = new QHBoxLayout(this);
    // type() and setType index m_buttons by the enumerator's value, so this order must match
    // PayeeType's. Retirees is button 0 and Both is button 2.
    for (const PayeeType type : {PayeeType::Retirees, PayeeType::Movazafin, PayeeType::Both}) {
        auto *button = new QRadioButton(
            type == PayeeType::Both ? QStringLiteral("هردو") : typeWord(type), this);
        layout->addWidget(button);
        m_buttons << button;
    }
    setType(PayeeType::Both);
}

PayeeType TypeChoice::type() const
{
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->isChecked())
            return PayeeType(i);
    }
    // This is reached only when no button is checked.
    return PayeeType::Both;
}

void TypeChoice::setType(PayeeType type)
{
    // The type must be one of the three enumerators, or the index falls outside m_buttons.
    m_buttons[qsizetype(type)]->setChecked(true);
}

SalaryReportPanel::SalaryReportPanel(Kind kind, app::Session &session, data::ScreenPrompts &prompts,
                                     QWidget *parent)
    : QWidget(parent), m_kind(kind), m_session(session), m_prompts(prompts),
      m_selection(SalaryListSelection::wholeMonth({})), m_type(new TypeChoice(this))
{
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(panelTitle(kind), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    // Every kind has a city scope. Only the fund kind also gets a fund picker.
    const auto cityPicker = picker<lists::CityPicker>(session, prompts, this);
    if (kind == Kind::Fund) {
        m_fund = new PickedScope(QStringLiteral("کلیه صندوق ها"), QStringLiteral("صندوق خاص"),
                                 QStringLiteral("نام صندوق : "),
                                 picker<lists::FundTypePicker>(session, prompts, this), this);
        layout->addWidget(m_fund);
    }
    // Only the city list's every-caption says the whole is split by city.
    m_city = new PickedScope(kind == Kind::CityList ? QStringLiteral("کلی به تفکیک شهرستان")
                                                    : QStringLiteral("کلیه شهرستانها"),
                             QStringLiteral("شهرستان خاص"), QStringLiteral("شهرستان : "),
                             cityPicker, this);
    layout->addWidget(m_city);
    layout->addWidget(m_type);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("قبول"), this);
    auto *exit = new QPushButton(QStringLiteral("خروج"), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    connect(ok, &QPushButton::clicked, this, &SalaryReportPanel::accept);
    connect(exit, &QPushButton::clicked, this, &SalaryReportPanel::closed);
}

std::optional<SalaryReportScope> SalaryReportPanel::scope()
{
    // The fund is checked before the city, so only one warning shows per "قبول", and the fund
    // warning comes first.
    if (m_fund && m_fund->isOne() && m_fund->chosen().isEmpty()) {
        m_prompts.warn(this, QStringLiteral("لطفآ صندوق مورد نظر را انتخاب کنید"));
        return std::nullopt;
    }
    if (m_city->isOne() && m_city->chosen().isEmpty()) {
        m_prompts.warn(this, QStringLiteral("لطفا شهرستان مورد نظر را وارد کنید"));
        return std::nullopt;
    }
    // An empty city stands for all cities. The fund is not part of the scope, so build reads it
    // from m_fund.
    return SalaryReportScope{m_type->type(), m_city->isOne() ? m_city->chosen() : QString()};
}

void SalaryReportPanel::accept()
{
    const std::optional<SalaryReportScope> chosen = scope();
    if (!chosen)
        return;
    std::optional<reports::ReportDocument> report;
    // attempt returns true only when the lambda finished, so report is set whenever it is emitted.
    if (m_prompts.attempt(this, [&] { report = build(*chosen); }))
        Q_EMIT reportReady(*report);
}

reports::ReportDocument SalaryReportPanel::build(const SalaryReportScope &scope)
{
    data::Database &database = m_session.database();
    const auto heading = reports::OrganisationHeading::read(database, m_session.workingYear());
    const SalaryMonth &month = m_selection.month;
    const QList<SalaryRow> rows = readSalaryRows(database, m_selection);
    switch (m_kind) {
    case Kind::CityList:
        return salaryByCityReport(heading, month, rows, scope);
    case Kind::CityDeductions:
        return deductionsByCityReport(heading, month, rows, scope);
    case Kind::Fund:
        break;
    }
    // All funds gives a summary read straight from the database and the working year. The rows
    // read above are not passed to it.
    if (!m_fund->isOne())
        return fundSummaryReport(database, heading, month, m_session.workingYear(), scope);
    std::optional<reports::ReportDocument> report;
    // A single fund is built under a progress run. Its result is captured by reference and
    // returned after the run.
    app::runWithProgress(this, panelTitle(m_kind), [&](const app::ProgressCallback &progress) {
        report = fundReport(database, heading, month, rows, m_fund->chosen(), scope, progress);
    });
    return *report;
}

} // namespace pension::payroll
