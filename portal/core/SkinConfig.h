// The five readers of the skin file "Config/SkinConfig.ini", one per section. Every property
// names one picture file: it reads its key afresh and returns program folder + the value, so
// that an empty or missing key gives the program folder itself (which is no picture).
#pragma once

#include <QString>

namespace zvn::portal {

// What the five readers share: the file, the section, and the picture-path rule.
class TSkinSection {
public:
    TSkinSection(const QString &fileName, const QString &section);

    // Program folder + the value of key (read afresh).
    QString picturePath(const QString &key) const;
    // Stores the text unchanged under key (the portal itself never writes).
    void writeValue(const QString &key, const QString &value);

private:
    QString FFileName;
    QString FSection;
};

#define ZVN_SKIN_PROPERTY(Property, Key)                                                           \
    QString Property() const { return picturePath(QStringLiteral(Key)); }                          \
    void set##Property(const QString &value) { writeValue(QStringLiteral(Key), value); }

// [MainForm]: the main window.
class TMainFormSkin : public TSkinSection {
public:
    explicit TMainFormSkin(const QString &fileName) : TSkinSection(fileName, QStringLiteral("MainForm")) {}
    ZVN_SKIN_PROPERTY(HPNormalPicSrc, "HomePage_NPicSrc")
    ZVN_SKIN_PROPERTY(HPDownPicSrc, "HomePage_DPicSrc")
    ZVN_SKIN_PROPERTY(HPOverPicSrc, "HomePage_OPicSrc")
    ZVN_SKIN_PROPERTY(LRNormalPicSrc, "LearningResult_NPicSrc")
    ZVN_SKIN_PROPERTY(LRDownPicSrc, "LearningResult_DPicSrc")
    ZVN_SKIN_PROPERTY(LROverPicSrc, "LearningResult_OPicSrc")
    ZVN_SKIN_PROPERTY(ExamNormalPicSrc, "Exam_NPicSrc")
    ZVN_SKIN_PROPERTY(ExamDownPicSrc, "Exam_DPicSrc")
    ZVN_SKIN_PROPERTY(ExamOverPicSrc, "Exam_OPicSrc")
    ZVN_SKIN_PROPERTY(EduNormalPicSrc, "Edu_NPicSrc")
    ZVN_SKIN_PROPERTY(EduDownPicSrc, "Edu_DPicSrc")
    ZVN_SKIN_PROPERTY(EduOverPicSrc, "Edu_OPicSrc")
    ZVN_SKIN_PROPERTY(SettingNormalPicSrc, "Setting_NPicSrc")
    ZVN_SKIN_PROPERTY(SettingDownPicSrc, "Setting_DPicSrc")
    ZVN_SKIN_PROPERTY(SettingOverPicSrc, "Setting_OPicSrc")
    ZVN_SKIN_PROPERTY(ContactNormalPicSrc, "Contact_NPicSrc")
    ZVN_SKIN_PROPERTY(ContactDownPicSrc, "Contact_DPicSrc")
    ZVN_SKIN_PROPERTY(ContactOverPicSrc, "Contact_OPicSrc")
    ZVN_SKIN_PROPERTY(AccountNormalPicSrc, "Account_NPicSrc")
    ZVN_SKIN_PROPERTY(AccountDownPicSrc, "Account_DPicSrc")
    ZVN_SKIN_PROPERTY(AccountOverPicSrc, "Account_OPicSrc")
    ZVN_SKIN_PROPERTY(MinNormalPicSrc, "Minimized_NPicSrc")
    ZVN_SKIN_PROPERTY(MinDownPicSrc, "Minimized_DPicSrc")
    ZVN_SKIN_PROPERTY(MinOverPicSrc, "Minimized_OPicSrc")
    ZVN_SKIN_PROPERTY(CloseNormalPicSrc, "Close_NPicSrc")
    ZVN_SKIN_PROPERTY(CloseDownPicSrc, "Close_DPicSrc")
    ZVN_SKIN_PROPERTY(CloseOverPicSrc, "Close_OPicSrc")
    ZVN_SKIN_PROPERTY(LogoNormalPicSrc, "Logo_NPicSrc")
    ZVN_SKIN_PROPERTY(LogoDownPicSrc, "Logo_DPicSrc")
    ZVN_SKIN_PROPERTY(LogoOverPicSrc, "Logo_OPicSrc")
};

// [ExamFrame]: the exam frame of the dock bar.
class TExamFrameSkin : public TSkinSection {
public:
    explicit TExamFrameSkin(const QString &fileName) : TSkinSection(fileName, QStringLiteral("ExamFrame")) {}
    ZVN_SKIN_PROPERTY(ExamNormalPicSrc, "Exam_NPicSrc")
    ZVN_SKIN_PROPERTY(ExamOverPicSrc, "Exam_OPicSrc")
    ZVN_SKIN_PROPERTY(DownloadNormalPicSrc, "Download_NPicSrc")
    ZVN_SKIN_PROPERTY(DownloadOverPicSrc, "Download_OPicSrc")
    ZVN_SKIN_PROPERTY(BackGrdPicSrc, "BackGrdPicSrc")
};

// [EduFrame]: the teaching frame of the dock bar.
class TEduFrameSkin : public TSkinSection {
public:
    explicit TEduFrameSkin(const QString &fileName) : TSkinSection(fileName, QStringLiteral("EduFrame")) {}
    ZVN_SKIN_PROPERTY(HWNormalPicSrc, "Homework_NPicSrc")
    ZVN_SKIN_PROPERTY(HWOverPicSrc, "Homework_OPicSrc")
    ZVN_SKIN_PROPERTY(CWNormalPicSrc, "Checkwork_NPicSrc")
    ZVN_SKIN_PROPERTY(CWOverPicSrc, "Checkwork_OPicSrc")
    ZVN_SKIN_PROPERTY(ClassNormalPicSrc, "Class_NPicSrc")
    ZVN_SKIN_PROPERTY(ClassOverPicSrc, "Class_OPicSrc")
    ZVN_SKIN_PROPERTY(FriendNormalPicSrc, "Friend_NPicSrc")
    ZVN_SKIN_PROPERTY(FriendOverPicSrc, "Friend_OPicSrc")
    ZVN_SKIN_PROPERTY(ECardNormalPicSrc, "ECard_NPicSrc")
    ZVN_SKIN_PROPERTY(ECardOverPicSrc, "ECard_OPicSrc")
    ZVN_SKIN_PROPERTY(PointsNormalPicSrc, "Points_NPicSrc")
    ZVN_SKIN_PROPERTY(PointsOverPicSrc, "Points_OPicSrc")
};

// [AccoutFrame], spelled so in every skin file: the account frame of the dock bar.
class TAccountFrameSkin : public TSkinSection {
public:
    explicit TAccountFrameSkin(const QString &fileName) : TSkinSection(fileName, QStringLiteral("AccoutFrame")) {}
    ZVN_SKIN_PROPERTY(LogonNormalPicSrc, "Logon_NPicSrc")
    ZVN_SKIN_PROPERTY(LogonOverPicSrc, "Logon_OPicSrc")
    ZVN_SKIN_PROPERTY(LogoutNormalPicSrc, "Logout_NPicSrc")
    ZVN_SKIN_PROPERTY(LogoutOverPicSrc, "Logout_OPicSrc")
    ZVN_SKIN_PROPERTY(APNormalPicSrc, "AlterPic_NPicSrc")
    ZVN_SKIN_PROPERTY(APOverPicSrc, "AlterPic_OPicSrc")
    ZVN_SKIN_PROPERTY(ADNormalPicSrc, "AlterPassword_NPicSrc")
    ZVN_SKIN_PROPERTY(ADOverPicSrc, "AlterPassword_OPicSrc")
};

// [LogonForm]: the logon window.
class TLogonSkin : public TSkinSection {
public:
    explicit TLogonSkin(const QString &fileName) : TSkinSection(fileName, QStringLiteral("LogonForm")) {}
    ZVN_SKIN_PROPERTY(MinNPicSrc, "Min_NPicSrc")
    ZVN_SKIN_PROPERTY(MinDPicSrc, "Min_DPicSrc")
    ZVN_SKIN_PROPERTY(MinOPicSrc, "Min_OPicSrc")
    ZVN_SKIN_PROPERTY(CloseNPicSrc, "Close_NPicSrc")
    ZVN_SKIN_PROPERTY(CloseDPicSrc, "Close_DPicSrc")
    ZVN_SKIN_PROPERTY(CloseOPicSrc, "Close_OPicSrc")
};

#undef ZVN_SKIN_PROPERTY

}  // namespace zvn::portal
