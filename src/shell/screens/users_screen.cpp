#include "shell/screens/users_screen.h"

#include "data/error.h"
#include "data/screens/flag_box.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/persian_keyboard.h"
#include "data/screens/record_screen.h"
#include "data/screens/record_table_model.h"
#include "data/screens/screen_prompts.h"
#include "data/screens/wait_dialog.h"
#include "data/screens/window_geometry.h"
#include "session/passwords.h"
#include "session/screens/management_password_prompt.h"
#include "session/user_row.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace pension::app {

namespace {

const QString userNameColumn = QStringLiteral("user name");
const QString passwordColumn = QStringLiteral("password");
constexpr int passwordSection = 1;

} // namespace

UsersScreen::UsersScreen(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_prompts(&data::ScreenPrompts::standard()),
      m_grid(new QTableView(this)), m_commands(new QHBoxLayout), m_waitDialog(new WaitDialog(this))
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    data::styleRecordGrid(*m_grid);
    data::allowCellEditing(*m_grid, true);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_grid, &QTableView::clicked, this,
            [this] { data::switchToPersianKeyboard(m_session.organisation().keyboardFlag); });

    // Only the rights the program enforces are offered. The stock-keeping flags of user_pas
    // (a_list_kalaha, v_anbar, ...) govern nothing here: they stay in the table, unshown.
    auto *flags = new QVBoxLayout;
    // Editing a row is governed by the insert right: the rights of user_pas have no edit right
    // of their own. Clearing every right, "read" included, suspends an account without deleting it.
    flags->addWidget(
        addFlagGroup(QStringLiteral("دسترسي ها"),
                     {{QStringLiteral("all"), QStringLiteral("همه دسترسي ها"), QString()},
                      {QStringLiteral("insert"), QStringLiteral("ثبت رکورد جديد"),
                       QStringLiteral("ويرايش رکوردها هم با همين دسترسي است")},
                      {QStringLiteral("delet"), QStringLiteral("حذف رکورد"), QString()},
                      {QStringLiteral("read"), QStringLiteral("مشاهده"),
                       QStringLiteral("بدون آن هيچ صفحه‌ای از اطلاعات بازنشستگان باز نمی‌شود و "
                                      "چيزی چاپ نمی‌شود")}}));
    flags->addStretch();

    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(flags);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(m_commands);

    addCommand(QStringLiteral("ذخيره F2"), QStringLiteral("ذخيره"), Qt::Key_F2,
               &UsersScreen::store);
    addCommand(QStringLiteral("حذف كاربر F7"), QStringLiteral("حذف كاربر"), Qt::Key_F7,
               &UsersScreen::deleteUser);
    addCommand(QStringLiteral("كاربر جديد F5"), QStringLiteral("كاربر جديد"), Qt::Key_F5,
               &UsersScreen::newUser);
    addCommand(QStringLiteral("رمز عبور مدیریت F9"), QStringLiteral("رمز عبور مدیریت"), Qt::Key_F9,
               &UsersScreen::setManagementPassword);
    addCommand(QStringLiteral("خروج Esc"), QStringLiteral("خروج"), Qt::Key_Escape,
               &UsersScreen::reject);
    data::installKeyHelp(*this, [this] { return data::keyHelpLines(m_grid->actions()); });
    data::rememberGeometry(*this, QSize(760, 480));
}

UsersScreen::~UsersScreen() = default;

void UsersScreen::addCommand(const QString &caption, const QString &menuCaption,
                             const QKeySequence &key, void (UsersScreen::*command)())
{
    auto *action = new QAction(menuCaption, this);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, command);
    addAction(action);
    m_grid->addAction(action);

    auto *button = new QPushButton(caption, this);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    m_commands->addWidget(button);
}

QWidget *UsersScreen::addFlagGroup(const QString &title, const QList<Flag> &flags)
{
    auto *group = new QGroupBox(title, this);
    auto *layout = new QVBoxLayout(group);
    for (const auto &[column, caption, note] : flags) {
        auto *box = new data::FlagBox(caption, group);
        layout->addWidget(box);
        if (!note.isEmpty()) {
            auto *label = new QLabel(note, group);
            label->setWordWrap(true);
            label->setObjectName(column + QStringLiteral("Note"));
            layout->addWidget(label);
        }
        m_flags.append({column, box});
        connect(box, &data::FlagBox::clicked, this,
                [this, column, box] { flagClicked(column, box); });
    }
    return group;
}

bool UsersScreen::passwordColumnShown() const
{
    return !m_grid->isColumnHidden(passwordSection);
}

data::FlagBox *UsersScreen::flagBox(const QString &column) const
{
    for (const auto &[flagColumn, box] : m_flags) {
        if (flagColumn == column)
            return box;
    }
    return nullptr;
}

bool UsersScreen::attempt(const std::function<void()> &work)
{
    return m_prompts->attempt(this, work);
}

void UsersScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // back from minimised: the table is still open
    if (!attempt([this] { openRecords(); }))
        QMetaObject::invokeMethod(this, &UsersScreen::reject, Qt::QueuedConnection);
}

void UsersScreen::openRecords()
{
    // The menu offers this screen to administrators only; it does not rely on that.
    if (!m_session.user().managesUsers())
        throw Error(usersRefused);
    auto records =
        std::make_unique<data::RecordSet>(m_session.database(), QStringLiteral("user_pas"));
    records->open();
    auto *model = new data::RecordTableModel(
        *records,
        {{userNameColumn, QStringLiteral("نام كاربر")},
         {passwordColumn, QStringLiteral("رمز عبور"), data::GridColumn::Display::Secret,
          [](const QVariant &typed) { return QVariant(hashPassword(typed.toString())); }}},
        this);
    model->setEditable(true);
    connect(model, &data::RecordTableModel::refused, this,
            [this](const QString &message) { m_prompts->fail(this, message); });
    data::replaceGridModel(*m_grid, model);
    m_model = model;
    m_records = std::move(records);

    connect(m_records.get(), &data::RecordSet::positionChanged, this, &UsersScreen::followPosition);
    connect(m_records.get(), &data::RecordSet::rowChanged, this, [this](int row) {
        if (row == m_records->position())
            loadFlags();
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &UsersScreen::rowEntered);

    m_grid->setColumnHidden(passwordSection, true);
    followPosition(m_records->position());
    m_grid->setFocus();
}

// Leaving a changed row stores it; when it cannot be stored the grid stays on it. Dropping a new
// row left empty resets the grid, so the cell entered is set again: a password typed next must
// go to the password cell of the row it was typed on, never to a name.
void UsersScreen::rowEntered(const QModelIndex &current)
{
    if (!current.isValid() || current.row() == m_records->position())
        return;
    const int column = current.column();
    if (attempt([this] { storePending(); })) {
        m_records->setPosition(current.row());
        m_grid->setCurrentIndex(m_model->index(m_records->position(), column));
    } else {
        QMetaObject::invokeMethod(
            this, [this] { followPosition(m_records->position()); }, Qt::QueuedConnection);
    }
}

void UsersScreen::followPosition(int row)
{
    if (row >= 0 && m_grid->currentIndex().row() != row)
        m_grid->setCurrentIndex(m_model->index(row, std::max(m_grid->currentIndex().column(), 0)));
    loadFlags();
}

void UsersScreen::loadFlags()
{
    const bool hasRow = isOpen() && m_records->position() >= 0;
    for (const auto &[column, box] : std::as_const(m_flags)) {
        box->setEnabled(hasRow);
        box->setValue(hasRow ? m_records->value(column) : QVariant());
    }
}

void UsersScreen::flagClicked(const QString &column, data::FlagBox *box)
{
    attempt([&] {
        if (m_records->state() == data::RecordSet::State::Browse)
            m_records->edit();
        m_records->setValue(column, box->value());
    });
}

// Text still in a cell's editor belongs to the row: taking the focus from the editor hands it
// to the grid before a command stores or leaves the row.
void UsersScreen::finishCellEdit()
{
    m_grid->setFocus();
}

// A new row left without a user name is dropped rather than stored empty.
void UsersScreen::storePending()
{
    finishCellEdit();
    if (m_records->state() == data::RecordSet::State::Browse)
        return;
    if (m_records->state() == data::RecordSet::State::Insert &&
        m_records->value(userNameColumn).toString().trimmed().isEmpty()) {
        m_records->cancel();
        return;
    }
    requireStorable();
    m_records->post();
}

// A user needs a name to sign in with and, when added, a password (a password typed empty over a
// stored one keeps it); the last one holding every right keeps it.
void UsersScreen::requireStorable() const
{
    if (m_records->value(userNameColumn).toString().trimmed().isEmpty())
        throw Error(QStringLiteral("نام كاربر را وارد كنيد"));
    if (m_records->state() == data::RecordSet::State::Insert &&
        m_records->value(passwordColumn).toString().isEmpty())
        throw Error(emptyPasswordRefused);
    if (m_records->state() == data::RecordSet::State::Edit &&
        !data::FlagBox::isTicked(m_records->value(QStringLiteral("all"))) &&
        isLastAdministrator(m_session.database(), m_records->id().toLongLong()))
        throw Error(lastAdministratorRefused);
}

void UsersScreen::store()
{
    if (!isOpen() || !attempt([this] { storePending(); }))
        return;
    m_waitDialog->start();
    attempt([this] { m_records->refresh(); });
}

void UsersScreen::deleteUser()
{
    if (!isOpen())
        return;
    if (m_records->position() < 0 ||
        !m_prompts->confirm(this, QStringLiteral("آيا كاربر مورد نظر حذف شود ؟")))
        return;
    // A new row not stored yet only disappears.
    const bool unstored = m_records->state() == data::RecordSet::State::Insert;
    if (m_records->state() != data::RecordSet::State::Browse)
        m_records->cancel();
    if (!unstored)
        attempt([this] {
            if (isLastAdministrator(m_session.database(), m_records->id().toLongLong()))
                throw Error(lastAdministratorRefused);
            m_records->remove();
        });
}

void UsersScreen::setManagementPassword()
{
    app::setManagementPassword(m_session, *m_prompts, this);
}

void UsersScreen::newUser()
{
    if (!isOpen())
        return;
    m_grid->setColumnHidden(passwordSection, false);
    if (!attempt([this] {
            storePending();
            m_records->refresh();
            m_records->append();
        }))
        return;
    data::switchToPersianKeyboard(m_session.organisation().keyboardFlag);
    const QModelIndex name = m_model->index(m_records->position(), 0);
    m_grid->setFocus();
    m_grid->setCurrentIndex(name);
    m_grid->edit(name);
}

void UsersScreen::reject()
{
    if (isOpen()) {
        if (!attempt([this] { applyExitRule(); }) &&
            m_records->state() != data::RecordSet::State::Browse)
            m_records->cancel();
        m_records->close();
    }
    QDialog::reject();
}

// A row holding every right gets the single rights written out and the row before it (or the
// first row) becomes current; the current row may then read, unless "read" was cleared on it.
void UsersScreen::applyExitRule()
{
    const auto setRight = [this](const char *right, const QString &value) {
        if (m_records->state() == data::RecordSet::State::Browse)
            m_records->edit();
        m_records->setValue(QString::fromLatin1(right), value);
    };
    if (m_records->position() < 0)
        return;
    if (data::FlagBox::isTicked(m_records->value(QStringLiteral("all")))) {
        for (const char *right : {"delet", "insert", "read"})
            setRight(right, QStringLiteral("true"));
        storePending();
        m_records->previous();
    }
    if (m_records->position() >= 0 && m_records->value(QStringLiteral("read")).toString().isEmpty())
        setRight("read", QStringLiteral("True"));
    storePending();
}

} // namespace pension::app
