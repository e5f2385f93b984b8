// The portal's pictures: the skin pictures of a client folder (pic/Portal/...) and the ones
// compiled into the portal's windows.
#pragma once

#include <QImage>
#include <QString>

namespace artwork {

enum class Look { Normal, Down, Over };
enum class PortalIcon { Home, Results, Exam, Teaching, Setting, Contact, Account };
enum class DockFrameKind { Exam, Teaching, Account };

// Minimise and close buttons of the logon window (30 x 30), over the service's page.
QImage portalLogonButton(bool close, Look look);

// Main window: the logo (110 x 80), the title banner (460 x 79), the separator line (1050 x 1),
// the navigation column's background (110 x 659) and its two-dimensional code (85 x 85).
QImage portalLogo();
QImage portalBanner();
QImage portalLine();
QImage portalNavBackground();
QImage portalQrCode();
// A navigation button (110 x 110) with its icon and caption.
QImage portalNavButton(PortalIcon icon, const QString &caption, Look look);
// The setting and contact buttons of the navigation column (45 x 45).
QImage portalSideButton(PortalIcon icon);
// The account button of the top bar (80 x 80).
QImage portalAccountButton(Look look);
// Minimise and close buttons of the top bar (40 x 80).
QImage portalBarButton(bool close, Look look);

// Dock bar: a frame's background (160 x 680), a frame button with its caption (156 x 40) and
// the plain hover picture the frames' buttons carry before the skin is loaded.
QImage portalFrameBackground(DockFrameKind kind);
QImage portalFrameButton(const QString &caption, Look look, bool onTeal);
QImage portalFrameHover(bool onTeal);

}  // namespace artwork
