#include "updater/core/DeployJournal.h"

#include "common/Paths.h"
#include "common/TextUtil.h"
#include "platform/Files.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>

#include <optional>

namespace zvn::upd {

namespace {

const QByteArray kFormat = QByteArrayLiteral("zvn deployment journal 1");
// The end of an archive identifies it: its central directory, with the checksum and size of
// every entry, lies there.
constexpr qint64 kIdentityBytes = 1024 * 1024;

const char *stepName(DeployStep step)
{
    switch (step) {
    case DeployStep::Copy:
        return "copy";
    case DeployStep::Delete:
        return "delete";
    case DeployStep::Move:
        return "move";
    case DeployStep::Script:
        return "upddb";
    case DeployStep::Record:
        return "record";
    }
    return "";
}

std::optional<DeployStep> stepNamed(const QByteArray &name)
{
    for (const DeployStep step :
         {DeployStep::Copy, DeployStep::Delete, DeployStep::Move, DeployStep::Script, DeployStep::Record}) {
        if (name == stepName(step))
            return step;
    }
    return std::nullopt;
}

QByteArray archiveIdentity(const QString &archivePath)
{
    QFile file(platform::resolvePath(archivePath));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const qint64 size = file.size();
    const qint64 tail = qMin(size, kIdentityBytes);
    if (!file.seek(size - tail))
        return QByteArray();
    const QByteArray end = file.read(tail);
    if (end.size() != tail)
        return QByteArray();
    return "archive " + QByteArray::number(size) + ' '
           + QCryptographicHash::hash(end, QCryptographicHash::Sha256).toHex();
}

QByteArray entryRecord(const char *what, DeployStep step, int index)
{
    return QByteArray(what) + ' ' + stepName(step) + ' ' + QByteArray::number(index);
}

}  // namespace

bool DeployJournal::Position::operator<(const Position &other) const
{
    return step < other.step || (step == other.step && index < other.index);
}

bool DeployJournal::Position::operator==(const Position &other) const
{
    return step == other.step && index == other.index;
}

QString DeployJournal::pathFor(const QString &archivePath)
{
    return folderPart(archivePath) + fSplitDelimited(fileNamePart(archivePath), QLatin1Char('.')).value(0)
           + QStringLiteral(".journal");
}

DeployJournal::DeployJournal(const QString &journalPath, const QString &archivePath)
    : m_path(journalPath), m_identity(archiveIdentity(archivePath))
{
    load();
}

void DeployJournal::load()
{
    const std::optional<QByteArray> bytes = platform::readFile(m_path);
    if (!bytes)
        return;
    // Only whole lines count: a record cut short by the end of the program is none.
    QList<QByteArray> lines = bytes->split('\n');
    lines.removeLast();
    if (m_identity.isEmpty() || lines.size() < 2 || lines.at(0) != kFormat || lines.at(1) != m_identity) {
        // Another archive's journal (or none that can be read): this archive starts afresh.
        platform::deleteFile(m_path);
        return;
    }
    m_started = true;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> words = lines.at(i).split(' ');
        if (words.size() < 3)
            continue;
        const std::optional<DeployStep> step = stepNamed(words.at(1));
        bool isNumber = false;
        const int index = words.at(2).toInt(&isNumber);
        if (!step || !isNumber)
            continue;
        const Position at{*step, index};
        const QByteArray &what = words.at(0);
        if (what == "begin") {
            if (!m_hasReached || !(at < m_reached)) {
                m_reached = at;
                m_hasReached = true;
                m_reachedFailed = false;
            }
            // A new attempt at a script: an earlier attempt's commit says nothing about it.
            if (*step == DeployStep::Script)
                m_committing.remove(index);
        } else if (what == "fail") {
            if (m_hasReached && m_reached == at)
                m_reachedFailed = true;
        } else if (what == "commit" && *step == DeployStep::Script && words.size() >= 4) {
            m_committing.insert(index, QString::fromLatin1(words.at(3)));
        }
    }
}

EntryState DeployJournal::state(DeployStep step, int index) const
{
    if (!m_hasReached)
        return EntryState::New;
    const Position at{step, index};
    if (at < m_reached)
        return EntryState::Done;
    if (at == m_reached)
        return m_reachedFailed ? EntryState::New : EntryState::Interrupted;
    return EntryState::New;
}

bool DeployJournal::write(const QByteArray &record, bool durable)
{
    // No journal can be kept (the archive cannot be read again, the update folder cannot be
    // written): the deployment goes on as it would without one.
    if (m_path.isEmpty() || m_identity.isEmpty())
        return false;
    if (!m_file.isOpen()) {
        if (!m_file.open(m_path))
            return false;
        if (!m_started) {
            if (!m_file.append(kFormat + '\n' + m_identity + '\n'))
                return false;
            m_started = true;
        }
    }
    if (!m_file.append(record + '\n'))
        return false;
    return !durable || m_file.sync();
}

void DeployJournal::begin(DeployStep step, int index, bool durable)
{
    write(entryRecord("begin", step, index), durable);
}

void DeployJournal::fail(DeployStep step, int index)
{
    write(entryRecord("fail", step, index), true);
}

void DeployJournal::committing(int index, const QString &journalMode)
{
    write(entryRecord("commit", DeployStep::Script, index) + ' ' + journalMode.toLatin1(), true);
}

bool DeployJournal::scriptCommitted(int index, const QString &databasePath) const
{
    // In mode "delete" a transaction has committed exactly when its rollback journal is gone;
    // in the other modes the journal cannot tell, and the script runs again (its statements
    // tolerate a second run).
    return m_committing.value(index) == QLatin1String("delete")
           && !platform::pathExists(databasePath + QStringLiteral("-journal"));
}

int DeployJournal::interruptedRecord() const
{
    if (m_hasReached && m_reached.step == DeployStep::Record && !m_reachedFailed)
        return m_reached.index;
    return 0;
}

void DeployJournal::remove()
{
    m_file.close();
    if (!m_path.isEmpty())
        platform::deleteFile(m_path);
    m_started = false;
    m_hasReached = false;
    m_reachedFailed = false;
    m_committing.clear();
}

}  // namespace zvn::upd
