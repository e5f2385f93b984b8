// zvn_artwork <client folder> [<built-in folder>]
// zvn_artwork --package <package folder> [<installer built-in folder> [<uninstaller built-in folder>]]
// zvn_artwork --portal <portal built-in folder>
//
// Writes the pictures a client folder carries (pic/Upgrage/..., pic/Dlg/..., the portal's skin
// pic/Portal/..., Resource/Logo.ico) and, when a second folder is given, the pictures compiled
// into the updater's windows. With --portal: the pictures compiled into the portal's windows.
// With --package: the installer's picture set (Resource/Background2/) and the uninstaller's in
// the client tree (Client/Resource/Background2/) of an installation package, and, when a second
// folder is given, the pictures compiled into the installer's window (and, with a third, into
// the uninstaller's).
#include "tools/artwork/Artwork.h"
#include "tools/artwork/PortalArtwork.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cstdio>

namespace {

// Joins the path relative to folder and first creates any missing parent folders, so callers can
// name nested paths directly. QImage::save picks the format from the file suffix. A failure is
// reported on stderr with the full path and returns false instead of stopping.
bool save(const QString &folder, const QString &relative, const QImage &image)
{
    const QString path = QDir(folder).filePath(relative);
    // The result is not checked; if the folder cannot be made, the save below fails and reports
    // the path.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool writeClientPictures(const QString &folder)
{
    // Results are folded in with &=, which does not short-circuit as && would. Every picture is
    // still attempted after a failure, and the function returns false if any save failed.
    bool ok = true;
    // Four busy frames, imgBg1.png to imgBg4.png, one per updaterBackground frame.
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
    // The logo is rendered at 48 pixels for the .ico; the updater's built-in logo uses 64.
    ok &= save(folder, QStringLiteral("Resource/Logo.ico"), artwork::logo(48));
    return ok;
}

// The portal's skin, as Config/SkinConfig.ini of the sample client names it.
bool writePortalSkin(const QString &folder)
{
    using namespace artwork;
    bool ok = true;
    // Each look maps to a suffix letter, giving names such as Min_N.png, Close_D.png or
    // Exam_O.png.
    const struct {
        const char *name;
        Look look;
    } looks[] = {{"N", Look::Normal}, {"D", Look::Down}, {"O", Look::Over}};
    const QString logon = QStringLiteral("pic/Portal/Logon/");
    const QString main = QStringLiteral("pic/Portal/Main/");
    const QString frame = QStringLiteral("pic/Portal/Frame/");
    // Nine buttons, each written in all three looks, give 27 files.
    for (const auto &l : looks) {
        const QString suffix = QStringLiteral("_%1.png").arg(QLatin1String(l.name));
        ok &= save(folder, logon + QStringLiteral("Min") + suffix, portalLogonButton(false, l.look));
        ok &= save(folder, logon + QStringLiteral("Close") + suffix, portalLogonButton(true, l.look));
        ok &= save(folder, main + QStringLiteral("HomePage") + suffix, portalNavButton(PortalIcon::Home, QStringLiteral("首页"), l.look));
        ok &= save(folder, main + QStringLiteral("LearningResult") + suffix,
                   portalNavButton(PortalIcon::Results, QStringLiteral("学习成果"), l.look));
        ok &= save(folder, main + QStringLiteral("Exam") + suffix, portalNavButton(PortalIcon::Exam, QStringLiteral("考试"), l.look));
        ok &= save(folder, main + QStringLiteral("Edu") + suffix, portalNavButton(PortalIcon::Teaching, QStringLiteral("教学"), l.look));
        ok &= save(folder, main + QStringLiteral("Account") + suffix, portalAccountButton(l.look));
        ok &= save(folder, main + QStringLiteral("Minimized") + suffix, portalBarButton(false, l.look));
        ok &= save(folder, main + QStringLiteral("Close") + suffix, portalBarButton(true, l.look));
    }
    // The side buttons and the logo have no look variants, so only an _N file is written for each.
    ok &= save(folder, main + QStringLiteral("Setting_N.png"), portalSideButton(PortalIcon::Setting));
    ok &= save(folder, main + QStringLiteral("Contact_N.png"), portalSideButton(PortalIcon::Contact));
    ok &= save(folder, main + QStringLiteral("Logo_N.png"), portalLogo());

    // The first eight buttons use the pale colours and the last four the teal ones. Only _N and _O
    // files are written, with no pressed picture.
    const struct {
        const char *name;
        const char *caption;
        bool onTeal;
    } buttons[] = {
        {"ExamMge", "考试管理", false},   {"Download", "资料下载", false}, {"Homework", "布置作业", false},
        {"Checkwork", "批改作业", false}, {"Class", "我的班级", false},    {"Friend", "我的好友", false},
        {"ECard", "电子名片", false},     {"Points", "我的积分", false},   {"Logon", "重新登录", true},
        {"Logout", "退出登录", true},     {"AlterPic", "更换头像", true},  {"AlterPassword", "修改密码", true},
    };
    for (const auto &b : buttons) {
        // The table holds UTF-8 byte strings, so fromUtf8 decodes them; this relies on the source
        // being compiled as UTF-8.
        const QString caption = QString::fromUtf8(b.caption);
        ok &= save(folder, frame + QLatin1String(b.name) + QStringLiteral("_N.png"),
                   portalFrameButton(caption, Look::Normal, b.onTeal));
        ok &= save(folder, frame + QLatin1String(b.name) + QStringLiteral("_O.png"),
                   portalFrameButton(caption, Look::Over, b.onTeal));
    }
    // Only the exam frame's background goes into the skin. The teaching and account backgrounds
    // are written only among the portal's built-in pictures.
    ok &= save(folder, frame + QStringLiteral("ExamBackground.png"), portalFrameBackground(DockFrameKind::Exam));
    return ok;
}

// The pictures compiled into the portal's windows.
bool writePortalBuiltInPictures(const QString &folder)
{
    using namespace artwork;
    bool ok = true;
    // Built-in names carry no look suffix. Only the normal logon buttons are written, plus the
    // hover frame button in both colour sets.
    ok &= save(folder, QStringLiteral("logonClose.png"), portalLogonButton(true, Look::Normal));
    ok &= save(folder, QStringLiteral("logonMin.png"), portalLogonButton(false, Look::Normal));
    ok &= save(folder, QStringLiteral("logo.png"), portalLogo());
    ok &= save(folder, QStringLiteral("banner.png"), portalBanner());
    ok &= save(folder, QStringLiteral("line.png"), portalLine());
    ok &= save(folder, QStringLiteral("navBackground.png"), portalNavBackground());
    ok &= save(folder, QStringLiteral("qrCode.png"), portalQrCode());
    ok &= save(folder, QStringLiteral("setting.png"), portalSideButton(PortalIcon::Setting));
    ok &= save(folder, QStringLiteral("contact.png"), portalSideButton(PortalIcon::Contact));
    ok &= save(folder, QStringLiteral("examBackground.png"), portalFrameBackground(DockFrameKind::Exam));
    ok &= save(folder, QStringLiteral("eduBackground.png"), portalFrameBackground(DockFrameKind::Teaching));
    ok &= save(folder, QStringLiteral("accountBackground.png"), portalFrameBackground(DockFrameKind::Account));
    ok &= save(folder, QStringLiteral("frameHover.png"), portalFrameHover(false));
    ok &= save(folder, QStringLiteral("frameHoverTeal.png"), portalFrameHover(true));
    return ok;
}

bool writeBuiltInPictures(const QString &folder)
{
    bool ok = true;
    // The same busy frames as the client folder, plus the title buttons. The confirmation buttons
    // keep only their normal look here, and the dialog buttons are saved as PNG instead of BMP.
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

bool writePackagePictures(const QString &package)
{
    using namespace artwork;
    bool ok = true;
    const QString set = QStringLiteral("Resource/Background2/");
    ok &= save(package, set + QStringLiteral("InstallMain.png"), setupBackground(SetupScreen::Main));
    ok &= save(package, set + QStringLiteral("InstallOption.png"), setupBackground(SetupScreen::Option));
    ok &= save(package, set + QStringLiteral("InstallComplete.png"), setupBackground(SetupScreen::Complete));
    // The installing screen's slides, Install1.png to Install3.png, come from setupSlide(1..3).
    for (int k = 1; k <= 3; ++k)
        ok &= save(package, set + QStringLiteral("Install%1.png").arg(k), setupSlide(k));
    ok &= save(package, set + QStringLiteral("CheckBox.png"), tickBox(false));
    ok &= save(package, set + QStringLiteral("CheckBoxChecked.png"), tickBox(true));
    ok &= save(package, set + QStringLiteral("InstallNormal.png"), setupButton(QStringLiteral("立即安装"), false));
    ok &= save(package, set + QStringLiteral("InstallDown.png"), setupButton(QStringLiteral("立即安装"), true));
    ok &= save(package, set + QStringLiteral("QuickInstallNormal.png"), setupButton(QStringLiteral("快速安装"), false));
    ok &= save(package, set + QStringLiteral("QuickInstallDown.png"), setupButton(QStringLiteral("快速安装"), true));
    ok &= save(package, set + QStringLiteral("InstallCompleteNormal.png"), setupButton(QStringLiteral("完成"), false));
    ok &= save(package, set + QStringLiteral("InstallCompleteDown.png"), setupButton(QStringLiteral("完成"), true));
    ok &= save(package, set + QStringLiteral("OptionDown.png"), optionArrow(false));
    ok &= save(package, set + QStringLiteral("OptionUp.png"), optionArrow(true));
    // Eleven installer progress frames in steps of ten, Progress0.png to Progress100.png, each 515
    // x 13. The uninstaller below uses six frames in steps of twenty, at 410 x 22.
    for (int percent = 0; percent <= 100; percent += 10)
        ok &= save(package, set + QStringLiteral("Progress%1.png").arg(percent), progressBar(percent, 515, 13));

    const QString uset = QStringLiteral("Client/Resource/Background2/");
    ok &= save(package, uset + QStringLiteral("UninstallMain.png"), uninstallBackground(UninstallScreen::Main));
    ok &= save(package, uset + QStringLiteral("UninstallProgress.png"), uninstallBackground(UninstallScreen::Progress));
    ok &= save(package, uset + QStringLiteral("UninstallComplete.png"), uninstallBackground(UninstallScreen::Complete));
    const struct {
        const char *file;
        const char *caption;
    } buttons[] = {{"UninstallYes", "卸载"}, {"UninstallNo", "取消"}, {"Uninstallcomplete", "完成"}};
    // Each entry yields a Normal and a Down file, such as UninstallYesNormal.png and
    // UninstallYesDown.png.
    for (const auto &b : buttons) {
        ok &= save(package, uset + QLatin1String(b.file) + QStringLiteral("Normal.png"),
                   uninstallButton(QString::fromUtf8(b.caption), false));
        ok &= save(package, uset + QLatin1String(b.file) + QStringLiteral("Down.png"),
                   uninstallButton(QString::fromUtf8(b.caption), true));
    }
    for (int percent = 0; percent <= 100; percent += 20)
        ok &= save(package, uset + QStringLiteral("UProgress%1.png").arg(percent), progressBar(percent, 410, 22));
    // The uninstaller's set gets its own copies of the same two tick boxes written into the
    // installer's set.
    ok &= save(package, uset + QStringLiteral("CheckBox.png"), tickBox(false));
    ok &= save(package, uset + QStringLiteral("CheckBoxChecked.png"), tickBox(true));
    return ok;
}

bool writeSetupBuiltInPictures(const QString &folder)
{
    using namespace artwork;
    bool ok = true;
    ok &= save(folder, QStringLiteral("background.png"), setupBackground(SetupScreen::Main));
    // Close button states 0, 1 and 2 become the normal, pressed and hover files. Only the unticked
    // box is compiled in.
    ok &= save(folder, QStringLiteral("close.png"), setupCloseButton(0));
    ok &= save(folder, QStringLiteral("closeDown.png"), setupCloseButton(1));
    ok &= save(folder, QStringLiteral("closeOver.png"), setupCloseButton(2));
    ok &= save(folder, QStringLiteral("folderFrame.png"), folderFrame());
    ok &= save(folder, QStringLiteral("browse.png"), browseButton());
    ok &= save(folder, QStringLiteral("checkBox.png"), tickBox(false));
    return ok;
}

bool writeUninstallBuiltInPictures(const QString &folder)
{
    using namespace artwork;
    bool ok = true;
    // Only the background differs from the installer's built-in set. The close buttons and
    // unticked box are drawn by the same functions.
    ok &= save(folder, QStringLiteral("background.png"), uninstallBackground(UninstallScreen::Main));
    ok &= save(folder, QStringLiteral("close.png"), setupCloseButton(0));
    ok &= save(folder, QStringLiteral("closeDown.png"), setupCloseButton(1));
    ok &= save(folder, QStringLiteral("closeOver.png"), setupCloseButton(2));
    ok &= save(folder, QStringLiteral("checkBox.png"), tickBox(false));
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    // Font rendering needs a QGuiApplication but no screen. The offscreen platform is used unless
    // the caller has already set QT_QPA_PLATFORM, so the tool can run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // --package needs at least its package folder. A fourth argument adds the installer's built-in
    // pictures and a fifth the uninstaller's; any further arguments are ignored.
    if (args.size() >= 3 && args.at(1) == QLatin1String("--package")) {
        bool ok = writePackagePictures(args.at(2));
        if (args.size() >= 4)
            ok &= writeSetupBuiltInPictures(args.at(3));
        if (args.size() >= 5)
            ok &= writeUninstallBuiltInPictures(args.at(4));
        return ok ? 0 : 1;
    }
    // --portal takes exactly one folder and writes only the portal's built-in pictures.
    if (args.size() == 3 && args.at(1) == QLatin1String("--portal"))
        return writePortalBuiltInPictures(args.at(2)) ? 0 : 1;
    // Exit codes: 2 for a usage error, 1 when any picture failed to save, and 0 otherwise.
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: zvn_artwork <client folder> [<built-in folder>]\n"
                             "       zvn_artwork --package <package folder> [<installer built-in folder> [<uninstaller built-in folder>]]\n"
                             "       zvn_artwork --portal <portal built-in folder>\n");
        return 2;
    }
    // A client folder gets both the updater pictures and the portal skin. The optional second
    // folder adds the updater's built-in pictures.
    bool ok = writeClientPictures(args.at(1));
    ok &= writePortalSkin(args.at(1));
    if (args.size() == 3)
        ok &= writeBuiltInPictures(args.at(2));
    return ok ? 0 : 1;
}
