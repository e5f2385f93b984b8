/*
 * Reads picture files and feeds their bytes into picture slots, taking the paths from the skin
 * sections. readPictureFile turns a failed read into zvn::Error. LoadModelPic fills up to three
 * slots of one button. LoadAllPic and LoadFramePic build a new section reader on each call and
 * load button after button in a fixed order, so an error stops the run at the failing picture with
 * the earlier slots already filled.
 */
#include "portal/core/SkinLoading.h"

#include "common/Error.h"
#include "platform/LocalFiles.h"
#include "portal/core/PortalFiles.h"
#include "portal/core/SkinConfig.h"

#include <optional>
#include <utility>

namespace zvn::portal {

namespace {

// The file is read before loadPng is called, so an unreadable file raises here and the slot keeps
// what it had.
void loadSlot(ModelPictures &target, PictureSlot slot, const QString &path)
{
    target.loadPng(slot, path, readPictureFile(path));
}

}  // namespace

QByteArray readPictureFile(const QString &path)
{
    QString reason;
    // The error text quotes the path and then appends reason as the file reader left it.
    std::optional<QByteArray> bytes = platform::readRegularFile(path, reason);
    if (!bytes)
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
    // Moves the bytes out of the optional instead of copying them.
    return std::move(*bytes);
}

void LoadModelPic(ModelPictures &ModelObj, const QString &NormalPicSrc, const QString &DownPicSrc,
                  const QString &OverPicSrc)
{
    // Paths are checked only for emptiness. A path from the skin reader always starts with the
    // program folder and is never empty, so only the explicit empty none passed by LoadAllPic
    // skips a slot.
    if (!NormalPicSrc.isEmpty())
        loadSlot(ModelObj, PictureSlot::Normal, NormalPicSrc);
    if (!DownPicSrc.isEmpty())
        loadSlot(ModelObj, PictureSlot::Down, DownPicSrc);
    if (!OverPicSrc.isEmpty())
        loadSlot(ModelObj, PictureSlot::Over, OverPicSrc);
}

void LoadAllPic(MainFormPictures &form)
{
    const TMainFormSkin skin(skinIniPath());
    const QString none;
    // Each step reads its paths first, then loads them.
    const auto step = [&form](MainFormButton button, const QString &normal, const QString &down,
                              const QString &over) { LoadModelPic(form.button(button), normal, down, over); };
    // The home page, learning-result, setting and contact buttons get only a normal picture: none
    // leaves their pressed and hover slots unchanged.
    step(MainFormButton::btnHomePage, skin.HPNormalPicSrc(), none, none);
    step(MainFormButton::btnLearningResult, skin.LRNormalPicSrc(), none, none);
    step(MainFormButton::btnExam, skin.ExamNormalPicSrc(), skin.ExamDownPicSrc(), skin.ExamOverPicSrc());
    step(MainFormButton::btnEdu, skin.EduNormalPicSrc(), skin.EduDownPicSrc(), skin.EduOverPicSrc());
    step(MainFormButton::btnSetting, skin.SettingNormalPicSrc(), none, none);
    step(MainFormButton::btnContact, skin.ContactNormalPicSrc(), none, none);
    step(MainFormButton::btnAccount, skin.AccountNormalPicSrc(), skin.AccountDownPicSrc(), skin.AccountOverPicSrc());
    step(MainFormButton::btnMinmized, skin.MinNormalPicSrc(), skin.MinDownPicSrc(), skin.MinOverPicSrc());
    step(MainFormButton::btnExit, skin.CloseNormalPicSrc(), skin.CloseDownPicSrc(), skin.CloseOverPicSrc());
    // The logo goes through loadLogo, which picks its decoder by the file's extension rather than
    // the PNG-only slot loader. Because it comes last, an error at any button stops the run before
    // the logo is read.
    const QString logo = skin.LogoNormalPicSrc();
    form.loadLogo(logo, readPictureFile(logo));
}

void LoadFramePic(DockFrame frameObj, FramePictures &frames)
{
    // No emptiness check here, because both paths come from the skin reader. A missing key
    // therefore gives the program folder itself as the path, and it is still handed to the file
    // reader.
    const auto load = [&frames](FrameButton button, const QString &normal, const QString &over) {
        ModelPictures &target = frames.button(button);
        loadSlot(target, PictureSlot::Normal, normal);
        loadSlot(target, PictureSlot::Over, over);
    };
    switch (frameObj) {
    case DockFrame::Edu: {
        // Each case builds its own reader on the skin file's path at the time of the call, so only
        // the chosen frame's section is read.
        const TEduFrameSkin skin(skinIniPath());
        load(FrameButton::btnHomework, skin.HWNormalPicSrc(), skin.HWOverPicSrc());
        load(FrameButton::btnCheckwork, skin.CWNormalPicSrc(), skin.CWOverPicSrc());
        load(FrameButton::btnClass, skin.ClassNormalPicSrc(), skin.ClassOverPicSrc());
        load(FrameButton::btnFriend, skin.FriendNormalPicSrc(), skin.FriendOverPicSrc());
        load(FrameButton::btnECard, skin.ECardNormalPicSrc(), skin.ECardOverPicSrc());
        load(FrameButton::btnPoints, skin.PointsNormalPicSrc(), skin.PointsOverPicSrc());
        break;
    }
    case DockFrame::Exam: {
        const TExamFrameSkin skin(skinIniPath());
        load(FrameButton::btnExamMge, skin.ExamNormalPicSrc(), skin.ExamOverPicSrc());
        load(FrameButton::btnDownload, skin.DownloadNormalPicSrc(), skin.DownloadOverPicSrc());
        break;
    }
    case DockFrame::Account: {
        const TAccountFrameSkin skin(skinIniPath());
        load(FrameButton::btnLogon, skin.LogonNormalPicSrc(), skin.LogonOverPicSrc());
        load(FrameButton::btnLogout, skin.LogoutNormalPicSrc(), skin.LogoutOverPicSrc());
        load(FrameButton::btnAlterPic, skin.APNormalPicSrc(), skin.APOverPicSrc());
        load(FrameButton::btnAlterPassword, skin.ADNormalPicSrc(), skin.ADOverPicSrc());
        break;
    }
    // None has no section and no buttons, so nothing is read and nothing raises.
    case DockFrame::None:
        break;
    }
}

}  // namespace zvn::portal
