// The portal's pictures: the built-in ones compiled into the program, and the skin pictures that
// the loaders of the core put into image buttons and picture controls.
#pragma once

#include "portal/core/SkinLoading.h"

#include <QByteArray>
#include <QPixmap>
#include <QString>

namespace zvn::ui {
class TPngButton;
}

namespace zvn::portal {

// A built-in picture ("logonClose.png", ...).
QPixmap builtInPicture(const QString &name);

// The picture held in bytes (read from path), its decoder chosen by the file's extension;
// raises zvn::Error when the extension is unknown or the bytes are not such a picture.
QPixmap decodePicture(const QString &path, const QByteArray &bytes);

// The three picture slots of an image button, for the skin loaders.
class PngButtonPictures : public ModelPictures {
public:
    explicit PngButtonPictures(ui::TPngButton *button) : m_button(button) {}
    void loadPng(PictureSlot slot, const QString &path, const QByteArray &bytes) override;

private:
    ui::TPngButton *m_button;
};

}  // namespace zvn::portal
