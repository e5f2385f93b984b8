// Helpers of the window tests: a client folder with the sample pictures, picture comparison and
// acting on a modal window while its own message loop runs.
#pragma once

#include "common/widgets/WizardBoxes.h"
#include "tests/support/TempClient.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zvntest {

// Copies the sample client folder's pictures (pic/, Resource/) into the test client.
inline void copySamplePictures(const TempClient &client)
{
    const QString source = QStringLiteral(ZVN_SOURCE_DIR "/sample/client/");
    for (const char *sub : {"pic", "Resource"}) {
        QDirIterator it(source + QLatin1String(sub), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString relative = from.mid(source.size());
            QDir().mkpath(QFileInfo(client.file(relative)).absolutePath());
            QFile::copy(from, client.file(relative));
        }
    }
}

inline QImage normalised(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

inline bool samePicture(const QPixmap &a, const QPixmap &b)
{
    return !a.isNull() && !b.isNull() && normalised(a.toImage()) == normalised(b.toImage());
}

inline bool samePicture(const QPixmap &a, const QString &file)
{
    return samePicture(a, QPixmap(file));
}

// Writes a plain picture of one colour.
inline void writeColourPicture(const QString &path, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QDir().mkpath(QFileInfo(path).absolutePath());
    image.save(path);
}

// Runs action on the modal window once it is up (inside its own message loop).
inline void whenModal(std::function<void(QWidget *)> action, int triesLeft = 200)
{
    QTimer::singleShot(5, [action, triesLeft] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible())
            action(modal);
        else if (triesLeft > 0)
            whenModal(action, triesLeft - 1);
    });
}

// Answers the next question or hint box of the installer or the uninstaller once it is up, for
// as long as context lives: appends its text to texts and confirms the question (confirm) or
// closes the box.
inline void answerNextBox(QObject *context, bool confirm, QStringList *texts, int triesLeft = 200)
{
    QTimer::singleShot(5, context, [context, confirm, texts, triesLeft] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            if (triesLeft > 0)
                answerNextBox(context, confirm, texts, triesLeft - 1);
            return;
        }
        auto *box = static_cast<zvn::wizard::TWizardBox *>(modal);
        texts->append(box->lbContentTxt->text());
        if (auto *dlg = qobject_cast<zvn::wizard::TfrmMsgDlg *>(modal); dlg && confirm)
            dlg->pnlConfirmClick();
        else
            modal->close();
    });
}

}  // namespace zvntest
