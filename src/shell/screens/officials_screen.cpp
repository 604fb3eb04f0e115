/*
 * Shows and edits the single organisation record in the working year's "masolin" table: the
 * organisation name lines, the officials' name pairs, the year, codes, accounts, bank and logo.
 * Each showing opens a RecordSet on that year's table, moves to its last record and fills the line
 * edits listed in m_boxes, where each entry pairs a column with its edit and whether editing
 * normally unlocks it. Editing (F6) needs the user-management right and appends a record when the
 * table is empty. Storing (F8) writes the enabled boxes back, checks the year and posts, while Esc
 * cancels. The name lines and the programing box unlock only through Ctrl+Shift+F12 and a
 * confirmed password.
 */
#include "shell/screens/officials_screen.h"

#include "data/digits.h"
#include "data/error.h"
#include "data/persian_text.h"
#include "data/schema.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/screen_prompts.h"
#include "data/screens/wait_dialog.h"
#include "data/screens/window_geometry.h"
#include "session/sign_in.h"
#include "session/working_year.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pension::app {

namespace {

// Base name of the yearly table; the session and the schema turn it into the working year's table
// and its column definitions.
const QString organisationBase = QStringLiteral("masolin");
const QString logoColumn = QStringLiteral("image");

} // namespace

OfficialsScreen::OfficialsScreen(Session &session, const MaintenanceAccount &maintenance,
                                 data::ScreenPrompts &prompts, QWidget *parent)
    : QDialog(parent), m_session(session), m_maintenance(maintenance), m_prompts(prompts),
      m_wait(new WaitDialog(this))
{
    setWindowTitle(QStringLiteral("مشخصات مسئولين"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // The name lines open only after Ctrl+Shift+F12 and the administrator's password.
    form->addRow(QStringLiteral("نام دستگاه - سطر اول :"),
                 addBox(QStringLiteral("nam_dasgah1"), false));
    form->addRow(QStringLiteral("نام دستگاه - سطر دوم :"),
                 addBox(QStringLiteral("nam_dasgah2"), false));
    // Each official gets two boxes side by side in one form row, both editable once editing
    // starts.
    const auto pair = [this](const QString &first, const QString &second) {
        auto *row = new QHBoxLayout;
        row->addWidget(addBox(first, true));
        row->addWidget(addBox(second, true));
        return row;
    };
    form->addRow(QStringLiteral("مدير كل"),
                 pair(QStringLiteral("modirkol1"), QStringLiteral("modirkol2")));
    form->addRow(QStringLiteral("ذیحساب"),
                 pair(QStringLiteral("zihsab1"), QStringLiteral("zihsab2")));
    form->addRow(QStringLiteral("مسئول بازنشستگان :"),
                 pair(QStringLiteral("masol1"), QStringLiteral("masol2")));
    // "sal" is the working year that store validates before posting; the other singles are plain
    // text columns.
    const QList<std::pair<QString, QString>> singles{
        {QStringLiteral("سال مالي"), QStringLiteral("sal")},
        {QStringLiteral("کد دستگاه :"), QStringLiteral("cod_dastagh")},
        {QStringLiteral("حساب تملک :"), QStringLiteral("sh_hesab_tamalok")},
        {QStringLiteral("حساب هزینه ای :"), QStringLiteral("sh_hesab_hazinei")},
        {QStringLiteral("نام بانک :"), QStringLiteral("bank")},
        {QStringLiteral("شعبه :"), QStringLiteral("shobe")},
    };
    for (const auto &[caption, column] : singles)
        form->addRow(caption, addBox(column, true));

    // The logo row has no box in m_boxes: a picture reaches the image column only through
    // loadLogo, never through fillBoxes or store's box loop.
    auto *logoRow = new QHBoxLayout;
    m_logo = new QLabel(this);
    m_logo->setFixedSize(96, 96);
    m_logo->setFrameShape(QFrame::StyledPanel);
    m_logo->setScaledContents(true);
    auto *picture = new QToolButton(this);
    picture->setText(QStringLiteral("..."));
    connect(picture, &QToolButton::clicked, this, &OfficialsScreen::choosePicture);
    logoRow->addWidget(m_logo);
    logoRow->addWidget(picture);
    logoRow->addStretch(1);
    form->addRow(QStringLiteral("تصوير سازمان :"), logoRow);
    // Registered as not editable and hidden by every setEditing call, so it only appears after
    // unlockSettings.
    m_programing = addBox(QStringLiteral("programing"), false);
    form->addRow(m_programing);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    // setEditing shows exactly one of these two buttons; store is the default button, so Enter
    // posts while editing.
    m_edit = new QPushButton(QStringLiteral("ويرايش F6"), this);
    m_edit->setShortcut(Qt::Key_F6);
    connect(m_edit, &QPushButton::clicked, this, &OfficialsScreen::edit);
    m_store = new QPushButton(QStringLiteral("اصلاح F8"), this);
    m_store->setShortcut(Qt::Key_F8);
    m_store->setDefault(true);
    connect(m_store, &QPushButton::clicked, this, &OfficialsScreen::store);
    auto *cancel = new QPushButton(QStringLiteral("انصراف Esc"), this);
    cancel->setShortcut(Qt::Key_Escape);
    // Goes to the overridden reject, which cancels an unposted edit or insert before closing.
    connect(cancel, &QPushButton::clicked, this, &OfficialsScreen::reject);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_store);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // With ActionsContextMenu the settings action is offered on right-click as well as through its
    // shortcut.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *settings = new QAction(QStringLiteral("تنضيمات"), this);
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    connect(settings, &QAction::triggered, this, &OfficialsScreen::askSettingsPassword);
    addAction(settings);
    data::installKeyHelp(*this, [this] { return data::buttonKeyHelpLines(*this); });
    data::rememberGeometry(*this, sizeHint());
}

OfficialsScreen::~OfficialsScreen() = default;

// The column must be defined in the yearly organisation table, because its schema width is used
// without a check to cap the typed length.
QLineEdit *OfficialsScreen::addBox(const QString &column, bool editable)
{
    auto *edit = new QLineEdit(this);
    const data::Column *definition =
        data::Schema::instance().yearlyTable(organisationBase).column(column);
    edit->setMaxLength(definition->width);
    m_boxes.append({column, edit, editable});
    return edit;
}

// Linear search by column name; null when no box was registered for it.
QLineEdit *OfficialsScreen::box(const QString &column) const
{
    for (const Box &box : m_boxes) {
        if (box.column == column)
            return box.edit;
    }
    return nullptr;
}

// False as well when opening the table failed, since m_record is then empty.
bool OfficialsScreen::isEditing() const
{
    return m_record && (m_record->state() == data::RecordSet::State::Edit ||
                        m_record->state() == data::RecordSet::State::Insert);
}

// Reopens before the base class shows the dialog, so the boxes already hold the current year's
// values.
void OfficialsScreen::showEvent(QShowEvent *event)
{
    openRecord();
    QDialog::showEvent(event);
}

// Every showing reopens the table of the working year, so a year switched since is followed.
void OfficialsScreen::openRecord()
{
    // Starting from a locked state also hides the programing box and discards any unlock from a
    // previous showing.
    m_logo->clear();
    setEditing(false);
    // On failure m_record is reset, so edit and store do nothing and fillBoxes leaves every box
    // empty.
    try {
        m_record = std::make_unique<data::RecordSet>(m_session.database(),
                                                     m_session.yearlyTable(organisationBase));
        m_record->open();
        m_record->last();
    } catch (const Error &error) {
        m_record.reset();
        m_prompts.fail(this, error.message());
    }
    fillBoxes();
}

void OfficialsScreen::fillBoxes()
{
    // An empty table (position below zero) or a failed open gives empty boxes; stored digits are
    // shown through displayDigits.
    for (const Box &box : m_boxes)
        box.edit->setText(m_record && m_record->position() >= 0
                              ? data::displayDigits(m_record->value(box.column).toString())
                              : QString());
}

void OfficialsScreen::setEditing(bool editing)
{
    // Boxes registered as not editable stay disabled even while editing; only unlockSettings
    // enables them afterwards.
    for (const Box &box : m_boxes)
        box.edit->setEnabled(editing && box.editable);
    m_programing->hide();
    m_edit->setVisible(!editing);
    m_store->setVisible(editing);
}

void OfficialsScreen::edit()
{
    // The early return while editing makes the calls from loadLogo and unlockSettings harmless
    // when editing has already begun.
    if (!m_record || isEditing())
        return;
    // Payment orders and expense documents print these names and accounts.
    if (!m_session.user().managesUsers()) {
        m_prompts.fail(this, officialsRefused);
        return;
    }
    try {
        // An empty table gets a new record (Insert state); otherwise the last record, the one
        // shown, is edited.
        if (m_record->count() == 0)
            m_record->append();
        else
            m_record->edit();
    } catch (const Error &error) {
        m_prompts.fail(this, error.message());
        return;
    }
    setEditing(true);
    // The name lines before it stay locked: typing goes to the first box that takes it.
    std::ranges::find_if(m_boxes, &Box::editable)->edit->setFocus();
}

void OfficialsScreen::store()
{
    if (!isEditing())
        return;
    try {
        // Only enabled boxes are written, so locked name lines keep their stored values; digits go
        // back to Latin form.
        for (const Box &box : m_boxes) {
            if (box.edit->isEnabled())
                m_record->setValue(box.column, data::latinDigits(box.edit->text()));
        }
        // The next start forms every yearly table name from it.
        const QString year = m_record->value(QStringLiteral("sal")).toString();
        // A failing check throws, is reported, and returns before setEditing(false), so the record
        // stays in edit for correction.
        data::requireValidYear(year);
        requireCompleteYear(m_session.database(), year);
        m_record->post();
    } catch (const Error &error) {
        m_prompts.fail(this, error.message());
        return;
    }
    // The wait dialog starts only after a successful post.
    m_wait->start();
    setEditing(false);
}

void OfficialsScreen::reject()
{
    // Only an edit or insert in progress is cancelled; otherwise the record set is left as it is.
    if (isEditing())
        m_record->cancel();
    setEditing(false);
    QDialog::reject();
}

void OfficialsScreen::choosePicture()
{
    // The filter offers only .jpg files; loadLogo still checks the contents.
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("تصوير سازمان"), QString(),
                                     QStringLiteral("( .JPG ) تصوير با فرمت (*.jpg)"));
    if (!path.isEmpty())
        loadLogo(path);
}

// Reads the whole file and accepts it only if it decodes as JPG, then starts editing; a refused
// edit returns false with nothing changed. The raw file bytes, not a re-encoded picture, go into
// the image column and are saved only when store posts.
bool OfficialsScreen::loadLogo(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_prompts.fail(this, QStringLiteral("تصوير «") + path + QStringLiteral("» باز نشد: ") +
                                 file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    QPixmap picture;
    if (!picture.loadFromData(bytes, "JPG")) {
        m_prompts.fail(this,
                       QStringLiteral("«") + path + QStringLiteral("» تصوير با فرمت JPG نيست"));
        return false;
    }
    edit();
    if (!isEditing())
        return false;
    m_record->setValue(logoColumn, bytes);
    m_logo->setPixmap(picture);
    return true;
}

void OfficialsScreen::askSettingsPassword()
{
    bool ok = false;
    const QString password =
        QInputDialog::getText(this, QStringLiteral("تنضيمات"), QStringLiteral(": رمز عبور"),
                              QLineEdit::Password, QString(), &ok);
    // A dismissed dialog (ok false) says nothing; any false from unlockSettings is followed by
    // this message.
    if (ok && !unlockSettings(password))
        m_prompts.fail(this, QStringLiteral("رمز عبور اشتباه است"));
}

// Requires both the user-management right and SignIn's confirmation of the signed-in user's
// password; an Error is reported and gives false. On success it starts editing and enables the two
// name lines and the programing box, which the next setEditing(false) from store, reject or a
// reopen locks and hides again.
bool OfficialsScreen::unlockSettings(const QString &password)
{
    bool confirmed = false;
    try {
        confirmed =
            m_session.user().managesUsers() &&
            SignIn(m_session.database(), m_maintenance).confirmPassword(m_session.user(), password);
    } catch (const Error &error) {
        m_prompts.fail(this, error.message());
        return false;
    }
    if (!confirmed)
        return false;
    edit();
    if (!isEditing())
        return false;
    box(QStringLiteral("nam_dasgah1"))->setEnabled(true);
    box(QStringLiteral("nam_dasgah2"))->setEnabled(true);
    m_programing->setEnabled(true);
    m_programing->show();
    return true;
}

} // namespace pension::app
