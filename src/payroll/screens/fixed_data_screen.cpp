/*
 * Edits the single fixed-data record of the working year's Data_sabet table, shown across a stack
 * of three panels. It also runs the bulk updates that copy this data onto all the year's records.
 * The boxes of the main and health panels are bound by column name and gathered in m_boxes, so
 * filling, enabling, comparing and storing all walk that one list. The record set is reopened on
 * every showing, and the boxes stay disabled until New or Edit. Bulk runs go through a management
 * password, a confirmation, saving of any unsaved edits, and a FixedDataUpdates run under a
 * progress dialog whose result is reported with any refused saves.
 */
#include "payroll/screens/fixed_data_screen.h"

#include "data/digits.h"
#include "data/error.h"
#include "data/money.h"
#include "data/persian_text.h"
#include "data/schema.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/progress_run.h"
#include "data/screens/record_screen.h"
#include "data/screens/screen_prompts.h"
#include "data/screens/wait_dialog.h"
#include "data/screens/window_geometry.h"
#include "payroll/screens/month_year_boxes.h"
#include "session/screens/management_password_prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pension::payroll {

namespace {

// Passed to yearlyTable, which names the table of the session's working year.
const QString kFixedData = QStringLiteral("Data_sabet");
const QString kTitle = QStringLiteral("اطلاعات ثابت");
const QString kExit = QStringLiteral("خروج");

// Shown with thousands separators; the other values as they are.
bool isGrouped(const QString &column)
{
    return column == u"tabai_2" || column == u"tabai_3";
}

// Used for the count of updated records in report().
QString shownNumber(qint64 number)
{
    return data::displayDigits(QString::number(number));
}

} // namespace

FixedDataScreen::FixedDataScreen(app::Session &session, data::ScreenPrompts &prompts,
                                 QWidget *parent)
    : QDialog(parent), m_session(session), m_prompts(prompts), m_panels(new QStackedWidget(this)),
      m_wait(new app::WaitDialog(this))
{
    setWindowTitle(kTitle);
    auto *heading = new QLabel(kTitle, this);
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    heading->setFont(font);

    // The order of these calls fixes each panel's stack index, and showPanel and panel() convert
    // between index and Panel by plain casts, so it must match the Panel values.
    m_panels->addWidget(makeMainPanel());
    m_panels->addWidget(makeHealthPanel());
    m_panels->addWidget(makeDependantsPanel());

    auto *record = new QHBoxLayout;
    record->addWidget(addButton(this, QStringLiteral("ثبت"), Qt::Key_F2, &FixedDataScreen::store));
    record->addWidget(addButton(this, QStringLiteral("جدید"), Qt::Key_F5, &FixedDataScreen::newRecord));
    record->addWidget(addButton(this, QStringLiteral("ویرایش"), Qt::Key_F6, &FixedDataScreen::edit));
    record->addWidget(addButton(this, QStringLiteral("حذف"), Qt::Key_F7, &FixedDataScreen::deleteRecord));
    // Escape goes through reject(), which cancels an unposted insert or edit before closing.
    record->addWidget(addButton(this, kExit, Qt::Key_Escape, &FixedDataScreen::reject));
    auto *bulk = new QGridLayout;
    // F8 and F9 run their updates at once behind a password; F11 and F12 only open the
    // password-guarded arrears panels, whose own buttons start the runs.
    bulk->addWidget(addButton(this, QStringLiteral("اعمال بر روی کلیه رکوردها"), Qt::Key_F8,
                              &FixedDataScreen::applyToAll),
                    0, 0);
    bulk->addWidget(addButton(this, QStringLiteral("حذف معوقه عائله و اولاذ"), Qt::Key_F9,
                              &FixedDataScreen::clearAllowanceArrears),
                    0, 1);
    bulk->addWidget(addButton(this, QStringLiteral("معوقه بیمه سلامت"), Qt::Key_F11,
                              &FixedDataScreen::openHealthArrears),
                    1, 0);
    bulk->addWidget(
        addButton(this, QStringLiteral("معوقه تبعی"), Qt::Key_F12,
                  &FixedDataScreen::openDependantsArrears), 1,
        1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_panels, 1);
    layout->addLayout(record);
    layout->addLayout(bulk);
    // The help lines come from the buttons themselves, whose captions carry their keys as
    // addButton writes them.
    data::installKeyHelp(*this, [this] { return data::buttonKeyHelpLines(*this); });
    data::rememberGeometry(*this, QSize(545, 471));
}

FixedDataScreen::~FixedDataScreen() = default;

QWidget *FixedDataScreen::makeMainPanel()
{
    auto *panel = new QWidget(this);
    auto *form = new QFormLayout(panel);
    const QList<std::pair<QString, QString>> fields{
        {QStringLiteral("ضریب سالانه  : "), QStringLiteral("zarib_salane")},
        {QStringLiteral("امتیاز عیله مندی  : "), QStringLiteral("emtiyaz_aele")},
        {QStringLiteral("امتیاز حق اولاد ( برای هر فرد ) : "), QStringLiteral("emtiyaz_hagh_olad")},
        {QStringLiteral("مبلغ تبعی 2 : "), QStringLiteral("tabai_2")},
        {QStringLiteral("مبلغ تبعی 3 : "), QStringLiteral("tabai_3")},
        {QStringLiteral("بیمه تکمیلی : "), QStringLiteral("bime_takmili")},
        {QStringLiteral("بیمه عمر ( کارمند ) :"), QStringLiteral("bime_omr")},
        {QStringLiteral("بیمه عمر ( دستگاه ) :"), QStringLiteral("bime_omr_dastgah")},
    };
    // Each box's object name and m_boxes entry is the Data_sabet column it shows and stores.
    for (const auto &[caption, column] : fields)
        form->addRow(caption, addBox(column));
    return panel;
}

QWidget *FixedDataScreen::makeHealthPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    auto *form = new QFormLayout;
    // These two boxes join m_boxes too, so they are filled, enabled and stored with the main
    // panel's boxes even though they sit on another panel.
    form->addRow(QStringLiteral("تفاوت ضریب سالانه  : "),
                 addBox(QStringLiteral("tafavot_zarib_salane")));
    form->addRow(QStringLiteral("تعداد ماه محاسبه  : "), addBox(QStringLiteral("tedad_mah")));
    layout->addLayout(form);
    auto *earlier = new QGroupBox(QStringLiteral("محاسبه معوقه بیمه سلامت ( ماه قبل )"), panel);
    m_healthMonth = new app::MonthYearBoxes(m_session.database(), m_session.workingYear(),
                                            app::MonthYearBoxes::MonthTyping::PickOnly, earlier);
    (new QVBoxLayout(earlier))->addWidget(m_healthMonth);
    layout->addWidget(earlier);
    m_onlyZero =
        new QCheckBox(QStringLiteral("رکورد هایی که معوقه بیمه سلامت آنها صفر میباشد"), panel);
    layout->addWidget(m_onlyZero);
    layout->addStretch(1);
    layout->addWidget(makeArrearsButtons(&FixedDataScreen::retireeHealthArrears,
                                         &FixedDataScreen::movazafinHealthArrears));
    return panel;
}

QWidget *FixedDataScreen::makeDependantsPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    auto *form = new QFormLayout;
    // Not added to m_boxes: the month count is never stored, only parsed by dependantsUpdate on
    // each run, and is cleared on every showing.
    m_monthCount = new QLineEdit(panel);
    form->addRow(QStringLiteral("تعداد ماه محاسبه  : "), m_monthCount);
    layout->addLayout(form);
    auto *earlier = new QGroupBox(QStringLiteral("محاسبه معوقه تبعی ( ماه قبل )"), panel);
    m_dependantsMonth = new app::MonthYearBoxes(m_session.database(), m_session.workingYear(),
                                                app::MonthYearBoxes::MonthTyping::PickOnly,
                                                earlier);
    (new QVBoxLayout(earlier))->addWidget(m_dependantsMonth);
    layout->addWidget(earlier);
    layout->addStretch(1);
    layout->addWidget(makeArrearsButtons(&FixedDataScreen::retireeDependantsArrears,
                                         &FixedDataScreen::movazafinDependantsArrears));
    return panel;
}

// Both arrears panels use F3 and F4; Qt fires a button's shortcut only while the button is
// visible, so the keys reach the panel on show. Exit here returns to the main panel instead of
// closing.
QWidget *FixedDataScreen::makeArrearsButtons(void (FixedDataScreen::*retirees)(),
                                             void (FixedDataScreen::*movazafin)())
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->addWidget(addButton(row, QStringLiteral("اعمال  بازنشستگان"), Qt::Key_F3, retirees));
    layout->addWidget(addButton(row, QStringLiteral("اعمال موظفین"), Qt::Key_F4, movazafin));
    layout->addWidget(addButton(row, kExit, {}, &FixedDataScreen::showMain));
    return row;
}

QPushButton *FixedDataScreen::addButton(QWidget *parent, const QString &caption,
                                        const QKeySequence &key,
                                        void (FixedDataScreen::*action)())
{
    // The key is shown on the button, as the help lists it.
    auto *button = new QPushButton(
        key.isEmpty() ? caption : key.toString(QKeySequence::PortableText) + u' ' + caption,
        parent);
    button->setShortcut(key);
    // Keeps Enter in a box from pressing a button, which a QDialog would otherwise do through its
    // auto-default button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

QLineEdit *FixedDataScreen::addBox(const QString &column)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(column);
    m_boxes.append({column, edit});
    return edit;
}

// Linear search that returns null for an unknown column. newRecord and edit dereference it only
// for zarib_salane, which makeMainPanel always adds.
QLineEdit *FixedDataScreen::box(const QString &column) const
{
    for (const Box &box : m_boxes) {
        if (box.column == column)
            return box.edit;
    }
    return nullptr;
}

// Matches the full text, key prefix included as addButton builds it, and skips buttons hidden with
// their panel; it returns null when nothing matches.
QPushButton *FixedDataScreen::command(const QString &caption) const
{
    for (QPushButton *button : findChildren<QPushButton *>()) {
        if (button->text() == caption && button->isVisibleTo(this))
            return button;
    }
    return nullptr;
}

FixedDataScreen::Panel FixedDataScreen::panel() const
{
    return Panel(m_panels->currentIndex());
}

// Each showing starts clean: the arrears inputs are cleared and the main panel is shown before the
// record is read.
void FixedDataScreen::showEvent(QShowEvent *event)
{
    m_monthCount->clear();
    m_healthMonth->clearMonth();
    m_dependantsMonth->clearMonth();
    showPanel(Panel::Main);
    openRecord();
    QDialog::showEvent(event);
}

// Every showing reopens the table of the working year, so a year switched since is followed.
void FixedDataScreen::openRecord()
{
    // Editing is switched off first, so the boxes stay disabled even when opening fails; after a
    // failure m_record is null and fillBoxes blanks every box.
    setEditing(false);
    try {
        m_record = std::make_unique<data::RecordSet>(m_session.database(),
                                                     m_session.yearlyTable(kFixedData));
        m_record->open();
        m_record->first();
    } catch (const Error &error) {
        m_record.reset();
        m_prompts.fail(this, error.message());
    }
    fillBoxes();
}

QString FixedDataScreen::shown(const QString &column) const
{
    // A record being inserted shows blank boxes, like an empty table or no current row.
    if (!m_record || m_record->position() < 0 || m_record->state() == data::RecordSet::State::Insert)
        return {};
    const QVariant value = m_record->value(column);
    if (value.isNull())
        return {};
    // hasUnsavedEdits compares box text against this same output, so any box left untouched always
    // counts as unchanged.
    if (isGrouped(column))
        return data::displayDigits(data::formatMoney(data::amountOrZero(value)));
    return data::displayDigits(value.toString());
}

void FixedDataScreen::fillBoxes()
{
    for (const Box &box : m_boxes)
        box.edit->setText(shown(box.column));
}

// Disabled boxes are greyed; enabled ones are white.
void FixedDataScreen::setEditing(bool editing)
{
    // hasUnsavedEdits reads m_editing. Only the health month follows it; the dependants month
    // stays enabled.
    m_editing = editing;
    for (const Box &box : m_boxes)
        box.edit->setEnabled(editing);
    m_healthMonth->setEnabled(editing);
}

bool FixedDataScreen::hasUnsavedEdits() const
{
    if (!m_editing || !m_record)
        return false;
    // A record in insert state counts as unsaved even when every box is empty, so runUpdate posts
    // it before the run.
    if (m_record->state() == data::RecordSet::State::Insert)
        return true;
    for (const Box &box : m_boxes) {
        if (box.edit->text() != shown(box.column))
            return true;
    }
    return false;
}

// An empty box stores an empty value; anything else must be a whole number.
void FixedDataScreen::storeRecord()
{
    if (!m_record)
        return;
    QList<std::pair<QString, QVariant>> values;
    // Every box is converted before append or edit, so the record set changes state only once all
    // values are in hand.
    for (const Box &box : m_boxes) {
        const QString text = box.edit->text().trimmed();
        values.append({box.column, text.isEmpty() ? QVariant() : QVariant(data::requireMoney(text))});
    }
    // In Insert or Edit state the values go straight onto the pending row. In Browse state an
    // empty table gets a new row and otherwise the current row is edited. The boxes stay enabled
    // afterwards.
    if (m_record->state() == data::RecordSet::State::Browse) {
        if (m_record->count() == 0)
            m_record->append();
        else
            m_record->edit();
    }
    for (const auto &[column, value] : values)
        m_record->setValue(column, value);
    m_record->post();
    fillBoxes();
}

// Storing or adding the record needs the right to add rows, as on every record screen.
bool FixedDataScreen::mayChange(const QString &refusal)
{
    if (data::mayInsert(m_session.user()))
        return true;
    m_prompts.fail(this, refusal);
    return false;
}

void FixedDataScreen::store()
{
    if (!mayChange(data::insertRefused))
        return;
    // The wait dialog starts only when the store succeeded.
    if (m_prompts.attempt(this, [this] { storeRecord(); }))
        m_wait->start();
}

// The year keeps one record, the one every register reads: a second would be ignored by all.
void FixedDataScreen::newRecord()
{
    if (!mayChange(data::insertRefused))
        return;
    // Does nothing without an open record or while a new one is already pending.
    if (!m_record || m_record->state() == data::RecordSet::State::Insert)
        return;
    const bool appended = m_prompts.attempt(this, [this] {
        // A pending edit is dropped before the refresh, which rereads the table.
        if (m_record->state() == data::RecordSet::State::Edit)
            m_record->cancel();
        m_record->refresh(); // another workstation may have stored it meanwhile
        if (m_record->count() > 0)
            throw Error(QStringLiteral("اطلاعات ثابت سال ") +
                        data::displayDigits(m_session.workingYear()) +
                        QStringLiteral(" قبلا ثبت شده است؛ برای تغییر آن «ویرایش» را بزنید"));
        m_record->append();
    });
    if (!appended)
        return;
    fillBoxes();
    setEditing(true);
    m_wait->start();
    box(QStringLiteral("zarib_salane"))->setFocus();
}

void FixedDataScreen::edit()
{
    if (!mayChange(data::editRefused))
        return;
    // Only enables the boxes; the record set enters edit state when storeRecord posts.
    setEditing(true);
    box(QStringLiteral("zarib_salane"))->setFocus();
}

void FixedDataScreen::deleteRecord()
{
    if (!data::checkDeleteRight(m_session.user(), m_prompts, this))
        return;
    // The delete right is checked before the current row and the confirmation.
    if (!m_record || m_record->position() < 0 ||
        !m_prompts.confirm(this, QStringLiteral("آيا رکورد فعلي حذف شود ؟")))
        return;
    m_prompts.attempt(this, [this] {
        // A pending insert or edit is cancelled first so remove acts on a stored row; the position
        // is checked again because the cancel can leave no current row.
        if (m_record->state() != data::RecordSet::State::Browse)
            m_record->cancel();
        if (m_record->position() >= 0)
            m_record->remove();
    });
    // Shows whichever row the record set moved to, or blank boxes.
    fillBoxes();
}

void FixedDataScreen::reject()
{
    // A closed set has nothing to cancel and a browsing one nothing pending; any other state is
    // cancelled so closing never keeps an unposted change.
    if (m_record && m_record->state() != data::RecordSet::State::Browse &&
        m_record->state() != data::RecordSet::State::Closed)
        m_record->cancel();
    QDialog::reject();
}

void FixedDataScreen::showPanel(Panel panel)
{
    m_panels->setCurrentIndex(int(panel));
}

void FixedDataScreen::showMain()
{
    showPanel(Panel::Main);
}

void FixedDataScreen::openGuardedPanel(Panel panel)
{
    // The password is asked on every opening; a refusal leaves the current panel shown.
    if (app::confirmManagementPassword(m_session, m_prompts, this))
        showPanel(panel);
}

void FixedDataScreen::openHealthArrears()
{
    openGuardedPanel(Panel::HealthArrears);
}

void FixedDataScreen::openDependantsArrears()
{
    openGuardedPanel(Panel::DependantsArrears);
}

void FixedDataScreen::applyToAll()
{
    // Each update returns the message shown on success.
    guardedUpdate(QStringLiteral("اعمال بر روی کلیه رکوردها"),
                  [](FixedDataUpdates &updates) { return updates.applyToAll(); });
}

void FixedDataScreen::clearAllowanceArrears()
{
    guardedUpdate(QStringLiteral("حذف معوقه عائله و اولاذ"),
                  [](FixedDataUpdates &updates) { return updates.clearAllowanceArrears(); });
}

void FixedDataScreen::retireeHealthArrears()
{
    // The checkbox is read at click time and captured by value for the run.
    const bool onlyZero = m_onlyZero->isChecked();
    arrearsUpdate(QStringLiteral("معوقه بیمه سلامت بازنشستگان"), *m_healthMonth,
                  [onlyZero](FixedDataUpdates &updates, const EarlierList &earlier) {
                      return updates.retireeHealthArrears(earlier, onlyZero);
                  });
}

void FixedDataScreen::movazafinHealthArrears()
{
    arrearsUpdate(QStringLiteral("معوقه بیمه سلامت موظفین"), *m_healthMonth,
                  [](FixedDataUpdates &updates, const EarlierList &earlier) {
                      return updates.movazafinHealthArrears(earlier);
                  });
}

void FixedDataScreen::retireeDependantsArrears()
{
    dependantsUpdate(QStringLiteral("معوقه تبعی بازنشستگان"),
                     &FixedDataUpdates::retireeDependantsArrears);
}

void FixedDataScreen::movazafinDependantsArrears()
{
    dependantsUpdate(QStringLiteral("معوقه تبعی موظفین"),
                     &FixedDataUpdates::movazafinDependantsArrears);
}

void FixedDataScreen::dependantsUpdate(const QString &caption, DependantsUpdate update)
{
    qint64 months = 0;
    // A bad month count stops the run before the earlier month is checked.
    if (!m_prompts.attempt(this, [&] { months = parseMonthCount(m_monthCount->text()); }))
        return;
    arrearsUpdate(caption, *m_dependantsMonth,
                  [months, update](FixedDataUpdates &updates, const EarlierList &earlier) {
                      return (updates.*update)(earlier, months);
                  });
}

void FixedDataScreen::guardedUpdate(const QString &caption, const Update &update)
{
    // Only F8 and F9 come through here; the arrears runs were already guarded when their panel
    // opened.
    if (app::confirmManagementPassword(m_session, m_prompts, this))
        runUpdate(caption, update);
}

void FixedDataScreen::arrearsUpdate(
    const QString &caption, const app::MonthYearBoxes &month,
    const std::function<QString(FixedDataUpdates &, const EarlierList &)> &update)
{
    std::optional<EarlierList> earlier;
    if (!m_prompts.attempt(this, [&] {
            // requireSelection runs inside attempt so an unchosen month is reported instead of
            // used. EarlierList::of takes the month as text, so month 7 becomes "7".
            const app::MonthYear chosen = month.requireSelection();
            earlier = EarlierList::of(QString::number(chosen.month), chosen.year);
        }))
        return;
    if (!earlierListAccepted(*earlier))
        return;
    // The lambda holds `earlier` by reference, which is safe because runUpdate calls it before
    // returning.
    runUpdate(caption, [&](FixedDataUpdates &updates) { return update(updates, *earlier); });
}

// Against a month without a salary list every arrear is the whole amount times the months: the
// default month often has none, so the user is asked before going on.
bool FixedDataScreen::earlierListAccepted(const EarlierList &earlier)
{
    bool exists = false;
    // A failed existence check stops without asking.
    if (!m_prompts.attempt(this, [&] { exists = earlier.exists(m_session.database()); }))
        return false;
    return exists ||
           m_prompts.confirm(this, QStringLiteral("برای ماه ") + data::displayDigits(earlier.month) +
                                       QStringLiteral(" سال ") + data::displayDigits(earlier.year) +
                                       QStringLiteral(" لیست حقوقی ثبت نشده است؛ معوقه هر نفر "
                                                      "کل مبلغ فعلی ضرب در تعداد ماه ها خواهد "
                                                      "شد. ادامه می دهید ؟"));
}

void FixedDataScreen::runUpdate(const QString &caption, const Update &update)
{
    // Declining here leaves both the record and the boxes untouched.
    if (!m_prompts.confirm(
            this, QStringLiteral("آيا از اعمال اطلاعات بر روی کل رکوردها اطمینان دارید ؟")))
        return;
    m_prompts.attempt(this, [&] {
        // The update reads the record from the database: what the boxes show must be there.
        if (hasUnsavedEdits())
            storeRecord();
        // FixedDataUpdates needs the progress callback, which exists only inside runWithProgress,
        // so it is built there. If the run throws, attempt shows the error and report is skipped.
        std::optional<FixedDataUpdates> updates;
        QString done;
        app::runWithProgress(this, caption, [&](const app::ProgressCallback &progress) {
            updates.emplace(m_session.database(), m_session.workingYear(), progress);
            done = update(*updates);
        });
        // Called after the progress dialog has closed.
        report(done, *updates);
    });
}

// A run some of whose saves were refused is not reported as a success.
void FixedDataScreen::report(const QString &done, const FixedDataUpdates &updates)
{
    const QStringList refused = updates.refusals().lines();
    // Example: 120 records with 3 refused gives a count of 117, followed by the three refusal
    // lines in a warning instead of the done message.
    const QString updated = QStringLiteral("تعداد رکوردهای به روز شده : ") +
                            shownNumber(updates.records() - updates.refusals().records);
    if (refused.isEmpty())
        m_prompts.inform(this, done + u'\n' + updated);
    else
        m_prompts.warn(this, data::displayDigits((QStringList{updated} + refused).join(u'\n')));
}

} // namespace pension::payroll
