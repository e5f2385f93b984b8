// What every fuzz target shares: a scratch folder as the client folder, the update log off, and
// the input as text the way the programs read it.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace zvnfuzz {

// Called once from LLVMFuzzerInitialize: the program folder becomes a scratch folder of its own
// (removed at exit), so no target writes beside the fuzzer, and nothing goes to the update log.
void setUp();

// The scratch folder, with a trailing "/".
QString scratchFolder();

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Stops the run with the message: the fuzzer reports it as a crash with this input.
[[noreturn]] void fail(const char *what, const QString &detail = QString());

}  // namespace zvnfuzz
