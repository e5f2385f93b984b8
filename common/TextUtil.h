// Small text rules shared by several programs.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

namespace zvn {

// Splits a delimited value into parts: a part ends at the delimiter or at a blank or control
// character; runs of blanks are skipped; a part that starts with a double quote runs to the
// matching closing quote (two quotes inside stand for one), which is the only way to write a
// part holding the delimiter or blanks; a delimiter at the very end adds an empty part.
QStringList fSplitDelimited(const QString &text, QChar delimiter = QLatin1Char('-'));

// Deploy and release times: "newer" is strictly greater as plain text, compared code unit by
// code unit with no conversion to a date.
inline bool fIsNewerText(const QString &candidate, const QString &reference)
{
    return QString::compare(candidate, reference, Qt::CaseSensitive) > 0;
}

}  // namespace zvn
