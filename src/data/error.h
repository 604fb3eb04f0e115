#pragma once

#include <QString>
#include <stdexcept>

namespace pension {

// A refusal or failure meant for the user: the message is shown as it stands (Persian where the
// system has its own text, the database's text otherwise).
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace pension
