// The console of a program started from a terminal or a script: standard output and standard
// error.
#pragma once

#include <QByteArray>

namespace platform {

// True when standard error goes to a terminal (a person watches), false when it goes to a file
// or a pipe.
bool standardErrorIsTerminal();
// The width of that terminal in columns; 80 when it cannot be asked.
int terminalColumns();
// Writes the bytes to standard error or standard output at once (no buffering in between).
void writeStandardError(const QByteArray &bytes);
void writeStandardOutput(const QByteArray &bytes);

}  // namespace platform
