/*
 * Builds and runs the main window. It holds a header with the organisation name, logo and year; a
 * command column of collapsible groups; a picture area with a hidden year panel; a toolbox; and a
 * five-panel status bar. Every command button is registered in m_commands through
 * makeCommandButton, which feeds both the key help and the lookup by caption. The constructor only
 * builds widgets; showMenu shows the window and reads the organisation, background and user
 * details. The background folder is resolved lazily, and choices that cannot be stored are kept
 * per user for the run. Exiting goes through endProgram, which signals the owner instead of
 * closing the window.
 */
#include "shell/screens/main_menu.h"

#include "data/digits.h"
#include "data/error.h"
#include "data/persian_text.h"
#include "data/record_set.h"
#include "data/schema.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/record_screen.h"
#include "data/screens/screen_prompts.h"
#include "data/screens/wait_dialog.h"
#include "data/screens/window_geometry.h"
#include "documents/screens/deductions_screen.h"
#include "documents/screens/expense_document_screen.h"
#include "insurance/screens/insurance_list_screen.h"
#include "lists/screens/banks_screen.h"
#include "lists/screens/cities_screen.h"
#include "lists/screens/fund_types_screen.h"
#include "payroll/screens/fixed_data_screen.h"
#include "payroll/screens/plan_screens.h"
#include "payroll/screens/salary_list_screen.h"
#include "people/screens/movazafin_screen.h"
#include "people/screens/retirees_screen.h"
#include "session/screens/change_password_dialog.h"
#include "session/sign_in.h"
#include "session/user_row.h"
#include "session/working_year.h"
#include "shell/background_gallery.h"
#include "shell/display_date.h"
#include "shell/screens/about_dialog.h"
#include "shell/screens/background_chooser.h"
#include "shell/screens/background_view.h"
#include "shell/screens/backup_dialog.h"
#include "shell/screens/history_screen.h"
#include "shell/screens/officials_screen.h"
#include "shell/screens/users_screen.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace pension::app {

namespace {

// The clock panel is refreshed four times a second, so the seconds shown lag by at most a quarter
// second.
constexpr int clockMs = 250;

// Style sheet alignment is mirrored in a right-to-left layout: "left" puts the text at the right.
const QString commandStyle = QStringLiteral(
    "QPushButton { background: #CADFF7; border: 1px solid #9DB7D8; padding: 5px 8px; "
    "text-align: left; } QPushButton:hover { background: #FFFF8C; } "
    "QPushButton:disabled { color: #7F8A99; }");
// The :checked rule darkens the header of the open group, since expandGroup checks only that
// header.
const QString headerStyle = QStringLiteral(
    "QToolButton { background: #2F5D95; color: white; font-weight: bold; border: none; "
    "padding: 7px; } QToolButton:checked { background: #1F3C6B; }");

QLabel *boldLabel(const QString &text, int growBy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    // growBy is added to the label's inherited point size.
    font.setPointSize(font.pointSize() + growBy);
    label->setFont(font);
    return label;
}

QString yearCaption(const QString &year)
{
    return QStringLiteral("سال ") + data::displayDigits(year);
}

template <typename Screen>
void openListScreen(Session &session, data::ScreenPrompts &prompts, QWidget *parent)
{
    // Each screen takes the session and parent, then its prompts through setPrompts. exec blocks
    // until the screen closes, and the screen is destroyed on return.
    Screen screen(session, parent);
    screen.setPrompts(prompts);
    screen.exec();
}

// The registers, with their loans and shares commands connected to the plan screens.
template <typename Register>
void openRegister(Session &session, data::ScreenPrompts &prompts, QWidget *parent)
{
    Register screen(session, parent);
    screen.setPrompts(prompts);
    // The plan screens are connected before exec, so the register's commands work from its first
    // showing.
    payroll::connectPlanScreens(screen, session, prompts);
    screen.exec();
}

} // namespace

MainMenu::MainMenu(Session &session, const DeploymentSettings &settings,
                   const QString &galleryFolder, data::ScreenPrompts &prompts, QWidget *parent)
    : QWidget(parent, Qt::Window), m_session(session), m_settings(settings),
      m_galleryFolder(galleryFolder), m_prompts(prompts), m_wait(new WaitDialog(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window is laid out top to bottom: header, then the middle row, then the status bar.
    layout->addWidget(makeHeader());

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(makeCommandColumn()); // right, the layout being right to left
    m_background = new BackgroundView(this);
    auto *pictureLayout = new QVBoxLayout(m_background);
    pictureLayout->addStretch(1);
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    // The year panel is centred over the picture and stays hidden until openYearPanel shows it.
    centre->addWidget(makeYearPanel(m_background));
    centre->addStretch(1);
    pictureLayout->addLayout(centre);
    pictureLayout->addStretch(1);
    auto *pictureButtons = new QHBoxLayout;
    const auto pictureButton = [this](QStyle::StandardPixmap icon, const QString &tip) {
        auto *button = new QToolButton(m_background);
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(tip);
        button->setAutoRaise(true);
        return button;
    };
    // The arrows suit a right-to-left reading: previous points right and next points left.
    QToolButton *previous = pictureButton(QStyle::SP_ArrowRight, QStringLiteral("تصوير قبلي"));
    QToolButton *next = pictureButton(QStyle::SP_ArrowLeft, QStringLiteral("تصوير بعدي"));
    connect(previous, &QToolButton::clicked, this, &MainMenu::previousPicture);
    connect(next, &QToolButton::clicked, this, &MainMenu::nextPicture);
    pictureButtons->addWidget(previous); // lower right, the layout being right to left
    pictureButtons->addWidget(next);
    pictureButtons->addStretch(1);
    pictureLayout->addLayout(pictureButtons);
    middle->addWidget(m_background, 1);
    middle->addWidget(makeToolbox()); // left
    layout->addLayout(middle, 1);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    // The five panels hold the key help hint (0), unit (1), clock (2), working date (3) and user
    // name (4). Panels 2 and 3 keep their own width while the others share the remaining space.
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(m_statusBar);
        panel->setFrameShape(QFrame::StyledPanel);
        m_statusPanels << panel;
        m_statusBar->addWidget(panel, i == 2 || i == 3 ? 0 : 1);
    }
    m_statusPanels.at(0)->setText(QStringLiteral("F1  : راهنما"));
    layout->addWidget(m_statusBar);

    // The timer runs only from showMenu until newUser or endProgram stops it.
    m_clock.setInterval(clockMs);
    connect(&m_clock, &QTimer::timeout, this, &MainMenu::showClock);
    // As a shortcut on the window, Esc reaches escape from any child widget.
    auto *escape = new QShortcut(Qt::Key_Escape, this);
    connect(escape, &QShortcut::activated, this, &MainMenu::escape);
    // The lambda reads the menu's state each time the help is built.
    data::installKeyHelp(*this, [this] { return keyHelp(); });
    // The remembered geometry defaults to the primary screen's available size. Without a primary
    // screen, nothing is registered.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        data::rememberGeometry(*this, screen->availableSize());
}

MainMenu::~MainMenu() = default;

QWidget *MainMenu::makeHeader()
{
    auto *header = new QWidget(this);
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *top = new QFrame(header);
    top->setStyleSheet(QStringLiteral("background: #1F3C6B; color: white;"));
    auto *topLayout = new QHBoxLayout(top);
    // The organisation name is filled in later by readOrganisationCopy.
    m_organisationName = boldLabel({}, 4, top);
    m_organisationName->setAlignment(Qt::AlignCenter);
    auto *minimise = new QToolButton(top);
    minimise->setText(QStringLiteral("—"));
    minimise->setToolTip(QStringLiteral("كوچک كردن"));
    connect(minimise, &QToolButton::clicked, this, &QWidget::showMinimized);
    auto *exit = new QToolButton(top);
    exit->setText(QStringLiteral("✕"));
    exit->setToolTip(QStringLiteral("خروج از برنامه"));
    connect(exit, &QToolButton::clicked, this, &MainMenu::exitProgram);
    // A space two button widths wide balances the minimise and exit buttons, so the name stays
    // centred.
    topLayout->addSpacing(minimise->sizeHint().width() * 2);
    topLayout->addWidget(m_organisationName, 1);
    topLayout->addWidget(minimise);
    topLayout->addWidget(exit); // leftmost, the layout being right to left
    layout->addWidget(top);

    auto *second = new QFrame(header);
    second->setStyleSheet(QStringLiteral("background: #CADFF7;"));
    auto *secondLayout = new QHBoxLayout(second);
    m_logo = new QLabel(second);
    m_logo->setFixedSize(64, 64);
    m_logo->setScaledContents(true);
    secondLayout->addWidget(m_logo);
    secondLayout->addStretch(1);
    secondLayout->addWidget(boldLabel(QStringLiteral("نرم افزار بازنشستگان"), 6, second));
    m_yearLabel = boldLabel({}, 2, second);
    secondLayout->addSpacing(5);
    secondLayout->addWidget(m_yearLabel);
    secondLayout->addStretch(1);
    // A space as wide as the logo balances it, so the title and year stay centred.
    secondLayout->addSpacing(m_logo->width());
    layout->addWidget(second);
    return header;
}

QWidget *MainMenu::makeCommandColumn()
{
    auto *area = new QScrollArea(this);
    // Both scroll bars are hidden; widgetResizable makes the column follow the area's size.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setFixedWidth(230);
    auto *column = new QWidget(area);
    auto *layout = new QVBoxLayout(column);
    layout->setSpacing(2);
    // Each entry pairs a caption with a member to call when clicked.
    addGroup(layout, QStringLiteral("ورود اطلاعات"),
             {{QStringLiteral("لیست شهرستانها"), &MainMenu::openCities},
              {QStringLiteral("لیست بانک ها"), &MainMenu::openBanks},
              {QStringLiteral("انوع صندوق"), &MainMenu::openFundTypes},
              {QStringLiteral("مشخصات بازنشستگان"), &MainMenu::openRetirees},
              {QStringLiteral("مشخصات موظفین"), &MainMenu::openMovazafin}});
    addGroup(layout, QStringLiteral("عملیات ماهانه"),
             {{QStringLiteral("لیست حقوق"), &MainMenu::openSalaryList},
              {QStringLiteral("لیست بیمه"), &MainMenu::openInsuranceList},
              {QStringLiteral("نماینده کسورات"), &MainMenu::openDeductions},
              {QStringLiteral("سند هزینه"), &MainMenu::openExpenseDocuments}});
    addGroup(layout, QStringLiteral("امکانات"),
             {{QStringLiteral("مشخصات مسئولين"), &MainMenu::openOfficials},
              {QStringLiteral("اطلاعات ثابت"), &MainMenu::openFixedData},
              {QStringLiteral("معرفي كاربران"), &MainMenu::openUsers},
              {QStringLiteral("تصوير پس زمينه"), &MainMenu::openBackgroundChooser},
              {QStringLiteral("پشتیبان گیری"), &MainMenu::openBackup},
              {QStringLiteral("تاریخچه تغییرات"), &MainMenu::openHistory}});
    addGroup(layout, QStringLiteral("خروج از برنامه"),
             {{QStringLiteral("درباره برنامه"), &MainMenu::showAbout},
              {QStringLiteral("كاربر جديد"), &MainMenu::newUser},
              {QStringLiteral("خاموشي موقت"), &MainMenu::standby},
              {QStringLiteral("خروج كامل از برنامه"), &MainMenu::exitProgram}});
    layout->addStretch(1);
    area->setWidget(column);
    return area;
}

void MainMenu::addGroup(QVBoxLayout *column, const QString &title,
                        const QList<CommandEntry> &commands)
{
    // The header and body are parented to the column widget. The body starts hidden, so every
    // group begins collapsed.
    auto *header = new QToolButton(column->parentWidget());
    header->setText(title);
    header->setCheckable(true);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setArrowType(Qt::LeftArrow);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setStyleSheet(headerStyle);
    auto *body = new QWidget(column->parentWidget());
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(6, 2, 6, 6);
    for (const CommandEntry &entry : commands)
        bodyLayout->addWidget(makeCommandButton(entry, body));
    body->hide();
    // The header is captured so expandGroup can find its index.
    connect(header, &QToolButton::clicked, this, [this, header] { expandGroup(header); });
    column->addWidget(header);
    column->addWidget(body);
    // The two lists are always appended together, so one index pairs a header with its body.
    m_groupHeaders << header;
    m_groupBodies << body;
}

QPushButton *MainMenu::makeCommandButton(const CommandEntry &entry, QWidget *parent)
{
    auto *button = new QPushButton(entry.caption, parent);
    button->setStyleSheet(commandStyle);
    // A null action yields a disabled button, which keyHelp then skips; the button is still
    // registered, so command() can find it.
    if (entry.action)
        connect(button, &QPushButton::clicked, this, entry.action);
    else
        button->setEnabled(false);
    m_commands << button;
    return button;
}

void MainMenu::expandGroup(QToolButton *header)
{
    for (qsizetype i = 0; i < m_groupHeaders.size(); ++i) {
        // Clicking a header opens its body only if it was closed, and closes all the others. With
        // group 1 open, clicking header 1 closes everything, while clicking header 2 opens only
        // group 2.
        const bool expand = m_groupHeaders.at(i) == header && !m_groupBodies.at(i)->isVisible();
        m_groupHeaders.at(i)->setChecked(expand);
        m_groupHeaders.at(i)->setArrowType(expand ? Qt::DownArrow : Qt::LeftArrow);
        m_groupBodies.at(i)->setVisible(expand);
    }
}

QWidget *MainMenu::makeToolbox()
{
    auto *box = new QFrame(this);
    box->setFixedWidth(170);
    box->setStyleSheet(QStringLiteral("QFrame { background: #E9F0FA; }"));
    auto *layout = new QVBoxLayout(box);
    auto *title = boldLabel(QStringLiteral("جعبه ابزار"), 1, box);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    // The search entry has no action, so it is shown disabled. The other entries call the same
    // members as column commands.
    const QList<CommandEntry> commands{
        {QStringLiteral("جستجو"), nullptr},
        {QStringLiteral("معرفي كاربران"), &MainMenu::openUsers},
        {QStringLiteral("تغيير سال"), &MainMenu::openYearPanel},
        {QStringLiteral("تصوير زمينه"), &MainMenu::openBackgroundChooser},
        {QStringLiteral("خروج از برنامه"), &MainMenu::exitProgram},
    };
    for (const CommandEntry &entry : commands)
        layout->addWidget(makeCommandButton(entry, box));
    layout->addStretch(1);
    return box;
}

QWidget *MainMenu::makeYearPanel(QWidget *parent)
{
    // As a child of the background view, the panel is drawn over the picture.
    m_yearPanel = new QFrame(parent);
    m_yearPanel->setFrameShape(QFrame::Panel);
    m_yearPanel->setFrameShadow(QFrame::Raised);
    m_yearPanel->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(m_yearPanel);
    layout->addWidget(boldLabel(QStringLiteral("سال را انتخاب كنيد ؟"), 1, m_yearPanel));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("سال"), m_yearPanel));
    m_yearBox = new QComboBox(m_yearPanel);
    // The box is editable without inserting: a typed year is read from currentText by confirmYear
    // and is not added to the list.
    m_yearBox->setEditable(true);
    m_yearBox->setInsertPolicy(QComboBox::NoInsert);
    row->addWidget(m_yearBox, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    auto *confirm = new QPushButton(QStringLiteral("تائيد"), m_yearPanel);
    connect(confirm, &QPushButton::clicked, this,
            [this] { confirmYear(m_yearBox->currentText()); });
    auto *close = new QPushButton(QStringLiteral("خروج "), m_yearPanel);
    connect(close, &QPushButton::clicked, this, &MainMenu::closeYearPanel);
    buttons->addWidget(confirm);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    m_yearPanel->hide();
    return m_yearPanel;
}

// Returns the first button with that caption. The column is built before the toolbox, so for a
// caption both share, the column's button is returned.
QPushButton *MainMenu::command(const QString &caption) const
{
    for (QPushButton *button : m_commands) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

void MainMenu::showMenu()
{
    // Resolves the background folder now, so any error it raises is shown at the start rather than
    // at the first picture action.
    backgroundPrefix();
    for (QToolButton *header : m_groupHeaders) {
        if (header->isChecked())
            expandGroup(header);
    }
    // The year panel is hidden again on every showing.
    m_yearPanel->hide();
    // The whole desktop the first time, even where no window manager maximises it; afterwards the
    // remembered size and place take over as it is shown.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    // The background, organisation details, clock and status bar are refreshed on each showing, so
    // a new user sees their own.
    showUserBackground();
    readOrganisationCopy();
    m_clock.start();
    // Called once directly so the clock panel is filled before the first timer tick.
    showClock();
    fillStatusBar();
}

void MainMenu::readOrganisationCopy()
{
    try {
        // Reads the first row of the current year's masolin table.
        data::RecordSet organisation(m_session.database(),
                                     m_session.yearlyTable(QStringLiteral("masolin")));
        organisation.open();
        organisation.first();
        const QByteArray logo = organisation.value(QStringLiteral("image")).toByteArray();
        const bool noLogo =
            logo.isEmpty() && organisation.value(QStringLiteral("im")).toByteArray().isEmpty();
        QPixmap picture;
        // The logo is shown only when image decodes as JPG; otherwise the label is hidden and
        // given an empty pixmap.
        m_logo->setVisible(!noLogo && picture.loadFromData(logo, "JPG"));
        m_logo->setPixmap(picture);
        // A header name from the deployment profile takes precedence over nam_dasgah1.
        const QString header = m_settings.profile ? m_settings.profile->headerName : QString();
        m_organisationName->setText(data::displayDigits(
            header.isEmpty() ? organisation.value(QStringLiteral("nam_dasgah1")).toString()
                             : header));
        const QString year = organisation.value(QStringLiteral("sal")).toString();
        m_yearLabel->setText(yearCaption(year));
    } catch (const Error &error) {
        // A failure leaves the texts already set as they were and is reported.
        m_prompts.fail(this, error.message());
    }
}

void MainMenu::fillStatusBar()
{
    const SignedInUser &user = m_session.user();
    QString unit = QStringLiteral("واحد مركزي");
    // The maintenance user has no row, so its unit stays the fixed text. Other users read
    // shahrstan from their row and keep that default if the read fails.
    if (user.name != maintenanceUserName) {
        try {
            unit = userValue(m_session.database(), user.id, QStringLiteral("shahrstan")).toString();
        } catch (const Error &error) {
            m_prompts.fail(this, error.message());
        }
    }
    m_statusPanels.at(1)->setText(QStringLiteral(" واحد : ") + unit);
    m_statusPanels.at(3)->setText(QStringLiteral(" تاريخ :  ") +
                                  data::displayDigits(m_session.organisation().workingDate));
    m_statusPanels.at(4)->setText(QStringLiteral(" نام کاربر :  ") + user.name);
}

void MainMenu::showClock()
{
    m_statusPanels.at(2)->setText(
        QStringLiteral(" ساعت :  ") +
        data::displayDigits(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
}

const BackgroundFolder &MainMenu::backgroundFolder()
{
    // Resolved once per menu. A failure caches a default BackgroundFolder and is reported only
    // this once, after which the default is returned silently.
    if (!m_backgroundFolder) {
        try {
            m_backgroundFolder = app::backgroundFolder(m_settings, m_galleryFolder);
        } catch (const Error &error) {
            m_backgroundFolder = BackgroundFolder();
            m_prompts.fail(this, error.message());
        }
    }
    return *m_backgroundFolder;
}

QString MainMenu::backgroundPrefix()
{
    return backgroundFolder().prefix;
}

// A user who has not chosen a picture yet sees the first of the gallery, without a message.
void MainMenu::showUserBackground()
{
    // The path is looked up in order: first a choice kept only for this run, then the stored image
    // name resolved in the folder, then gallery picture 1. Ids below zero have no row and skip the
    // stored lookup.
    const qint64 user = m_session.user().id;
    QString path = m_unstoredBackgrounds.value(user);
    if (path.isEmpty() && user >= 0) {
        try {
            path = backgroundFolder().path(
                userValue(m_session.database(), user, QStringLiteral("image")).toString());
        } catch (const Error &error) {
            m_prompts.fail(this, error.message());
        }
    }
    if (path.isEmpty()) {
        const QString first = galleryPicturePath(backgroundPrefix(), 1);
        // If the first gallery picture is missing, the current picture stays shown and no message
        // appears.
        if (QFileInfo::exists(first))
            loadBackground(first);
        return;
    }
    loadBackground(path);
}

bool MainMenu::loadBackground(const QString &path)
{
    QPixmap picture;
    // A missing file fails before any decode is tried. Either failure is reported and leaves both
    // the picture and m_backgroundPath unchanged.
    if (!QFileInfo::exists(path) || !picture.load(path)) {
        m_prompts.fail(this, QStringLiteral("تصوير «") + path + QStringLiteral("» باز نشد"));
        return false;
    }
    m_background->setPicture(picture);
    m_backgroundPath = path;
    return true;
}

bool MainMenu::chooseBackground(const QString &path)
{
    // Only a picture that loaded is kept and stored.
    if (!loadBackground(path))
        return false;
    keepBackground(path);
    m_wait->start();
    return true;
}

// The maintenance sign-in has no row of its own: its choice lasts for this run only, as does one
// whose name does not fit user_pas.image.
void MainMenu::keepBackground(const QString &path)
{
    const qint64 user = m_session.user().id;
    // The path is first kept in memory and removed only after the store succeeds, so any failure
    // below leaves the run-only choice in effect.
    m_unstoredBackgrounds.insert(user, path);
    if (user < 0)
        return;
    const QString stored = backgroundFolder().storedName(path);
    // The limit is the schema width of user_pas.image. With a width of 50, a 51-character stored
    // name is kept only for this run.
    const int width = data::Schema::instance()
                          .plainTable(QStringLiteral("user_pas"))
                          .column(QStringLiteral("image"))
                          ->width;
    if (stored.size() > width) {
        m_prompts.warn(this, QStringLiteral("نام تصوير «") + stored + QStringLiteral("» بيش از ") +
                                 data::displayDigits(QString::number(width)) +
                                 QStringLiteral(" حرف است و براي ورود بعدي نگه داشته نمي شود؛ "
                                                "تا پايان برنامه همين تصوير نمايش داده مي شود"));
        return;
    }
    try {
        storeUserValue(m_session.database(), user, QStringLiteral("image"), stored);
        m_unstoredBackgrounds.remove(user);
    } catch (const Error &error) {
        m_prompts.fail(this, error.message());
    }
}

void MainMenu::nextPicture()
{
    stepPicture(nextGalleryPicture(m_pictureCounter));
}

void MainMenu::previousPicture()
{
    stepPicture(previousGalleryPicture(m_pictureCounter));
}

void MainMenu::stepPicture(int number)
{
    // The counter moves even when the picture fails to load, so the next step continues from the
    // new number.
    m_pictureCounter = number;
    chooseBackground(galleryPicturePath(backgroundPrefix(), number));
    activateWindow();
}

bool MainMenu::backgroundStretched() const
{
    return m_background->isStretched();
}

void MainMenu::setBackgroundStretched(bool stretched)
{
    m_background->setStretched(stretched);
}

void MainMenu::openYearPanel()
{
    // Years created at another workstation are offered as well.
    m_yearBox->clear();
    // A read failure is reported and leaves the list empty; the working year is still placed in
    // the box below.
    try {
        for (const QString &year : organisationYears(m_session.database()))
            m_yearBox->addItem(data::displayDigits(year));
    } catch (const Error &error) {
        m_prompts.fail(this, error.message());
    }
    // The year is set as text, so it shows even when the list lacks it.
    m_yearBox->setCurrentText(data::displayDigits(m_session.workingYear()));
    m_yearPanel->show();
    m_yearPanel->raise();
    m_yearBox->setFocus();
}

void MainMenu::confirmYear(const QString &year)
{
    try {
        const OrganisationRecord record = switchWorkingYear(
            m_session.database(), data::latinDigits(year), m_session.organisation().workingDate);
        // The session's organisation is replaced only after switchWorkingYear has returned.
        m_session.setOrganisation(record);
        m_yearLabel->setText(yearCaption(record.workingYear));
        m_yearPanel->hide();
    } catch (const Error &error) {
        m_prompts.fail(this, error.message());
    }
}

void MainMenu::escape()
{
    // Esc closes the year panel first; only when the panel is hidden does it ask about exiting.
    if (m_yearPanel->isVisible())
        closeYearPanel();
    else
        exitProgram();
}

void MainMenu::closeYearPanel()
{
    // The caption is reset from the session's working year.
    m_yearLabel->setText(yearCaption(m_session.workingYear()));
    m_yearPanel->hide();
}

void MainMenu::openCities()
{
    openListScreen<lists::CitiesScreen>(m_session, m_prompts, this);
}

void MainMenu::openRetirees()
{
    openRegister<people::RetireesScreen>(m_session, m_prompts, this);
}

void MainMenu::openMovazafin()
{
    openRegister<people::MovazafinScreen>(m_session, m_prompts, this);
}

void MainMenu::openBanks()
{
    openListScreen<lists::BanksScreen>(m_session, m_prompts, this);
}

void MainMenu::openFundTypes()
{
    openListScreen<lists::FundTypesScreen>(m_session, m_prompts, this);
}

void MainMenu::openOfficials()
{
    OfficialsScreen screen(m_session, m_settings.maintenance, m_prompts, this);
    screen.exec();
}

// The screens of pensioners' data that are not record screens (those refuse by themselves).
bool MainMenu::mayRead()
{
    return data::checkReadRight(m_session.user(), m_prompts, this);
}

void MainMenu::openFixedData()
{
    // A refused user gets checkReadRight's message, and nothing opens.
    if (!mayRead())
        return;
    payroll::FixedDataScreen screen(m_session, m_prompts, this);
    screen.exec();
}

void MainMenu::openBackgroundChooser()
{
    // The chooser works on this menu directly, so its choices take effect here at once.
    BackgroundChooser chooser(*this);
    chooser.exec();
}

void MainMenu::openUsers()
{
    // Users who manage users get the users screen; everyone else can only change their own
    // password.
    if (m_session.user().managesUsers()) {
        UsersScreen screen(m_session, this);
        screen.setPrompts(m_prompts);
        screen.exec();
    } else {
        ChangePasswordDialog dialog(m_session, this);
        dialog.setPrompts(m_prompts);
        dialog.exec();
    }
}

void MainMenu::openBackup()
{
    if (!BackupDialog::allowed(m_session, m_prompts, this))
        return;
    // When m_automaticBackups is null, the dialog shows the server note instead of a list.
    BackupDialog dialog(m_session, m_automaticBackups, m_prompts, this);
    dialog.exec();
}

void MainMenu::openHistory()
{
    if (!mayRead())
        return;
    HistoryScreen screen(m_session.database(), m_prompts, this);
    screen.exec();
}

void MainMenu::openSalaryList()
{
    if (!mayRead())
        return;
    payroll::SalaryListScreen(m_session, m_prompts, this).exec();
}

void MainMenu::openInsuranceList()
{
    if (!mayRead())
        return;
    insurance::InsuranceListScreen(m_session, m_prompts, this).exec();
}

void MainMenu::openDeductions()
{
    if (!mayRead())
        return;
    documents::DeductionsScreen(m_session, m_prompts, this).exec();
}

void MainMenu::openExpenseDocuments()
{
    if (!mayRead())
        return;
    documents::ExpenseDocumentScreen(m_session, m_prompts, this).exec();
}

void MainMenu::showAbout()
{
    AboutDialog about(m_session.database().dialect().kind(), this);
    about.exec();
}

// Esc, then every command the menu offers now, each once.
QList<data::KeyHelpLine> MainMenu::keyHelp() const
{
    // The Esc line follows the year panel's state at the moment the help is built.
    const QString escape = m_yearPanel->isVisible() ? QStringLiteral("بستن انتخاب سال")
                                                    : QStringLiteral("خروج از برنامه");
    QList<data::KeyHelpLine> lines{{QStringLiteral("Esc"), escape}};
    // Seeding listed with the Esc text keeps the toolbox exit button, whose caption is the same,
    // from appearing twice.
    QStringList listed{escape};
    for (const QPushButton *button : m_commands) {
        if (button->isEnabled() && !listed.contains(button->text())) {
            listed << button->text();
            lines.append({QString(), button->text()});
        }
    }
    return lines;
}

void MainMenu::newUser()
{
    // The clock stops here, and showMenu restarts it for the next user.
    m_clock.stop();
    Q_EMIT newUserRequested();
}

// The display power-off request where the platform has one; elsewhere standby does nothing.
void MainMenu::standby()
{
    const QString xset = QStandardPaths::findExecutable(QStringLiteral("xset"));
    // The xset command runs only on the xcb platform and only when xset is found on the path.
    // startDetached does not wait for it.
    if (QGuiApplication::platformName() == QStringLiteral("xcb") && !xset.isEmpty())
        QProcess::startDetached(
            xset, {QStringLiteral("dpms"), QStringLiteral("force"), QStringLiteral("off")});
}

void MainMenu::exitProgram()
{
    if (m_prompts.confirm(this, QStringLiteral("آبا مايل به خروج از برنامه هستيد ؟")))
        endProgram();
}

void MainMenu::closeEvent(QCloseEvent *event)
{
    // Once endProgram has run, a close event is accepted as it is, without a second question.
    if (m_ending)
        return;
    // Declining keeps the menu shown rather than leaving the program without a window.
    event->ignore();
    if (m_prompts.confirm(this, QStringLiteral("آيا ميخواهيد بصورت کامل از برنامه خارج شويد ؟")))
        endProgram();
}

void MainMenu::endProgram()
{
    // The flag is set first, so a close event raised while ending is accepted by closeEvent.
    m_ending = true;
    m_clock.stop();
    showMinimized();
    // The menu does not close itself; the receiver of exitRequested ends the program.
    Q_EMIT exitRequested();
}

} // namespace pension::app
