// The suite's pictures, drawn in code so that they can be re-made and re-skinned: one palette
// (deep sea blue to aqua), soft gradients, antialiased edges, Chinese captions in a CJK font.
#pragma once

#include <QImage>
#include <QString>

namespace artwork {

// Updater window background, busy frame 1..4 (560 x 251).
QImage updaterBackground(int frame);
// Confirmation window background with its question (560 x 251).
QImage confirmBackground();
// Confirmation buttons (120 x 34).
QImage confirmButton(bool yes, bool over);
// Minimise and close buttons of the updater window (23 x 23).
QImage titleButton(bool close, bool over);
// Message dialog title bar (355 x 40) and its two button pictures (144 x 41, opaque).
QImage dialogTitle();
QImage dialogButton(bool left);
// The suite's logo mark, square.
QImage logo(int size);

}  // namespace artwork
