/*
 * Reads picture files for the windows. readPicture gets the file's bytes through the platform
 * layer and decodes them from memory with QImageReader, so the format comes from the contents
 * rather than the file's extension. readPictureOrThrow and loadPictureInto wrap it: the first
 * raises zvn::Error with the reason, and the second reports failure as false.
 */
#include "common/widgets/Pictures.h"

#include "common/Error.h"
#include "platform/Files.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>

namespace zvn::ui {

QImage readPicture(const QString &path, QString *reason)
{
    const auto bytes = platform::readFile(path);
    if (!bytes) {
        if (reason)
            *reason = QStringLiteral("文件不存在或无法读取");
        return {};
    }
    // The image is decoded from a buffer rather than from the path, so QImageReader never opens
    // the file itself and the file lookup stays in the platform layer.
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull() && reason)
        *reason = QStringLiteral("不是可用的图片（") + reader.errorString() + QStringLiteral("）");
    return image;
}

QPixmap readPictureOrThrow(const QString &path)
{
    QString reason;
    const QImage image = readPicture(path, &reason);
    if (image.isNull())
        throw zvn::Error(QStringLiteral("无法加载图片 ") + path + QStringLiteral("：") + reason);
    return QPixmap::fromImage(image);
}

bool loadPictureInto(QLabel *label, const QString &path)
{
    if (!label)
        return false;
    const QImage picture = readPicture(path);
    if (picture.isNull())
        return false;
    label->setPixmap(QPixmap::fromImage(picture));
    return true;
}

}  // namespace zvn::ui
