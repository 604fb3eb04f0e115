#pragma once

// Helpers for the widget tests of screens/ folders (header only: the support library itself
// links no widgets).

#include "data/database.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/screen_prompts.h"
#include "shell/screens/application_style.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Failures name texts as they read, not as UTF-16 code units.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace pension::testing {

// The one application object of a widget test program, set up as the program sets up its own:
// its font, its direction and Qt's Persian texts, so that a window is measured as it is drawn.
// It is never destroyed: destroying it at exit, after the tests' windows, crashes Qt's post
// routines.
inline QApplication &ensureApplication()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "pension-screen-test";
        static char *argv[] = {name, nullptr};
        app::setUpApplication(*new QApplication(argc, argv));
        // Remembered window sizes go to a folder of this run, not to the user's settings.
        static QTemporaryDir settings;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    }
    return *qobject_cast<QApplication *>(QApplication::instance());
}

// The smallest desktop the office works on: 1366×768 less a taskbar of 40 pixels. A window must
// fit it in every state, frame included, however small it is made: its minimum size is the limit.
inline void expectFitsSmallestDesktop(QWidget &widget, const QString &state)
{
    const QSize available(1366, 768 - 40);
    QWidget &window = *widget.window();
    if (QLayout *layout = window.layout())
        layout->activate();
    QSize frame = window.frameGeometry().size() - window.size();
    if (frame.width() <= 0 || frame.height() <= 0)
        frame = QSize(8, 34); // a title bar and borders, where the platform draws none
    const QSize needed = window.minimumSize().expandedTo(window.minimumSizeHint()) + frame;
    EXPECT_LE(needed.width(), available.width()) << state.toStdString() << " is too wide";
    EXPECT_LE(needed.height(), available.height()) << state.toStdString() << " is too tall";
    // As shown, it stays within the screen it is on, frame included (a test platform's screen may
    // be smaller than any desktop: then within the smallest desktop).
    if (const QScreen *screen = window.screen()) {
        const QSize bound = screen->availableSize().expandedTo(available);
        const QSize shown = window.frameGeometry().size();
        EXPECT_LE(shown.width(), bound.width()) << state.toStdString() << " is shown too wide";
        EXPECT_LE(shown.height(), bound.height()) << state.toStdString() << " is shown too tall";
    }
}

// The screenshot tour (scripts/screenshots): with PENSION_SCREENSHOT_DIR set, saves `widget` as
// <name>.png there. A screen's test calls it once per state worth looking at, and each such state
// must fit the smallest desktop.
inline void screenshot(QWidget &widget, const QString &name)
{
    expectFitsSmallestDesktop(widget, name);
    const QString folder = qEnvironmentVariable("PENSION_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QTest::qWait(50); // let the window manager place and paint it
    EXPECT_TRUE(widget.grab().save(folder + u'/' + name + QStringLiteral(".png")))
        << name.toStdString();
}

// Presses F1 where the focus is on `screen` and returns what the help panel lists ("F5 جديد"),
// closing the panel again; empty when no panel opened. With `shot`, the panel joins the tour.
inline QStringList pressF1(QWidget &screen, const QString &shot = {})
{
    QWidget *target = screen.focusWidget() ? screen.focusWidget() : &screen;
    QTest::keyClick(target, Qt::Key_F1);
    QStringList shown;
    for (auto *panel : screen.findChildren<data::KeyHelpPanel *>()) {
        if (!panel->isVisible())
            continue;
        for (const data::KeyHelpLine &line : panel->lines())
            shown << (line.keys.isEmpty() ? line.command : line.keys + u' ' + line.command);
        expectFitsSmallestDesktop(*panel, QStringLiteral("F1"));
        if (!shot.isEmpty())
            screenshot(*panel, shot);
        panel->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // As a window manager would: the screen is active again once the panel is gone.
    screen.window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(screen.window()));
    return shown;
}

// The captions of the buttons on `screen` that do not show the key that runs them.
inline QStringList buttonsHidingTheirKeys(const QWidget &screen)
{
    QStringList hiding;
    for (const QAbstractButton *button : screen.findChildren<QAbstractButton *>()) {
        QKeySequence key = button->shortcut();
        for (const QAction *action : button->actions())
            key = key.isEmpty() ? action->shortcut() : key;
        if (!key.isEmpty() && !button->text().contains(key.toString(QKeySequence::PortableText)))
            hiding << button->text();
    }
    return hiding;
}

// Answers every question with `answer` and keeps what the screen said.
struct RecordingPrompts : data::ScreenPrompts {
    bool answer = true;
    QStringList questions;
    QStringList warnings;
    QStringList failures;
    QStringList shown; // warnings, failures and information, in the order they came
    bool showBoxes = false; // also show the real boxes, for focus after a box
    QStringList informed;
    QStringList passwords;       // typed into the password boxes in turn; cancelled when none left
    QStringList passwordPrompts; // "caption | label" of each password box shown
    QStringList typed;           // what each input box gets, in turn; none left: cancelled
    QStringList asked;           // the input boxes' prompts
    QStringList folders;         // chosen in each folder chooser, in turn; none left: cancelled

    bool confirm(QWidget *, const QString &question) override
    {
        questions << question;
        return answer;
    }
    void warn(QWidget *parent, const QString &message) override
    {
        warnings << message;
        shown << message;
        if (showBoxes)
            ScreenPrompts::warn(parent, message);
    }
    void fail(QWidget *parent, const QString &message) override
    {
        failures << message;
        shown << message;
        if (showBoxes)
            ScreenPrompts::fail(parent, message);
    }
    // The reconnect window is tried on its own; here the lost connection is a failure told.
    void connectionLost(QWidget *parent, const data::ConnectionLost &lost) override
    {
        fail(parent, lost.message());
    }
    void inform(QWidget *, const QString &message) override
    {
        informed << message;
        shown << message;
    }
    std::optional<QString> askPassword(QWidget *, const QString &caption,
                                       const QString &label) override
    {
        passwordPrompts << caption + QStringLiteral(" | ") + label;
        if (passwords.isEmpty())
            return std::nullopt;
        return passwords.takeFirst();
    }
    std::optional<QString> ask(QWidget *, const QString &caption, const QString &prompt) override
    {
        asked << caption + u'|' + prompt;
        return typed.isEmpty() ? std::nullopt : std::optional<QString>(typed.takeFirst());
    }
    std::optional<QString> chooseFolder(QWidget *, const QString &caption) override
    {
        asked << caption;
        return folders.isEmpty() ? std::nullopt : std::optional<QString>(folders.takeFirst());
    }
};

} // namespace pension::testing
