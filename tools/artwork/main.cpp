// zvn_artwork <client folder> [<built-in folder>]
//
// Writes the pictures a client folder carries (pic/Upgrage/..., pic/Dlg/..., Resource/Logo.ico)
// and, when a second folder is given, the pictures compiled into the updater's windows.
#include "tools/artwork/Artwork.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cstdio>

namespace {

bool save(const QString &folder, const QString &relative, const QImage &image)
{
    const QString path = QDir(folder).filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool writeClientPictures(const QString &folder)
{
    bool ok = true;
    for (int n = 1; n <= 4; ++n)
        ok &= save(folder, QStringLiteral("pic/Upgrage/imgBg%1.png").arg(n), artwork::updaterBackground(n));
    ok &= save(folder, QStringLiteral("pic/Upgrage/confirm/Backgroud.png"), artwork::confirmBackground());
    ok &= save(folder, QStringLiteral("pic/Upgrage/confirm/yes_Normal.png"), artwork::confirmButton(true, false));
    ok &= save(folder, QStringLiteral("pic/Upgrage/confirm/yes_Over.png"), artwork::confirmButton(true, true));
    ok &= save(folder, QStringLiteral("pic/Upgrage/confirm/no_Normal.png"), artwork::confirmButton(false, false));
    ok &= save(folder, QStringLiteral("pic/Upgrage/confirm/no_Over.png"), artwork::confirmButton(false, true));
    ok &= save(folder, QStringLiteral("pic/Dlg/Title.png"), artwork::dialogTitle());
    ok &= save(folder, QStringLiteral("pic/Dlg/LeftBtn.bmp"), artwork::dialogButton(true));
    ok &= save(folder, QStringLiteral("pic/Dlg/RightBtn.bmp"), artwork::dialogButton(false));
    ok &= save(folder, QStringLiteral("Resource/Logo.ico"), artwork::logo(48));
    return ok;
}

bool writeBuiltInPictures(const QString &folder)
{
    bool ok = true;
    for (int n = 1; n <= 4; ++n)
        ok &= save(folder, QStringLiteral("imgBg%1.png").arg(n), artwork::updaterBackground(n));
    ok &= save(folder, QStringLiteral("btnMin.png"), artwork::titleButton(false, false));
    ok &= save(folder, QStringLiteral("btnMinOver.png"), artwork::titleButton(false, true));
    ok &= save(folder, QStringLiteral("btnClose.png"), artwork::titleButton(true, false));
    ok &= save(folder, QStringLiteral("btnCloseOver.png"), artwork::titleButton(true, true));
    ok &= save(folder, QStringLiteral("logo.png"), artwork::logo(64));
    ok &= save(folder, QStringLiteral("confirmBg.png"), artwork::confirmBackground());
    ok &= save(folder, QStringLiteral("confirmYes.png"), artwork::confirmButton(true, false));
    ok &= save(folder, QStringLiteral("confirmNo.png"), artwork::confirmButton(false, false));
    ok &= save(folder, QStringLiteral("dlgTitle.png"), artwork::dialogTitle());
    ok &= save(folder, QStringLiteral("dlgLeftBtn.png"), artwork::dialogButton(true));
    ok &= save(folder, QStringLiteral("dlgRightBtn.png"), artwork::dialogButton(false));
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: zvn_artwork <client folder> [<built-in folder>]\n");
        return 2;
    }
    bool ok = writeClientPictures(args.at(1));
    if (args.size() == 3)
        ok &= writeBuiltInPictures(args.at(2));
    return ok ? 0 : 1;
}
