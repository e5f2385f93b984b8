// The console on Linux: file descriptors 1 and 2, the terminal's size from the kernel.
#include "platform/Console.h"

#include <cerrno>

#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

namespace {

void writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;  // nobody reads any more: there is nothing better to do
        }
        data += written;
        left -= written;
    }
}

}  // namespace

bool standardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

int terminalColumns()
{
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

void writeStandardError(const QByteArray &bytes)
{
    writeAll(STDERR_FILENO, bytes);
}

void writeStandardOutput(const QByteArray &bytes)
{
    writeAll(STDOUT_FILENO, bytes);
}

}  // namespace platform
