#pragma once

// Helpers for the widget tests of screens/ folders (header only: the support library itself
// links no widgets).

#include "data/screens/screen_prompts.h"

#include <QApplication>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

namespace pension::testing {

// The one application object of a widget test program. It is never destroyed: destroying it at
// exit, after the tests' windows, crashes Qt's post routines.
inline QApplication &ensureApplication()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "pension-screen-test";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
        // Remembered window sizes go to a folder of this run, not to the user's settings.
        static QTemporaryDir settings;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    }
    return *qobject_cast<QApplication *>(QApplication::instance());
}

// Answers every question with `answer` and keeps what the screen said.
struct RecordingPrompts : data::ScreenPrompts {
    bool answer = true;
    QStringList questions;
    QStringList warnings;
    QStringList failures;
    QStringList shown; // warnings and failures, in the order they came

    bool confirm(QWidget *, const QString &question) override
    {
        questions << question;
        return answer;
    }
    void warn(QWidget *, const QString &message) override
    {
        warnings << message;
        shown << message;
    }
    void fail(QWidget *, const QString &message) override
    {
        failures << message;
        shown << message;
    }
};

} // namespace pension::testing
