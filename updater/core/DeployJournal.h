// The journal of a patch's deployment, update/<patch name>.journal: how far the tries of one
// archive have got, so that a retry after a failed step or an interruption (the program ended,
// a power cut) goes on where the last try stopped. Without it a retry would repeat entries that
// cannot be repeated, such as the delete of a file that the first try deleted, and fail there at
// every later start.
//
// Entries run in one order (copy, delete, move, upddb, then the record of the patch), so the
// journal keeps the furthest entry begun and whether that entry failed. Each record is written
// before the entry's effect can be seen; the records before an effect that cannot be repeated
// (a delete, a move, a script's commit, the record of the patch) are made durable first. The
// journal is created by the first entry of a try and removed once the patch is recorded: a
// first try that goes well leaves nothing behind.
#pragma once

#include "platform/Files.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace zvn::upd {

// The steps of a deployment, in the order they run.
enum class DeployStep { Copy, Delete, Move, Script, Record };

// Where an entry stands after the earlier tries of the same archive.
enum class EntryState {
    New,          // not begun, or begun and failed: carried out as on a first try
    Done,         // completed by an earlier try: skipped
    Interrupted,  // begun by the last try, which ended before the entry did: carried out again,
                  // allowing for an effect that may already be there
};

class DeployJournal {
public:
    // The journal of the patch whose archive is archivePath, at journalPath. An earlier try's
    // journal is taken up when it was written for the same archive (its size and the bytes of its
    // end, which hold the checksums of every entry); otherwise it is discarded.
    DeployJournal(const QString &journalPath, const QString &archivePath);
    // A journal that keeps nothing (no patch folder to deploy).
    DeployJournal() = default;

    // Where the journal of the patch whose archive is archivePath lies: beside the archive, the
    // patch name (the archive's file name up to its first ".") + ".journal".
    static QString pathFor(const QString &archivePath);

    EntryState state(DeployStep step, int index) const;

    // Written before an entry's effect: the entry is under way. durable: before an effect that
    // cannot be repeated.
    void begin(DeployStep step, int index, bool durable);
    // The entry failed; a retry carries it out again as on a first try.
    void fail(DeployStep step, int index);

    // Script number index is about to commit on a connection in journalMode.
    void committing(int index, const QString &journalMode);
    // True when an interrupted script's transaction is known to have committed: it committed in
    // rollback-journal mode "delete" and no rollback journal (databasePath + "-journal") is left.
    bool scriptCommitted(int index, const QString &databasePath) const;

    // The number under which the last try was appending the record of the patch when it ended,
    // 0 when it was not (begin(DeployStep::Record, number) marks the append).
    int interruptedRecord() const;

    // The patch is recorded: the journal has nothing more to say.
    void remove();

private:
    struct Position {
        DeployStep step = DeployStep::Copy;
        int index = 0;
        bool operator<(const Position &other) const;
        bool operator==(const Position &other) const;
    };

    void load();
    bool write(const QByteArray &record, bool durable);

    QString m_path;
    QByteArray m_identity;  // "archive <size> <checksum of its end>"
    bool m_started = false;  // the journal file holds this archive's header
    platform::AppendOnlyFile m_file;

    bool m_hasReached = false;
    Position m_reached;       // the furthest entry begun by the earlier tries
    bool m_reachedFailed = false;
    QHash<int, QString> m_committing;  // script number -> journal mode of its connection
};

}  // namespace zvn::upd
