// Picture files of the suite's windows: read through the platform layer (so that a path from a
// settings file finds its file whatever the case of its letters), never cached.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

class QLabel;

namespace zvn::ui {

// The picture in the file (PNG, BMP, JPEG, ICO, ...); a null image when the file is missing or
// is not a picture. reason, when given, receives why.
QImage readPicture(const QString &path, QString *reason = nullptr);

// The same, raising zvn::Error with a Chinese message when the picture cannot be read.
QPixmap readPictureOrThrow(const QString &path);

// Shows the picture in the file in label. False, and the picture shown before kept, when the
// file cannot be read as a picture.
bool loadPictureInto(QLabel *label, const QString &path);

}  // namespace zvn::ui
