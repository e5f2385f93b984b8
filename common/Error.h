// The error that the suite's steps raise and catch at their boundaries.
#pragma once

#include <QString>
#include <stdexcept>

namespace zvn {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The message of any caught exception, for status texts.
QString errorText(const std::exception &e);

}  // namespace zvn
