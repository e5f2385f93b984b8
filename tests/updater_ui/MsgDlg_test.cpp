/*
 * Exercises TfrmMsgDlg, the frameless message dialog: its fixed layout and pictures, the captions
 * and button arrangement chosen by the type passed to ShowMsgDlg, the result of each button and
 * key, and the caption-width estimate. Each fixture test copies the sample pictures into a
 * temporary client, so a test may delete or inspect them without affecting the others. A modal
 * showing is driven by registering a callback with whenModal before calling ShowMsgDlg. The
 * callback records what the open dialog shows through look() and then closes it by key or click,
 * and ShowMsgDlg then returns the code the test checks.
 */
#include "common/widgets/TClickImage.h"
#include "tests/support/GuiTestUtil.h"
#include "updater/ui/TfrmMsgDlg.h"
#include "updater/ui/UiHelpers.h"

#include <QBitmap>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace zvn::upd;
using zvntest::samePicture;

namespace {

class MsgDlgTest : public ::testing::Test {
protected:
    // Every test gets fresh copies of the sample pictures, so the files the dialog loads and the
    // references built by expectedButton come from the same place.
    void SetUp() override { zvntest::copySamplePictures(client); }

    // What a button should look like: its clean picture with the caption painted at left.
    QPixmap expectedButton(const char *file, const QString &caption, int left) const
    {
        // The reference starts from the unmodified file, not from the dialog's own picture, so a
        // caption left over from an earlier showing makes the comparison fail.
        QLabel label;
        label.setPixmap(QPixmap(client.file(QStringLiteral("pic/Dlg/") + QLatin1String(file))));
        // pDrawAImgText is static and paints onto the pixmap the label holds; reading that pixmap
        // back gives the captioned picture.
        TfrmMsgDlg::pDrawAImgText(&label, caption, 8, left);
        return label.pixmap();
    }

    // The temporary client folder whose pic/Dlg files the dialog reads.
    TempClient client;
};

// Snapshot of an open dialog, taken inside the modal callback while the dialog is still showing.
struct Seen {
    QString title;
    QString content;
    bool rightVisible = true;
    int leftX = -1;
    QPixmap left;
    QPixmap right;
};

Seen look(QWidget *modal)
{
    auto *dlg = qobject_cast<TfrmMsgDlg *>(modal);
    Seen seen;
    // A widget that is not a TfrmMsgDlg yields the default snapshot: empty texts, null pictures
    // and leftX of -1, which no test expects, so the checks fail instead of dereferencing null.
    if (!dlg)
        return seen;
    seen.title = dlg->lbMsgTitle->text();
    seen.content = dlg->lbContentTxt->text();
    seen.rightVisible = dlg->imgRight->isVisible();
    // Only the left button's x is recorded, because one-button types move the left button and hide
    // the right one.
    seen.leftX = dlg->imgLeft->x();
    seen.left = dlg->imgLeft->pixmap();
    seen.right = dlg->imgRight->pixmap();
    return seen;
}

}  // namespace

TEST_F(MsgDlgTest, LaidOutAsDesigned)
{
    TfrmMsgDlg dlg;
    EXPECT_EQ(dlg.size(), QSize(355, 185));
    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    // The 0.01 tolerance allows for the stored opacity not being exactly 240/255 (about 0.941).
    EXPECT_NEAR(dlg.windowOpacity(), 240.0 / 255.0, 0.01);
    EXPECT_EQ(dlg.imgDlgTitle->geometry(), QRect(0, 0, 355, 40));
    EXPECT_EQ(dlg.lbContentTxt->geometry(), QRect(32, 50, 297, 73));
    EXPECT_TRUE(dlg.lbContentTxt->wordWrap());
    EXPECT_EQ(dlg.lbContentTxt->palette().color(QPalette::WindowText), QColor(52, 36, 148));
    EXPECT_EQ(dlg.lbMsgTitle->palette().color(QPalette::WindowText), QColor(50, 50, 50));
    EXPECT_EQ(dlg.lbMsgTitle->font().pixelSize(), 16);
    EXPECT_TRUE(dlg.lbMsgTitle->font().bold());
    // The two 144 by 41 buttons start at x 32 and 184, which leaves 8 pixels between them (32 +
    // 144 = 176); the right button ends at 328 inside the 355-wide dialog.
    EXPECT_EQ(dlg.imgLeft->geometry(), QRect(32, 134, 144, 41));
    EXPECT_EQ(dlg.imgRight->geometry(), QRect(184, 134, 144, 41));
    EXPECT_EQ(dlg.imgLeft->cursor().shape(), Qt::PointingHandCursor);
    // With no file missing, all three backgrounds come from the client's pic/Dlg folder rather
    // than the built-in pictures.
    EXPECT_TRUE(samePicture(dlg.imgDlgTitle->pixmap(), client.file(QStringLiteral("pic/Dlg/Title.png"))));
    EXPECT_TRUE(samePicture(dlg.imgLeftBack->pixmap(), client.file(QStringLiteral("pic/Dlg/LeftBtn.bmp"))));
    EXPECT_TRUE(samePicture(dlg.imgRightBack->pixmap(), client.file(QStringLiteral("pic/Dlg/RightBtn.bmp"))));
}

TEST_F(MsgDlgTest, TypeSixHasOneCentredButtonAndEnterActsAsIt)
{
    TfrmMsgDlg dlg;
    Seen seen;
    QRegion outline;
    // The callback is registered before ShowMsgDlg because that call only returns once the dialog
    // is closed; the mask is copied while the window is still open.
    zvntest::whenModal([&](QWidget *modal) {
        seen = look(modal);
        outline = modal->mask();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    // For type 6, Return gives 1, the same value a click on the left button gives for type 3
    // further down.
    EXPECT_EQ(dlg.ShowMsgDlg(QStringLiteral("确认要继续吗？"), 6), 1);
    EXPECT_EQ(seen.title, QStringLiteral("请确认"));
    EXPECT_EQ(seen.content, QStringLiteral("确认要继续吗？"));
    EXPECT_FALSE(seen.rightVisible);
    // With the right button hidden, the left one is centred: (355 - 144) / 2 = 105.5, truncated to
    // 105.
    EXPECT_EQ(seen.leftX, 105);
    // "确定": w = 30, painted at (144 - 15) / 2 = 64.
    EXPECT_TRUE(samePicture(seen.left, expectedButton("LeftBtn.bmp", QStringLiteral("确定"), 64)));
    // The rounded outline leaves the very corners out.
    EXPECT_FALSE(outline.contains(QPoint(0, 0)));
    // (354, 184) is the bottom-right pixel of the 355 by 185 window.
    EXPECT_FALSE(outline.contains(QPoint(354, 184)));
    EXPECT_TRUE(outline.contains(QPoint(6, 6)));
    EXPECT_TRUE(outline.contains(QPoint(177, 92)));
}

TEST_F(MsgDlgTest, SecondShowingKeepsNoTraceOfTheFirstCaptions)
{
    TfrmMsgDlg dlg;
    Seen first;
    zvntest::whenModal([&](QWidget *modal) {
        first = look(modal);
        QTest::mouseClick(static_cast<TfrmMsgDlg *>(modal)->imgRight, Qt::LeftButton);
    });
    EXPECT_EQ(dlg.ShowMsgDlg(QStringLiteral("版本 1.0"), 5), 0);
    EXPECT_EQ(first.title, QStringLiteral("版本信息"));
    EXPECT_TRUE(samePicture(first.left, expectedButton("LeftBtn.bmp", QStringLiteral("关闭"), 64)));

    Seen second;
    zvntest::whenModal([&](QWidget *modal) {
        second = look(modal);
        QTest::mouseClick(static_cast<TfrmMsgDlg *>(modal)->imgLeft, Qt::LeftButton);
    });
    // The same dialog object is reused; type 3 shows both buttons again and repaints both
    // captions.
    EXPECT_EQ(dlg.ShowMsgDlg(QStringLiteral("网络异常"), 3), 1);
    EXPECT_EQ(second.title, QStringLiteral("错误"));
    EXPECT_TRUE(second.rightVisible);
    EXPECT_EQ(second.leftX, 32);
    EXPECT_TRUE(samePicture(second.left, expectedButton("LeftBtn.bmp", QStringLiteral("确定"), 64)));
    EXPECT_TRUE(samePicture(second.right, expectedButton("RightBtn.bmp", QStringLiteral("取消"), 64)));
    // The left picture differs from the first showing's, so the new caption replaced the old one
    // instead of being painted over it, which the match with the clean-file reference above also
    // shows.
    EXPECT_FALSE(samePicture(second.left, first.left));

    // After a one-button showing the two buttons are back in their places.
    zvntest::whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Enter); });
    // Keypad Enter closes a type 6 dialog just as Return does. Its result is not checked here,
    // only the layout it leaves for the next showing.
    dlg.ShowMsgDlg(QString(), 6);
    Seen third;
    zvntest::whenModal([&](QWidget *modal) {
        third = look(modal);
        // Closing the window without pressing a button makes ShowMsgDlg return 0.
        modal->close();
    });
    EXPECT_EQ(dlg.ShowMsgDlg(QString(), 1), 0);
    EXPECT_EQ(third.leftX, 32);
    EXPECT_TRUE(third.rightVisible);
}

TEST_F(MsgDlgTest, EscapeDoesNothingAndUnknownTypesHaveNoTexts)
{
    TfrmMsgDlg dlg;
    bool openAfterEscape = false;
    Seen seen;
    zvntest::whenModal([&](QWidget *modal) {
        seen = look(modal);
        // Neither Escape nor Space closes the dialog, so it must still be visible after both keys.
        QTest::keyClick(modal, Qt::Key_Escape);
        QTest::keyClick(modal, Qt::Key_Space);
        openAfterEscape = modal->isVisible();
        modal->close();
    });
    // Type 9 is not one of the known types: the title is empty and the left picture stays the
    // clean file with no caption painted on it.
    EXPECT_EQ(dlg.ShowMsgDlg(QStringLiteral("内容"), 9), 0);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(seen.title.isEmpty());
    EXPECT_TRUE(samePicture(seen.left, client.file(QStringLiteral("pic/Dlg/LeftBtn.bmp"))));
}

TEST(MsgDlgWidthTest, CaptionWidthEstimate)
{
    struct Case {
        const char *text;
        int size;
        int width;
    };
    // The table pins the estimate. At size 12, two or three characters give 30 and four give 60.
    // For two characters, size 10 gives 15 and size 8 gives 10. Size 9, an empty string and a
    // Latin letter all give 0.
    const Case cases[] = {
        {"确定", 12, 30}, {"确定", 10, 15}, {"确定", 8, 10}, {"确定", 9, 0}, {"", 12, 0},
        {"版本信", 12, 30}, {"版本信息", 12, 60}, {"a", 12, 0},
    };
    for (const Case &c : cases) {
        // The trace labels a failure with the text and size of the case that failed.
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.size));
        EXPECT_EQ(TfrmMsgDlg::GetChnStrWidth(QString::fromUtf8(c.text), c.size), c.width);
    }
}

TEST(MsgDlgPicturesTest, MissingPictureIsReportedAndLaterOnesKeepTheBuiltInPictures)
{
    TempClient client;
    zvntest::copySamplePictures(client);
    // The left button back is removed before the dialog is built, because the constructor loads
    // the pictures.
    QFile::remove(client.file(QStringLiteral("pic/Dlg/LeftBtn.bmp")));
    TfrmMsgDlg dlg;
    EXPECT_TRUE(samePicture(dlg.imgDlgTitle->pixmap(), client.file(QStringLiteral("pic/Dlg/Title.png"))));
    // Both button backs are expected to be the built-in pictures, although RightBtn.bmp is still
    // on disk; the title is still expected from its file.
    EXPECT_TRUE(samePicture(dlg.imgLeftBack->pixmap(), builtInPicture(QStringLiteral("dlgLeftBtn.png"))));
    EXPECT_TRUE(samePicture(dlg.imgRightBack->pixmap(), builtInPicture(QStringLiteral("dlgRightBtn.png"))));

    QMessageBox *box = nullptr;
    // The report is looked for among the visible top-level widgets; if several message boxes are
    // open, the last one found is used.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
            box = b;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(QStringLiteral("LeftBtn.bmp")));
    // The box is closed so it does not remain open into later tests.
    box->close();
}
