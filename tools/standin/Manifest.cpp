#include "tools/standin/Manifest.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace zvn::standin {

namespace {

// Numbers are turned into their integer text, so {"sjblb_no":2} reads as "2", the same as
// {"sjblb_no":"2"}. A missing member or any other type gives an empty text through toString.
QString text(const QJsonObject &object, const char *name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.toString();
}

}  // namespace

Manifest readManifest(const QString &path)
{
    Manifest manifest;
    QFile file(path);
    // A missing file returns no entries and no error, so a fresh root folder starts with an empty
    // list.
    if (!file.exists())
        return manifest;
    if (!file.open(QIODevice::ReadOnly)) {
        manifest.error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return manifest;
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        ++lineNumber;
        // Only the first line may carry the three-byte prefix. It is dropped before trimming so
        // that the JSON parser sees the opening brace first.
        if (lineNumber == 1 && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            // Entries appended before this line stay in the result next to the error. The number
            // counts every line, blank and comment lines included, starting at 1.
            manifest.error = QStringLiteral("%1 line %2 is not a JSON object").arg(path).arg(lineNumber);
            return manifest;
        }
        const QJsonObject object = document.object();
        ManifestEntry entry;
        entry.sjblb_no = text(object, "sjblb_no");
        entry.sjblb_mc = text(object, "sjblb_mc");
        entry.downuri = text(object, "downuri");
        entry.khdsjb_mc = text(object, "khdsjb_mc");
        entry.khdsjb_fbsj = text(object, "khdsjb_fbsj");
        entry.khdsjb_sm = text(object, "khdsjb_sm");
        const QJsonValue size = object.value(QLatin1String("size"));
        // A size that is not a number leaves size unset. The service's list reply then uses 0 when
        // no archive file is found either.
        if (size.isDouble())
            entry.size = size.toInteger();
        entry.line = lineNumber;
        manifest.entries.append(entry);
    }
    return manifest;
}

QByteArray manifestLine(const ManifestEntry &entry)
{
    QJsonObject object;
    object.insert(QLatin1String("sjblb_no"), entry.sjblb_no);
    object.insert(QLatin1String("sjblb_mc"), entry.sjblb_mc);
    object.insert(QLatin1String("downuri"), entry.downuri);
    object.insert(QLatin1String("khdsjb_mc"), entry.khdsjb_mc);
    object.insert(QLatin1String("khdsjb_fbsj"), entry.khdsjb_fbsj);
    object.insert(QLatin1String("khdsjb_sm"), entry.khdsjb_sm);
    // The size member is written only when set, so an entry read without a size is written back
    // without one.
    if (entry.size)
        object.insert(QLatin1String("size"), *entry.size);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool appendManifestEntry(const QString &path, const ManifestEntry &entry)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // A file whose last line lacks its line break gets one first.
    if (file.size() > 0) {
        QFile reader(path);
        // A second handle reads the last byte because the append handle is write-only. If that
        // handle cannot open, seek or read, no break is added.
        if (reader.open(QIODevice::ReadOnly) && reader.seek(reader.size() - 1) && reader.read(1) != "\n")
            file.write("\n");
    }
    const QByteArray line = manifestLine(entry) + '\n';
    // True only when every byte was written and flushed; a short write still leaves the partial
    // line in the file.
    return file.write(line) == line.size() && file.flush();
}

}  // namespace zvn::standin
