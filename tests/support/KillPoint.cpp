// A shim that a test loads into a built program (LD_PRELOAD) to end it with SIGKILL at an exact
// point: at the Nth removal or renaming of a file whose path holds a given text, just before the
// call, or just after it. The point is read from ZVN_KILL_POINT:
//
//     <call>:<text>:<n>       call "unlink" or "rename"; the program is ended before the call
//     <call>+:<text>:<n>      ... just after the call has been carried out
//
// for example "unlink:KW.db-journal:1" ends the program right before its first commit of the
// client database (the removal of the rollback journal is the commit). Without ZVN_KILL_POINT
// the calls pass through untouched.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

struct KillPoint {
    bool set = false;
    bool after = false;
    char call[16] = {};
    char text[512] = {};
    int count = 0;
};

KillPoint readKillPoint()
{
    KillPoint point;
    const char *setting = std::getenv("ZVN_KILL_POINT");
    if (!setting)
        return point;
    const char *first = std::strchr(setting, ':');
    const char *last = std::strrchr(setting, ':');
    if (!first || last == first)
        return point;
    size_t callLength = size_t(first - setting);
    if (callLength > 0 && setting[callLength - 1] == '+') {
        point.after = true;
        --callLength;
    }
    const size_t textLength = size_t(last - first - 1);
    if (callLength >= sizeof point.call || textLength >= sizeof point.text)
        return point;
    std::memcpy(point.call, setting, callLength);
    std::memcpy(point.text, first + 1, textLength);
    point.count = std::atoi(last + 1);
    point.set = point.count > 0;
    return point;
}

const KillPoint &killPoint()
{
    static const KillPoint point = readKillPoint();
    return point;
}

std::atomic<int> matches{0};

// True when this call is the one to end the program at.
bool isKillPoint(const char *call, const char *path, const char *other = nullptr)
{
    const KillPoint &point = killPoint();
    if (!point.set || std::strcmp(call, point.call) != 0)
        return false;
    const bool named = (path && std::strstr(path, point.text)) || (other && std::strstr(other, point.text));
    return named && matches.fetch_add(1) + 1 == point.count;
}

[[noreturn]] void endNow()
{
    ::kill(::getpid(), SIGKILL);
    for (;;)
        ::pause();
}

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

template <typename Call>
int around(bool kill, bool after, Call call)
{
    if (kill && !after)
        endNow();
    const int result = call();
    if (kill)
        endNow();
    return result;
}

}  // namespace

extern "C" {

int unlink(const char *path)
{
    static const auto next = real<int (*)(const char *)>("unlink");
    return around(isKillPoint("unlink", path), killPoint().after, [&] { return next(path); });
}

int unlinkat(int folder, const char *path, int flags)
{
    static const auto next = real<int (*)(int, const char *, int)>("unlinkat");
    return around(isKillPoint("unlink", path), killPoint().after, [&] { return next(folder, path, flags); });
}

int rename(const char *from, const char *to)
{
    static const auto next = real<int (*)(const char *, const char *)>("rename");
    return around(isKillPoint("rename", from, to), killPoint().after, [&] { return next(from, to); });
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    static const auto next = real<int (*)(int, const char *, int, const char *)>("renameat");
    return around(isKillPoint("rename", from, to), killPoint().after,
                  [&] { return next(fromFolder, from, toFolder, to); });
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    static const auto next = real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    return around(isKillPoint("rename", from, to), killPoint().after,
                  [&] { return next(fromFolder, from, toFolder, to, flags); });
}

}  // extern "C"
