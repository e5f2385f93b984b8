// The three skin loaders: LoadModelPic fills one image button's slots, LoadAllPic the main
// window's buttons and logo, LoadFramePic the buttons of one frame of the dock bar. Every call
// reads the skin file and every picture file again; nothing is cached.
//
// A picture that cannot be loaded raises zvn::Error: the file-open error
// `Cannot open file "<path>". <reason>` or the decoder's error. It ends the loader at that
// picture: pictures loaded before it stay, the later slots keep what they had, and the error
// goes on to the caller.
#pragma once

#include <QByteArray>
#include <QString>

namespace zvn::portal {

enum class PictureSlot { Normal, Down, Over };

// The picture slots of one image button (ImageNormal, ImageDown, ImageOver).
class ModelPictures {
public:
    virtual ~ModelPictures() = default;
    // Puts the PNG picture held in bytes (read from path) into the slot; raises zvn::Error with
    // the decoder's message, and leaves the slot as it was, when bytes are no PNG picture.
    virtual void loadPng(PictureSlot slot, const QString &path, const QByteArray &bytes) = 0;
};

// The bytes of a picture file, or zvn::Error `Cannot open file "<path>". <reason>`.
QByteArray readPictureFile(const QString &path);

// For the normal, then the pressed, then the hover path: a path that is not empty is loaded
// into its slot; an empty one leaves the slot as it is.
void LoadModelPic(ModelPictures &ModelObj, const QString &NormalPicSrc, const QString &DownPicSrc,
                  const QString &OverPicSrc);

// ---- the main window ---------------------------------------------------------------------------

enum class MainFormButton {
    btnHomePage,
    btnLearningResult,
    btnExam,
    btnEdu,
    btnSetting,
    btnContact,
    btnAccount,
    btnMinmized,
    btnExit,
};

class MainFormPictures {
public:
    virtual ~MainFormPictures() = default;
    virtual ModelPictures &button(MainFormButton which) = 0;
    // imgLogo: the picture held in bytes (read from path), its decoder chosen by the file's
    // extension; raises zvn::Error when it cannot be decoded.
    virtual void loadLogo(const QString &path, const QByteArray &bytes) = 0;
};

// The main window's pictures from section [MainForm], in the window's fixed order: the home
// page, learning-results, exam, teaching, setting, contact, account, minimise and exit buttons,
// then the logo. The three paths of a step are read before that step loads anything.
void LoadAllPic(MainFormPictures &form);

// ---- the dock bar's frames -------------------------------------------------------------------

enum class DockFrame { None, Edu, Exam, Account };

enum class FrameButton {
    // teaching frame
    btnHomework,
    btnCheckwork,
    btnClass,
    btnFriend,
    btnECard,
    btnPoints,
    // exam frame
    btnExamMge,
    btnDownload,
    // account frame
    btnLogon,
    btnLogout,
    btnAlterPic,
    btnAlterPassword,
};

class FramePictures {
public:
    virtual ~FramePictures() = default;
    virtual ModelPictures &button(FrameButton which) = 0;
};

// The normal and hover pictures of the frame's buttons, button after button, from the frame's
// own section; DockFrame::None loads nothing.
void LoadFramePic(DockFrame frameObj, FramePictures &frames);

}  // namespace zvn::portal
