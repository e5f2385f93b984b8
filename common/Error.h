// The error that the suite's steps raise and catch at their boundaries.
#pragma once

#include <QString>
#include <QtGlobal>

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

// Runs an event handler of a window's flow so that nothing it raises reaches the event loop: an
// error becomes a warning naming the program.
template <typename F>
void runGuarded(const char *program, F &&handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        qWarning("%s: %s", program, qPrintable(errorText(e)));
    } catch (...) {
        qWarning("%s: unknown error", program);
    }
}

}  // namespace zvn
