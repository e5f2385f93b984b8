/*
 * Tests the two frameless wizard boxes that share TWizardBox: TfrmMsgDlg asks to confirm or
 * cancel, and TfrmMsgShow shows a hint with OK. The checks cover their fixed layout, which keys
 * and clicks end a modal run and with what result, and where each box is placed. Each modal check
 * first hands zvntest::whenModal the actions to take on the open box. It then calls ask, hint or
 * ShowModal, which return only after those actions close it.
 */
#include "common/widgets/TClickImage.h"
#include "common/widgets/WizardBoxes.h"
#include "tests/support/GuiTestUtil.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace zvn::wizard;

TEST(WizardBoxes, LaidOutAsDesigned)
{
    QWidget main;
    TfrmMsgDlg dlg(&main);
    TfrmMsgShow show(&main);
    for (TWizardBox *box : {static_cast<TWizardBox *>(&dlg), static_cast<TWizardBox *>(&show)}) {
        // The size is the 260 x 150 client area plus a 2-pixel border on each side: 260 + 4 = 264,
        // 150 + 4 = 154.
        EXPECT_EQ(box->size(), QSize(264, 154)) << "client 260 x 150 inside a border of 2";
        EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
        // 240 / 255 is about 0.941; the tolerance allows for how the platform stores opacity.
        EXPECT_NEAR(box->windowOpacity(), 240.0 / 255.0, 0.01);
        EXPECT_EQ(box->lbMsgTitle->geometry(), QRect(0, 0, 256, 33));
        EXPECT_EQ(box->lbMsgTitle->font().pixelSize(), 19);
        EXPECT_TRUE(box->lbMsgTitle->font().bold());
        EXPECT_EQ(box->lbContentTxt->geometry(), QRect(0, 33, 256, 59));
        EXPECT_TRUE(box->lbContentTxt->wordWrap());
        EXPECT_EQ(box->lbContentTxt->palette().color(QPalette::WindowText), QColor(73, 81, 80));
    }
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint) << "the question stays on top";
    EXPECT_FALSE(show.windowFlags() & Qt::WindowStaysOnTopHint) << "the hint does not";
    EXPECT_EQ(dlg.pnlConfirm->geometry(), QRect(44, 105, 75, 33));
    EXPECT_EQ(dlg.pnlCancle->geometry(), QRect(140, 105, 75, 33));
    EXPECT_EQ(show.pnlOK->geometry(), QRect(84, 105, 75, 33));
    EXPECT_EQ(dlg.pnlConfirm->text(), QStringLiteral("确定"));
    EXPECT_EQ(dlg.pnlCancle->text(), QStringLiteral("取消"));
    EXPECT_EQ(dlg.pnlConfirm->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(dlg.pnlConfirm->font().pixelSize(), 13);
}

TEST(WizardBoxes, EnterConfirmsEscapeAndClosingDoNot)
{
    QWidget main;
    TfrmMsgDlg dlg(&main);

    QString title;
    zvntest::whenModal([&](QWidget *modal) {
        // The title is read while the box is open, since ask sets it for the question.
        title = static_cast<TfrmMsgDlg *>(modal)->lbMsgTitle->text();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    EXPECT_TRUE(dlg.ask(QStringLiteral("是否覆盖?")));
    EXPECT_EQ(title, QStringLiteral("确认"));

    bool openAfterEscape = false;
    zvntest::whenModal([&](QWidget *modal) {
        QTest::keyClick(modal, Qt::Key_Escape);
        openAfterEscape = modal->isVisible();
        // Closing the window stands for any close that does not use a button, and ask then returns
        // false.
        modal->close();  // Alt+F4 and the like
    });
    EXPECT_FALSE(dlg.ask(QStringLiteral("是否覆盖?")));
    EXPECT_TRUE(openAfterEscape) << "Escape does nothing";

    zvntest::whenModal([&](QWidget *) { QTest::mouseClick(dlg.pnlCancle, Qt::LeftButton); });
    EXPECT_FALSE(dlg.ask(QStringLiteral("x")));
    zvntest::whenModal([&](QWidget *) { QTest::mouseClick(dlg.pnlConfirm, Qt::LeftButton); });
    EXPECT_TRUE(dlg.ask(QStringLiteral("x")));

    // The tag the caller set stays when the box is closed otherwise.
    dlg.Tag = 0;
    zvntest::whenModal([](QWidget *modal) { modal->close(); });
    dlg.ShowModal();
    EXPECT_EQ(dlg.Tag, 0);

    TfrmMsgShow show(&main);
    QString hintTitle;
    zvntest::whenModal([&](QWidget *modal) {
        hintTitle = static_cast<TfrmMsgShow *>(modal)->lbMsgTitle->text();
        // Key_Enter is the keypad key, so both Enter keys close the hint.
        QTest::keyClick(modal, Qt::Key_Enter);
    });
    show.hint(QStringLiteral("安装目录为空，请选择!"));
    EXPECT_EQ(hintTitle, QStringLiteral("提示"));
    EXPECT_FALSE(show.isVisible());
}

TEST(WizardBoxes, CentredOnTheMainWindowWhereItIsNowAndReused)
{
    // A frameless main window keeps its frame geometry equal to its geometry, which makes the
    // expected places exact.
    QWidget main(nullptr, Qt::Window | Qt::FramelessWindowHint);
    main.setGeometry(100, 80, 560, 422);
    main.show();
    TfrmMsgShow show(&main);
    QList<QPoint> places;
    const auto record = [&](QWidget *modal) {
        places.append(modal->frameGeometry().topLeft());
        // Clicking OK in code ends the modal run, so hint returns.
        static_cast<TfrmMsgShow *>(modal)->pnlOKClick();
    };
    zvntest::whenModal(record);
    show.hint(QStringLiteral("一"));
    main.move(300, 200);  // dragged
    zvntest::whenModal(record);
    show.hint(QStringLiteral("一条很长的提示信息，会在二百五十六像素宽的文字区域之内自动换行显示，不会超出边界。"));
    ASSERT_EQ(places.size(), 2);
    const QRect mainFrame = main.frameGeometry();
    const QSize own = show.frameGeometry().size();
    // The box's top left lies half the size difference in from the main window's top left, on both
    // axes.
    EXPECT_EQ(places.at(1), QPoint(mainFrame.left() + (mainFrame.width() - own.width()) / 2,
                                   mainFrame.top() + (mainFrame.height() - own.height()) / 2));
    // The main window moved from (100, 80) to (300, 200), and the box moved by the same (200,
    // 120). So its place is worked out again at each show, and the long text did not change its
    // size.
    EXPECT_EQ(places.at(1) - places.at(0), QPoint(200, 120));
    // A long text wraps inside its area: its height fits more than one line.
    EXPECT_GT(show.lbContentTxt->heightForWidth(256), show.lbContentTxt->fontMetrics().height());
}
