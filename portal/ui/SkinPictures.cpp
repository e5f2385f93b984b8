/*
 * Turns picture bytes into pixmaps. Built-in pictures come from the compiled-in ":/portal/"
 * resources, and skin files are decoded from memory with a decoder picked by their extension.
 * PngButtonPictures puts decoded PNG bytes into one of an image button's three picture slots.
 * Every decode goes through one helper that forces the given format and returns the reader's
 * reason on failure; the callers turn that reason into zvn::Error.
 */
#include "portal/ui/SkinPictures.h"

#include "common/Error.h"
#include "common/widgets/TPngButton.h"
#include "common/widgets/WindowKit.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

ZVN_RESOURCE_REGISTRATION(portal)

namespace zvn::portal {

namespace {

QImage decode(const QByteArray &bytes, const QByteArray &format, QString &reason)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Only the given format is tried: JPEG bytes under a ".png" name come back null with the
    // reader's error, instead of being read as JPEG.
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        reason = reader.errorString();
    return image;
}

}  // namespace

QPixmap builtInPicture(const QString &name)
{
    // Registration runs on every call, before the lookup; a name not in the resources gives a null
    // pixmap, not an error.
    zvnRegisterResources_portal();
    return QPixmap(QStringLiteral(":/portal/") + name);
}

QPixmap decodePicture(const QString &path, const QByteArray &bytes)
{
    // The extension is lowercased, so "Logo.JPG" gives "jpg" and the "jpeg" decoder. A path with
    // no extension falls through to the error, with nothing after the dot.
    const QString extension = QFileInfo(path).suffix().toLower();
    QByteArray format;
    if (extension == QLatin1String("png"))
        format = "png";
    else if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        format = "jpeg";
    else if (extension == QLatin1String("bmp"))
        format = "bmp";
    else if (extension == QLatin1String("ico"))
        format = "ico";
    else if (extension == QLatin1String("gif"))
        format = "gif";
    else
        throw Error(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    QString reason;
    const QImage image = decode(bytes, format, reason);
    if (image.isNull())
        throw Error(QStringLiteral("The picture \"%1\" cannot be read: %2").arg(path, reason));
    return QPixmap::fromImage(image);
}

void PngButtonPictures::loadPng(PictureSlot slot, const QString &path, const QByteArray &bytes)
{
    QString reason;
    // The bytes are always decoded as PNG, whatever the path's extension.
    const QImage image = decode(bytes, "png", reason);
    if (image.isNull())
        throw Error(QStringLiteral("The picture \"%1\" is not a valid PNG picture: %2").arg(path, reason));
    const QPixmap picture = QPixmap::fromImage(image);
    switch (slot) {
    case PictureSlot::Normal:
        m_button->setImageNormal(picture);
        break;
    case PictureSlot::Down:
        m_button->setImageDown(picture);
        break;
    case PictureSlot::Over:
        m_button->setImageOver(picture);
        break;
    }
}

}  // namespace zvn::portal
