// The plumbing that every borderless window of the suite shares: fonts, white labels on the
// window's picture, centring, dragging by the picture, the quit request, the error box and the
// registration of pictures compiled into a program's library.
#pragma once

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace zvn::ui {

// ---- fonts ------------------------------------------------------------------------------------

// The fonts the suite's windows name ("微软雅黑") are not on every desktop: substitute a CJK font
// of the system so that Chinese captions never show as boxes. Call once after the application
// object exists.
void installFontSubstitutes();

// "微软雅黑" at a pixel size, optionally bold.
QFont uiFont(int pixelSize, bool bold = false);

// ---- window parts -----------------------------------------------------------------------------

// A label in white "微软雅黑" over the window's picture, left-aligned and vertically centred.
QLabel *whiteLabel(QWidget *parent, const QRect &geometry, int pixelSize, const QString &text, bool bold = false);

// Places a top-level window in the middle of the desktop it is on.
void centreOnDesktop(QWidget *window);

// A window without a frame is moved by dragging its picture: every press and move that reaches
// the window itself (its pictures and labels pass them on; buttons keep theirs) moves it.
// Lives as a child of the window.
class DragToMove : public QObject {
    Q_OBJECT
public:
    explicit DragToMove(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QPoint m_offset;
};

// A non-modal error box over the window (the window stays usable).
void showErrorBox(QWidget *parent, const QString &text);

// The window appears growing from its centre over ms milliseconds: what is seen of it is a
// rectangle around its centre that widens to the whole window (the window itself keeps its size).
void animateFromCentre(QWidget *window, int ms);

// ---- ending the program -----------------------------------------------------------------------

// What a window's "quit" does: ask the application to end once control is back in its main
// message loop (also when asked before the loop runs), never inside a nested loop of a long step
// or while the handler that asked is still running. Tests record the request instead.
class QuitRequest {
public:
    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    void request() const;

private:
    std::function<void()> m_handler;
};

}  // namespace zvn::ui

// Defines, at global scope, zvnRegisterResources_<name>(): registers the resource file
// <name>.qrc compiled into a static library, once per process (Q_INIT_RESOURCE works only from
// the global namespace).
#define ZVN_RESOURCE_REGISTRATION(name)                                                                  \
    static void zvnRegisterResources_##name()                                                            \
    {                                                                                                    \
        static const bool registered = [] {                                                              \
            Q_INIT_RESOURCE(name);                                                                       \
            return true;                                                                                 \
        }();                                                                                             \
        Q_UNUSED(registered);                                                                            \
    }
