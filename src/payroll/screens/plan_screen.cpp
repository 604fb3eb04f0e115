/*
 * Base for the loans and shares screens: a record screen over a plans table narrowed to one
 * person. Above the grid are read-only strips with the person's details, and with an heir's
 * details when there is one; the paid-instalments panel sits under the grid. Subclasses call
 * helpers to set up the title field, the focus colouring and the read-only boxes. A double-click
 * opens the panel, moving to another plan closes it, and leaving the edit state locks its rows. An
 * application-wide focus connection repaints the focus-coloured boxes and is cut in the
 * destructor. F12 prints a statement built from the shown records.
 */
#include "payroll/screens/plan_screen.h"

#include "data/digits.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/screen_prompts.h"
#include "lists/screens/fund_type_picker.h"
#include "payroll/plan_statements.h"
#include "payroll/screens/paid_instalments_panel.h"
#include "reports/screens/report_preview.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace pension::payroll {

namespace {

// Base colour of a focus-coloured box while it holds the focus in the edit state.
const QColor focusGreen(128, 255, 128);
// Object-name prefix for the heir strip's boxes, so its "کد ملی" box is told apart from the header
// box with the same caption.
const QString heirPrefix = QStringLiteral("heir:");
// Each label and box pair takes two grid columns, so a line of four fields uses eight columns.
constexpr int stripColumns = 4;

} // namespace

PlanScreen::PlanScreen(app::Session &session, const PlanPerson &person, const PlanTables &tables,
                       const QString &heading, QWidget *parent)
    : data::RecordScreen(session, parent), m_person(person), m_tables(tables),
      m_panel(new PaidInstalmentsPanel(
          session, tables.instalments, [this] { return mode() == Mode::Edit; }, this))
{
    setWindowTitle(heading);
    setPlainTable(tables.plans);
    setNarrowing(person.narrowing());
    setReport([this] { print(); });

    auto *title = new QLabel(heading, this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    // Numbers and dates read in Persian digits; codes keep theirs, as the registers show them
    // (a relation "همسر1" in Persian digits would read "همسرا").
    using data::displayDigits;
    // The header strip has no prefix, so its boxes are named by caption alone.
    m_header = addStrip(
        {}, {{QStringLiteral("نام و نام خانوادگی"), person.name},
             {QStringLiteral("نام پدر"), person.fatherName},
             {QStringLiteral("شماره شناسنامه"), displayDigits(person.birthCertificate)},
             {QStringLiteral("محل صدور"), person.issuedAt},
             {QStringLiteral("تاریخ تولد"), displayDigits(person.birthDate)},
             {QStringLiteral("تاریخ بازنشستگی"), displayDigits(person.retirementDate)},
             {QStringLiteral("کد ملی"), person.nationalCode},
             {QStringLiteral("شماره دفتر کل"), displayDigits(QString::number(person.ledger))}});
    // Treats the record screen's layout as a vertical box: the title goes first, the header second
    // and the heir strip, if any, third.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->insertWidget(0, title);
    layout->insertWidget(1, m_header);
    if (person.heir) {
        m_heirStrip =
            addStrip(heirPrefix, {{QStringLiteral("نام و نام خانوادگی - ورثه"), person.heir->name},
                                  {QStringLiteral("کد ملی"), person.heir->nationalCode},
                                  {QStringLiteral("نسبت"), person.heir->relation}});
        layout->insertWidget(2, m_heirStrip);
    }
    // Under the grid, above the bars.
    layout->insertWidget(layout->count() - 1, m_panel);

    connect(grid(), &QTableView::doubleClicked, this, &PlanScreen::showInstalments);
    // Follows focus changes across the whole application. The connection is kept so the destructor
    // can cut it.
    m_focusFollower = connect(qApp, &QApplication::focusChanged, this,
                              [this](QWidget *, QWidget *now) { paintFocus(now); });
}

// The dialog's own destructor hides it and so moves the focus, after the boxes are gone.
PlanScreen::~PlanScreen()
{
    disconnect(m_focusFollower);
}

QGroupBox *PlanScreen::addStrip(const QString &prefix,
                                const QList<std::pair<QString, QString>> &fields)
{
    auto *strip = new QGroupBox(this);
    auto *grid = new QGridLayout(strip);
    for (int i = 0; i < fields.size(); ++i) {
        const auto &[caption, value] = fields.at(i);
        auto *box = new QLineEdit(value, strip);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setObjectName(prefix + caption);
        // Four fields to a line. For example, index 5 goes to row 1, with its label in column 2
        // and its box in column 3.
        const int row = i / stripColumns;
        const int column = (i % stripColumns) * 2;
        grid->addWidget(new QLabel(caption, strip), row, column);
        grid->addWidget(box, row, column + 1);
    }
    return strip;
}

QLineEdit *PlanScreen::headerBox(const QString &caption, bool heir) const
{
    QGroupBox *strip = heir ? m_heirStrip : m_header;
    // Null when the heir strip was never built. findChild matches the object name set in addStrip.
    return strip ? strip->findChild<QLineEdit *>((heir ? heirPrefix : QString()) + caption)
                 : nullptr;
}

void PlanScreen::addTitleField(const QString &caption)
{
    QWidget *title = addField({QStringLiteral("onvan_vam"), caption});
    static_cast<QLineEdit *>(title)->setReadOnly(true);
    auto *holder = new QWidget(title->parentWidget());
    // The holder takes the title box's place in the layout. The layout item that held the box is
    // returned and deleted, and the box is then moved into the holder beside the button.
    delete title->parentWidget()->layout()->replaceWidget(title, holder);
    m_pickerButton = new QPushButton(QStringLiteral("F1"), holder);
    m_pickerButton->setAutoDefault(false);
    // NoFocus keeps the focus where it was when the button is clicked.
    m_pickerButton->setFocusPolicy(Qt::NoFocus);
    // Disabled until the edit state; modeEntered keeps it in step.
    m_pickerButton->setEnabled(false);
    connect(m_pickerButton, &QPushButton::clicked, this, &PlanScreen::pickFundType);
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(title);
    line->addWidget(m_pickerButton);
    // F1 inside the title box runs the same picker as the button.
    data::keepF1ForPicker(*title, [this] { pickFundType(); });
}

void PlanScreen::setFocusColoured(const QStringList &columns)
{
    // The boxes are looked up now, so the columns must already have fields when this is called.
    for (const QString &column : columns)
        m_focusColoured << box(column);
}

void PlanScreen::setReadOnly(const QStringList &columns)
{
    for (const QString &column : columns)
        static_cast<QLineEdit *>(box(column))->setReadOnly(true);
}

void PlanScreen::pickFundType()
{
    // The button is already disabled outside the edit state; this check also covers the F1 key.
    if (mode() != Mode::Edit)
        return;
    auto *title = static_cast<QLineEdit *>(box(QStringLiteral("onvan_vam")));
    lists::FundTypePicker picker(session(), this);
    picker.setPrompts(prompts());
    // The picker writes into the current record, and the box is refreshed from the record only
    // when a type was chosen.
    if (picker.chooseInto(records(), lists::loanFundType))
        title->setText(
            data::displayDigits(records().value(QStringLiteral("onvan_vam")).toString()));
    // Focus returns to the title box whether or not a type was chosen.
    title->setFocus();
}

void PlanScreen::showInstalments()
{
    // Refused when there is no current row or the row's ledger number is null.
    if (records().position() < 0 || records().value(QStringLiteral("sh_daftar_kol")).isNull()) {
        prompts().warn(this, QStringLiteral("رکوردی برای نمایش وجود ندارد"));
        return;
    }
    // The screen's current prompts are handed over at each opening, so the panel reports through
    // the same prompts as the screen.
    m_panel->setPrompts(prompts());
    attempt([this] { m_panel->showPlan(PlanLink::ofCurrent(records())); });
}

void PlanScreen::removeRow()
{
    removePlan(session().database(), records(), m_tables);
}

void PlanScreen::modeEntered(Mode mode)
{
    if (m_pickerButton)
        m_pickerButton->setEnabled(mode == Mode::Edit);
    // Leaving the edit state drops any pending instalment edit and makes the rows read only.
    if (mode != Mode::Edit)
        m_panel->lockRows();
    // Repaints now, because a mode change does not move the focus and so does not trigger the
    // focus connection.
    paintFocus(QApplication::focusWidget());
}

void PlanScreen::showEvent(QShowEvent *event)
{
    data::RecordScreen::showEvent(event);
    // The panel shows one plan's instalments; moving to another plan closes it.
    if (!event->spontaneous() && grid()->selectionModel())
        connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, m_panel,
                &PaidInstalmentsPanel::closePanel);
}

void PlanScreen::paintFocus(QWidget *focused)
{
    for (QWidget *box : std::as_const(m_focusColoured)) {
        QPalette palette = box->palette();
        // In the edit state only the focused box turns green; every other box, and every box
        // outside the edit state, is white.
        palette.setColor(QPalette::Active, QPalette::Base,
                         mode() == Mode::Edit && box == focused ? focusGreen : QColor(Qt::white));
        // Copies the active colour into the inactive group, so the colour stays the same when the
        // window loses activation.
        palette.setColor(QPalette::Inactive, QPalette::Base,
                         palette.color(QPalette::Active, QPalette::Base));
        box->setPalette(palette);
    }
}

void PlanScreen::print()
{
    // The heading is read for the person's year.
    reports::ReportPreview::show(
        planStatement(StatementHeading::read(session().database(), m_person.year), m_person,
                      records()),
        this);
}

} // namespace pension::payroll
