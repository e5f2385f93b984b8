// Published patches and the pick of the newest ones from the service's patch list.
#pragma once

#include <QString>
#include <QtGlobal>

namespace zvn::upd {

class TPatchInfo {
public:
    QString sjblb_no;     // patch type code
    QString sjblb_mc;     // patch type name
    QString downuri;      // download address, relative to the server path
    QString khdsjb_mc;    // archive file name; the part before the first "." is the patch name
    QString khdsjb_fbsj;  // release time, twelve digits
    QString khdsjb_sm;    // description
    qint64 size = 0;      // archive size in bytes
};

// Newest main upgrade and newest entry overall.
extern TPatchInfo gMainPatch;
extern TPatchInfo gLatestPatch;

// Fetches the patch list for the deploy time and picks the two entries. Returns at once when
// the overall network result is false. Raises zvn::Error when the list cannot be fetched or
// read; the records are then left as they were.
void fParsePatchList(const QString &deployTime, TPatchInfo &latest, TPatchInfo &main);

}  // namespace zvn::upd
