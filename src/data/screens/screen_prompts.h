#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace pension::data {

class ConnectionLost;

// How screens ask and tell the user. Every box goes through here, so that a test can answer the
// question and read the message without a modal window.
class ScreenPrompts {
public:
    virtual ~ScreenPrompts() = default;

    // A warning box with Yes and No; true for Yes.
    virtual bool confirm(QWidget *parent, const QString &question);
    // A warning box with OK.
    virtual void warn(QWidget *parent, const QString &message);
    // An error box with OK: refusals and the data layer's own failures.
    virtual void fail(QWidget *parent, const QString &message);
    // An information box with OK: a finished run and what it did.
    virtual void inform(QWidget *parent, const QString &message);
    // An input box whose typing is not shown, empty at first; nullopt when cancelled.
    virtual std::optional<QString> askPassword(QWidget *parent, const QString &caption,
                                               const QString &label);
    // An input box with an empty default; nothing when it was cancelled.
    virtual std::optional<QString> ask(QWidget *parent, const QString &caption,
                                       const QString &prompt);

    // A folder chooser titled `caption`; nothing when it was cancelled.
    virtual std::optional<QString> chooseFolder(QWidget *parent, const QString &caption);

    // The connection to the database server was lost: the reconnect window, counting down to
    // its tries, until connected again or closed.
    virtual void connectionLost(QWidget *parent, const ConnectionLost &lost);

    // Runs `work`; a refusal or failure it throws (pension::Error) is shown with fail(), a lost
    // connection with connectionLost(). False when it failed.
    bool attempt(QWidget *parent, const std::function<void()> &work);

    // The message boxes every screen uses unless it is given others.
    static ScreenPrompts &standard();

    // A message as its box shows it: digits in the Persian style, except in a path, a text in
    // «» with a folder separator, which keeps its own and reads left to right as one run.
    static QString shown(const QString &message);
};

} // namespace pension::data
