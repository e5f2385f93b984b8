// TSystemURL: reader of the portal's address section [System_URL] of "Data/System.ini". Every
// property reads the file afresh (an edit is seen at the next read) and resolves the value:
// an empty value stays empty, a web address ("http://" anywhere in it, or "https://" at its
// start) is returned unchanged, anything else is a file path relative to the program folder.
#pragma once

#include <QString>

// The keys of section [System_URL], in their order; each is a property of the same name.
#define ZVN_SYSTEM_URL_KEYS(X) \
    X(IndexURL) \
    X(LearnResultURL) \
    X(ExamURL) \
    X(EduURL) \
    X(LogonURL) \
    X(LogoutURL) \
    X(LogonOverURL) \
    X(APURL) \
    X(PasswordURL) \
    X(ExamMgeURL) \
    X(DownloadURL) \
    X(HomeworkURL) \
    X(CheckworkURL) \
    X(ClassURL) \
    X(FriendURL) \
    X(ECardURL) \
    X(PointsURL)

namespace zvn::portal {

class TSystemURL {
public:
    // fileName: the full path of the settings file.
    explicit TSystemURL(const QString &fileName);

    // The address rule applied to every value read.
    static QString resolveAddress(const QString &value, const QString &programFolder);

    // The properties, in the order of the section's keys; each setter stores the text unchanged
    // under its key (the portal itself never writes).
#define ZVN_SYSTEM_URL_PROPERTY(Key)                                                               \
    QString Key() const;                                                                           \
    void set##Key(const QString &value);
    ZVN_SYSTEM_URL_KEYS(ZVN_SYSTEM_URL_PROPERTY)
#undef ZVN_SYSTEM_URL_PROPERTY

    // The resolved value of any key of the section.
    QString readAddress(const QString &key) const;

private:
    void writeValue(const QString &key, const QString &value);

    QString FFileName;
};

}  // namespace zvn::portal
