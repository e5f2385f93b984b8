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

namespace artwork {

// ---- installer and uninstaller (package picture set "Resource/Background<N>/") -------------------

enum class SetupScreen { Main, Option, Complete };
// Installer backgrounds: the compact screen (560 x 422), the expanded one (560 x 528), the
// completion screen (560 x 422) and slide k of the installing screen (560 x 422).
QImage setupBackground(SetupScreen screen);
QImage setupSlide(int k);
// A wide action button (198 x 43) with its caption, normal or pressed.
QImage setupButton(const QString &caption, bool down);
// Tick box (14 x 13), ticked or not.
QImage tickBox(bool ticked);
// The layout toggle's arrow (15 x 15), pointing down or up.
QImage optionArrow(bool up);
// A progress bar at percent (width x height).
QImage progressBar(int percent, int width, int height);
// The installer window's own pictures: the close button (13 x 11; 0 normal, 1 pressed, 2 hover),
// the folder box frame (392 x 35) and the browse button (47 x 35).
QImage setupCloseButton(int state);
QImage folderFrame();
QImage browseButton();

enum class UninstallScreen { Main, Progress, Complete };
// Uninstaller backgrounds (410 x 240) and its buttons (103 x 34).
QImage uninstallBackground(UninstallScreen screen);
QImage uninstallButton(const QString &caption, bool down);

}  // namespace artwork
