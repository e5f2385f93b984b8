// Fixtures of the portal's window and end-to-end tests: a client folder with the sample skin and
// the service's addresses, and one portal run (browser runtime and windows) whose end is
// recorded instead of ending the test.
#pragma once

#include "portal/browser/BrowserRuntime.h"
#include "portal/ui/PortalWindows.h"
#include "tests/support/TempClient.h"

#include <QApplication>
#include <QDirIterator>
#include <QEnterEvent>
#include <QFile>
#include <QString>
#include <QWidget>

namespace zvntest {

// Copies the sample skin (Config/SkinConfig.ini and pic/Portal/) into the client.
inline void copySampleSkin(const TempClient &client)
{
    const QString source = QStringLiteral(ZVN_SOURCE_DIR "/sample/client/");
    for (const char *sub : {"Config", "pic/Portal"}) {
        QDirIterator it(source + QLatin1String(sub), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile from(it.next());
            if (from.open(QIODevice::ReadOnly))
                client.write(from.fileName().mid(source.size()), from.readAll());
        }
    }
}

// The address section with every key at base + "portal/" + its page, as the stand-in serves
// them (base ends with "/").
inline void writePortalUrls(const TempClient &client, const QString &base)
{
    const char *const keys[][2] = {
        {"IndexURL", "index"},        {"LearnResultURL", "learnresult"}, {"ExamURL", "exam"},
        {"EduURL", "edu"},            {"LogonURL", "logon"},             {"LogoutURL", "logout"},
        {"LogonOverURL", "result"},   {"APURL", "ap"},                   {"PasswordURL", "password"},
        {"ExamMgeURL", "exammge"},    {"DownloadURL", "download"},       {"HomeworkURL", "homework"},
        {"CheckworkURL", "checkwork"}, {"ClassURL", "class"},            {"FriendURL", "friend"},
        {"ECardURL", "ecard"},        {"PointsURL", "points"},
    };
    QString text = QStringLiteral("[System_URL]\n");
    for (const auto &key : keys)
        text += QStringLiteral("%1=%2portal/%3\n").arg(QLatin1String(key[0]), base, QLatin1String(key[1]));
    client.writeText(QStringLiteral("data/System.ini"), text);
}

// The pointer entering and leaving a widget, as the window system reports it.
inline void hoverEnter(QWidget *widget)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &event);
}

inline void hoverLeave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// One portal run in the test's process: a profile that keeps nothing on disk, the windows, and
// the number of times the program was asked to end.
struct PortalRun {
    PortalRun() : runtime(QString()), windows(runtime)
    {
        windows.setQuitHandler([this] { ++quits; });
    }
    zvn::browser::BrowserRuntime runtime;
    zvn::portal::PortalWindows windows;
    int quits = 0;
};

}  // namespace zvntest
