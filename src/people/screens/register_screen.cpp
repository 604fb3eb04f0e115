/*
 * Base of the retiree and movazafin record screens: the constructor binds the working year's table
 * and adds navigation and the personnel report, and the field helpers build the pages of boxes.
 * After the first non-spontaneous show with records open, every move, reset or state change of the
 * record set repaints the panel by life status and makes the detail panel follow the stored
 * record. A store asks about a changed ledger number, leaves the detail row, saves through the
 * subclass's saveRecord, reloads and relocates the row by ID, and then calls recordStored.
 */
#include "people/screens/register_screen.h"

#include "data/error.h"
#include "data/persian_text.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/screen_prompts.h"
#include "lists/screens/city_picker.h"
#include "people/national_code.h"
#include "people/personnel_report.h"
#include "people/register_rules.h"
#include "people/register_tables.h"
#include "people/screens/detail_grid.h"
#include "reports/screens/report_preview.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

namespace pension::people {

namespace {

// Panel colour for every life status except kDeceased, which gets the register's own
// deceasedColour.
const QColor livingColour(0xCA, 0xE4, 0xFF);
const QString kDeceased = QStringLiteral("فوت");

} // namespace

bool isPlainEnter(const QEvent *event)
{
    // Any non-key event returns false, so callers just pass it on.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // Shift+Enter is excluded, so it is never counted as a plain Enter.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & Qt::ShiftModifier);
}

QString foundText(int count)
{
    return QStringLiteral("تعداد ركورد های یافت شده  :") + QString::number(count) +
           QStringLiteral(" رکورد");
}

// m_remove is the store's delete method for this register; removeRow calls it on the current ID.
RegisterScreen::RegisterScreen(app::Session &session, const RegisterKind &kind, QWidget *parent)
    : data::RecordScreen(session, parent), m_deceasedColour(kind.deceasedColour),
      m_remove(kind.remove)
{
    setWindowTitle(kind.title);
    setYearlyTable(kind.table);
    setStyleSheet(QStringLiteral("QLineEdit:focus, QComboBox:focus { background-color: #92F284; }"));
    setDefaultSort(QStringLiteral("ID"));
    enableTitleClickSort();
    // First and last have no shortcut key; previous and next are on F4 and F3.
    addCommand(QStringLiteral("اول"), {}, [this] { records().first(); });
    addCommand(QStringLiteral("F4 قبل"), Qt::Key_F4, [this] { records().previous(); });
    addCommand(QStringLiteral("F3 بعد"), Qt::Key_F3, [this] { records().next(); });
    addCommand(QStringLiteral("آخر"), {}, [this] { records().last(); });
    setReport([this] { print(); });
    // The side list is read by name and family, beside the pages of boxes.
    grid()->setMinimumWidth(26 * fontMetrics().averageCharWidth());
    setSearchCaptions(QStringLiteral("نمایش رکورد"), QStringLiteral("خروج"));
}

void RegisterScreen::addIdentityFields(const data::DateCheck &dates)
{
    using data::FieldKind;
    startFieldPage(QStringLiteral("مشخصات"));
    addField({QStringLiteral("sh_daftar_kol"), QStringLiteral("شماره دفتر کل : "),
              FieldKind::Number});
    addField({QStringLiteral("name"), QStringLiteral("نام : "), FieldKind::Text, nullptr, {}, true});
    addField({QStringLiteral("family"), QStringLiteral("نام خانوادگی : "), FieldKind::Text,
              nullptr, {}, true});
    addField({QStringLiteral("name_pedar"), QStringLiteral("نام پدر : "), FieldKind::Text, nullptr,
              {}, true});
    addField({QStringLiteral("sh_sh"), QStringLiteral("شماره شناسنامه : "), FieldKind::Number});
    addField({.column = QStringLiteral("cod_meli"),
              .caption = QStringLiteral("کد ملی :"),
              .typedCheck = nationalCodeWarning});
    addCityField({QStringLiteral("onvan_shahr"), QStringLiteral("محل صدور : ")},
                 lists::residenceCity);
    addField({QStringLiteral("t_tavalod"), QStringLiteral("تاریخ تولد : "), FieldKind::Date, &dates});
    addField({QStringLiteral("t_bazneshastegi"), QStringLiteral("تاریخ بازنشستگی : "),
              FieldKind::Date, &dates});
    // The boxes added after this line go into the page's second column.
    startFieldColumn();
}

void RegisterScreen::startPayPage()
{
    startFieldPage(QStringLiteral("حقوق و کسور"));
}

void RegisterScreen::addCityField(const data::Field &field, const lists::PickTarget &target)
{
    // The cast relies on addField giving a QLineEdit for this field. The box is read-only, so only
    // the picker fills it.
    auto *box = static_cast<QLineEdit *>(addField(field));
    box->setReadOnly(true);
    data::keepF1ForPicker(*box, [this, target] {
        // F1 does nothing in the browse or search state.
        if (mode() != Mode::Edit)
            return;
        // changeTyped writes the typed boxes into the pending row before the picker changes it, so
        // the clerk's other edits survive the reload.
        changeTyped([&] { lists::CityPicker(session(), this).chooseInto(records(), target); });
    });
}

QStringList RegisterScreen::workplaceChoices(bool offered) const
{
    if (!offered)
        return {};
    return {QStringLiteral("مسکن"), QStringLiteral("راه")};
}

void RegisterScreen::addPlanButtons()
{
    addCommand(QStringLiteral("F10 وام / کسر از حقوق"), Qt::Key_F10,
               [this] { openPlans(PlanKind::Loans, planHolder()); });
    addCommand(QStringLiteral("F11 سهام"), Qt::Key_F11,
               [this] { openPlans(PlanKind::Shares, planHolder()); });
}

void RegisterScreen::openPlans(PlanKind kind, const std::optional<PlanHolder> &holder)
{
    // The browse check comes first; an empty holder then means the stored record has no usable
    // ledger number.
    if (mode() != Mode::Browse) {
        prompts().warn(this, QStringLiteral("لطفا ابتدا رکورد را ثبت کنید"));
        return;
    }
    if (!holder) {
        prompts().warn(this, QStringLiteral("لطفآ شماره دفتر کل را وارد کنید"));
        return;
    }
    Q_EMIT plansRequested(kind, *holder);
}

void RegisterScreen::addDetailPanel(DetailGrid *panel)
{
    m_detailPanel = panel;
    // The panel's "جدید" reaches storeForDetails through this callback to get the stored owner
    // record.
    panel->setOwnerStore([this] { return storeForDetails(); });
    addSidePanel(panel);
}

// The search shows its boxes and the grid of what it found, nothing of the record.
void RegisterScreen::modeEntered(Mode mode)
{
    const bool searching = mode == Mode::Search;
    fieldsArea()->setVisible(!searching);
    if (m_detailPanel)
        m_detailPanel->setVisible(!searching);
}

RegisterStore RegisterScreen::store() const
{
    // A new store on each call, bound to the session's database and working year.
    return RegisterStore(session().database(), session().workingYear());
}

void RegisterScreen::changeTyped(const std::function<void()> &change)
{
    attempt([&] {
        writeBoxes();
        change();
    });
    // The boxes are reloaded after the attempt, so they show the row as it stands after the
    // change.
    loadBoxes();
}

void RegisterScreen::storeRow()
{
    // The order matters: a declined ledger change throws before anything is saved, and the detail
    // row is left before the record's own save.
    confirmLedgerChange();
    if (m_detailPanel)
        m_detailPanel->leaveRow();
    const Record saved = saveChecked();
    // Reloading by the saved ID shows the row as stored, including the ID a new record got.
    showStored(saved.value(QStringLiteral("ID")));
    recordStored(saved);
}

// A stray keystroke in the ledger box must not renumber a stored person unseen: the clerk
// confirms the change, naming both numbers.
void RegisterScreen::confirmLedgerChange()
{
    const QVariant id = records().id();
    // A new record has no ID and no stored ledger number to compare against.
    if (id.isNull())
        return;
    const QString ledger = QStringLiteral("sh_daftar_kol");
    // The stored ledger number is read from the database by ID, not from the record set's cached
    // row.
    const QList<Record> rows =
        readRows(session().database(), records().tableName(), {ledger}, QStringLiteral("ID"), id);
    // If the row is no longer stored, nothing is asked.
    if (rows.isEmpty())
        return;
    const QVariant stored = rows.first().value(ledger);
    const QVariant typed = records().value(ledger);
    // The values are compared as strings, so a number 12 and the text "12" count as unchanged.
    if (stored.toString() == typed.toString())
        return;
    // Declining throws an Error, which ends storeRow before saveChecked.
    if (!prompts().confirm(this, QStringLiteral("شماره دفتر کل از ") + stored.toString() +
                                     QStringLiteral(" به ") + typed.toString() +
                                     QStringLiteral(" تغییر کند ؟")))
        throw Error(QStringLiteral("شماره دفتر کل تغییر نکرد و رکورد ثبت نشد"));
}

void RegisterScreen::showStored(const QVariant &id)
{
    // The pending edit is cancelled before the refresh, then the cursor is moved to the stored ID.
    records().cancel();
    records().refresh();
    records().locateId(id.toLongLong());
}

Record RegisterScreen::saveChecked()
{
    Record saved;
    // saveRecord runs inside postThrough; its result is passed out through the captured variable.
    records().postThrough([&] { saved = saveRecord(); });
    return saved;
}

// "جدید" under the record: the typed record is stored first, so rows hang on its stored ledger
// number; the screen stays in its edit state on the stored record.
Record RegisterScreen::storeForDetails()
{
    // Unlike storeRow, it does not ask about a ledger change, does not leave a detail row and does
    // not call recordStored.
    writeBoxes();
    validateBeforeStore();
    const Record saved = saveChecked();
    showStored(saved.value(QStringLiteral("ID")));
    // The stored record goes back into edit, so the clerk keeps editing while the detail row hangs
    // on its ledger number.
    records().edit();
    loadBoxes();
    return saved;
}

// Rows under a record follow it once stored; a new record shows none.
void RegisterScreen::showDetails()
{
    if (!m_detailPanel)
        return;
    switch (records().state()) {
    case data::RecordSet::State::Insert:
        m_detailPanel->close();
        break;
    case data::RecordSet::State::Browse:
        attempt([this] {
            // An empty set (position below 0) makes the panel follow an empty record.
            m_detailPanel->follow(records().position() < 0 ? Record()
                                                            : currentRecord(records()));
        });
        break;
    default:
        break; // an edit keeps the rows of the stored record
    }
}

std::optional<PlanHolder> RegisterScreen::planHolder() const
{
    // A plan holder exists only for a stored row that is shown unedited in the browse mode.
    if (mode() != Mode::Browse || records().position() < 0 ||
        records().state() != data::RecordSet::State::Browse)
        return std::nullopt;
    const Record row = currentRecord(records());
    std::optional<qint64> ledger;
    try {
        // An Error from ledgerOf is treated like a missing ledger number, so no holder is
        // returned.
        ledger = ledgerOf(row);
    } catch (const Error &) {
    }
    if (!ledger)
        return std::nullopt;
    return PlanHolder{.ledger = *ledger,
                      .name = fullName(row),
                      .nationalCode = row.value(QStringLiteral("cod_meli")).toString()};
}

QColor RegisterScreen::panelColour() const
{
    // Before the first show sets m_panel, this is an invalid QColor.
    return m_panel ? m_panel->palette().color(QPalette::Window) : QColor();
}

QString RegisterScreen::countText(int count) const
{
    if (mode() == Mode::Search)
        return foundText(count);
    // Example: position 4 of 10 rows gives "رکورد : 5   از : 10"; with no rows the position shown
    // is 0.
    const int shown = count > 0 ? records().position() + 1 : 0;
    return QStringLiteral("رکورد : ") + QString::number(shown) + QStringLiteral("   از : ") +
           QString::number(count);
}

void RegisterScreen::removeRow()
{
    RegisterStore registers = store();
    (registers.*m_remove)(records().id());
    records().refresh();
}

void RegisterScreen::showEvent(QShowEvent *event)
{
    if (m_detailPanel)
        m_detailPanel->setPrompts(prompts());
    data::RecordScreen::showEvent(event);
    // Spontaneous shows from the window system, and shows while the records are closed, skip the
    // setup below.
    if (event->spontaneous() || !recordsOpen())
        return;
    // The panel painted by life status is the parent widget of the name box.
    m_panel = box(QStringLiteral("name"))->parentWidget();
    m_panel->setAutoFillBackground(true);
    const auto follow = [this] {
        paintPanel();
        showDetails();
    };
    connect(&records(), &data::RecordSet::positionChanged, this, follow);
    connect(&records(), &data::RecordSet::rowsReset, this, follow);
    connect(&records(), &data::RecordSet::stateChanged, this, [this](data::RecordSet::State state) {
        // Detail rows can be edited only while the record itself is being edited or inserted.
        if (m_detailPanel)
            m_detailPanel->setEditable(state == data::RecordSet::State::Edit ||
                                       state == data::RecordSet::State::Insert);
    });
    // The screen opens on the last record, and follow runs once so the panel and details match it
    // at once.
    records().last();
    follow();
}

void RegisterScreen::paintPanel()
{
    // sameText compares the life status with kDeceased; any other value, an empty one included,
    // gets livingColour.
    const bool deceased =
        data::sameText(records().value(QStringLiteral("vaziyat_hayati")).toString(), kDeceased);
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, deceased ? m_deceasedColour : livingColour);
    m_panel->setPalette(palette);
}

void RegisterScreen::print()
{
    // The report is built from the working year's organisation heading and the screen's record
    // set.
    reports::ReportPreview::show(
        personnelReport(reports::OrganisationHeading::read(session().database(),
                                                           session().workingYear()),
                        records()),
        this);
}

} // namespace pension::people
