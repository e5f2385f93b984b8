/*
 * Turns the update service's patch-list reply into two records: the newest entry overall and the
 * newest entry whose type code is "1". fParsePatchList fetches the reply only when
 * gInternetCheck's overall result is true, then hands it to fReadPatchList. The reply is stripped
 * of its enclosing characters, checked for result.patchList, and each element is read into a
 * TPatchInfo, with member types converted to text or size. Any malformed part raises zvn::Error
 * before either record is written.
 */
#include "updater/core/PatchInfo.h"

#include "common/Error.h"
#include "common/TextUtil.h"
#include "common/UpdateLog.h"
#include "updater/core/InternetCheck.h"
#include "updater/core/ZorvanClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>

#include <cmath>
#include <limits>
#include <vector>

namespace zvn::upd {

TPatchInfo gMainPatch;
TPatchInfo gLatestPatch;

namespace {

// The reply without its first and its last character. A character outside the basic plane
// (two UTF-16 code units) counts as one character.
QString dropEnclosingCharacters(const QString &reply)
{
    qsizetype start = 0;
    qsizetype end = reply.size();
    if (start < end)
        start += (reply.at(0).isHighSurrogate() && end > 1 && reply.at(1).isLowSurrogate()) ? 2 : 1;
    if (start < end)
        end -= (reply.at(end - 1).isLowSurrogate() && end - 2 >= start && reply.at(end - 2).isHighSurrogate()) ? 2 : 1;
    return reply.mid(start, end - start);
}

QJsonValue member(const QJsonObject &entry, const char *name, qsizetype index)
{
    const QString key = QString::fromLatin1(name);
    if (!entry.contains(key)) {
        // A member that is present but null passes this check and comes back as a Null value.
        throw Error(QStringLiteral("Entry %1 of the patch list has no member \"%2\"").arg(index).arg(key));
    }
    return entry.value(key);
}

QString textMember(const QJsonObject &entry, const char *name, qsizetype index)
{
    const QJsonValue value = member(entry, name, index);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Null:
        return QString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers below 9e15 stay exact as qint64, so a release time of 202401011200 reads
        // "202401011200" rather than in exponent form. Any other number takes the shortest text
        // that reads back to the same double.
        if (std::trunc(number) == number && std::fabs(number) < 9.0e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    default:
        // Arrays and objects are not accepted as text.
        throw Error(QStringLiteral("Member \"%1\" of entry %2 of the patch list is not a text")
                        .arg(QString::fromLatin1(name))
                        .arg(index));
    }
}

qint64 sizeMember(const QJsonObject &entry, qsizetype index)
{
    const QJsonValue value = member(entry, "size", index);
    const auto bad = [index]() {
        return Error(QStringLiteral("Member \"size\" of entry %1 of the patch list is not a whole number").arg(index));
    };
    switch (value.type()) {
    case QJsonValue::Null:
        return 0;
    case QJsonValue::Double: {
        // Whole numbers that fit are held exactly; anything else is a double.
        const qint64 exact = value.toInteger(std::numeric_limits<qint64>::min());
        // The second test lets a genuine -2^63 through, which would otherwise look like the
        // fallback.
        if (exact != std::numeric_limits<qint64>::min() || value.toDouble() == -9223372036854775808.0)
            return exact;
        throw bad();
    }
    case QJsonValue::String: {
        bool ok = false;
        // Blanks around the digits are allowed: " 1024 " gives 1024, while "1.5" or an empty text
        // raises.
        const qint64 number = value.toString().trimmed().toLongLong(&ok, 10);
        if (!ok)
            throw bad();
        return number;
    }
    default:
        throw bad();
    }
}

TPatchInfo readEntry(const QJsonValue &value, qsizetype index)
{
    if (!value.isObject())
        throw Error(QStringLiteral("Entry %1 of the patch list is not an object").arg(index));
    const QJsonObject entry = value.toObject();
    TPatchInfo patch;
    patch.sjblb_no = textMember(entry, "sjblb_no", index);
    patch.sjblb_mc = textMember(entry, "sjblb_mc", index);
    patch.downuri = textMember(entry, "downuri", index);
    patch.khdsjb_mc = textMember(entry, "khdsjb_mc", index);
    patch.khdsjb_fbsj = textMember(entry, "khdsjb_fbsj", index);
    patch.khdsjb_sm = textMember(entry, "khdsjb_sm", index);
    patch.size = sizeMember(entry, index);
    return patch;
}

}  // namespace

void fReadPatchList(const QString &reply, TPatchInfo &latest, TPatchInfo &main)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(dropEnclosingCharacters(reply).toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw Error(QStringLiteral("The patch list is not a JSON object: ") + parseError.errorString());
    const QJsonValue result = document.object().value(QLatin1String("result"));
    if (!result.isObject())
        throw Error(QStringLiteral("The patch list has no \"result\" object"));
    const QJsonValue listValue = result.toObject().value(QLatin1String("patchList"));
    if (!listValue.isArray())
        throw Error(QStringLiteral("The patch list has no \"patchList\" array"));
    const QJsonArray list = listValue.toArray();

    // The count is logged before the empty check, so an empty list still logs "I017-cnt=0".
    pWriteLog(QStringLiteral("I017-cnt=") + QString::number(list.size()));
    // An empty list leaves both records as they were.
    if (list.isEmpty())
        return;

    // Every element is read before either record changes, so a bad element leaves both as
    // they were.
    std::vector<TPatchInfo> entries;
    entries.reserve(static_cast<size_t>(list.size()));
    // The comparison starts from the records' current release times.
    QString bestMain = main.khdsjb_fbsj;
    QString bestAll = latest.khdsjb_fbsj;
    qsizetype mainIndex = 0;
    qsizetype allIndex = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        entries.push_back(readEntry(list.at(i), i));
        const TPatchInfo &patch = entries.back();
        // Only the exact text "1" marks a main upgrade.
        if (patch.sjblb_no == QLatin1String("1") && fIsNewerText(patch.khdsjb_fbsj, bestMain)) {
            bestMain = patch.khdsjb_fbsj;
            mainIndex = i;
        }
        if (fIsNewerText(patch.khdsjb_fbsj, bestAll)) {
            bestAll = patch.khdsjb_fbsj;
            allIndex = i;
        }
    }
    // Both records are assigned only after every element has been read.
    main = entries[static_cast<size_t>(mainIndex)];
    latest = entries[static_cast<size_t>(allIndex)];
}

void fParsePatchList(const QString &deployTime, TPatchInfo &latest, TPatchInfo &main)
{
    // With no network, neither record changes and no request is made.
    if (!gInternetCheck().FConnInternet)
        return;
    const std::shared_ptr<ZorvanClientInterface> service = fBindServiceClient();
    // An error from the service call is passed on to the caller.
    const QString reply = service->getInstitutionPatchList(deployTime);
    fReadPatchList(reply, latest, main);
}

}  // namespace zvn::upd
