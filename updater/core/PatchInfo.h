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

// Steps after the call: reads the service's reply (one character, a JSON object, one character),
// logs "I017-cnt=" and the number of entries, and picks the two entries into the records.
// "size" is a JSON integer or a text of decimal digits; a null text member reads as empty and a
// null "size" as 0. Raises zvn::Error, records untouched, when the reply cannot be read.
void fReadPatchList(const QString &reply, TPatchInfo &latest, TPatchInfo &main);

}  // namespace zvn::upd
