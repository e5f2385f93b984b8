// Lookup of top-level windows by title on the X display: the window manager's client list
// (_NET_CLIENT_LIST), or the root window's children when no window manager keeps one; each
// window's title is its _NET_WM_NAME, else its WM_NAME.
#include "platform/System.h"

#ifdef ZVN_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace platform {

namespace {

#ifdef ZVN_HAVE_X11

// A window may vanish between listing and asking for its title; that is no error here.
int ignoreXErrors(Display *, XErrorEvent *)
{
    // Returning 0 discards the error; this handler is installed only while one lookup runs.
    return 0;
}

// Prefers the window manager's list and falls back to the root's children when that atom does not
// exist, the property cannot be read, it has the wrong type, or it is empty. Passing True to
// XInternAtom returns None instead of creating a missing atom.
QList<Window> clientList(Display *display, Window root)
{
    QList<Window> windows;
    const Atom listAtom = XInternAtom(display, "_NET_CLIENT_LIST", True);
    if (listAtom != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, root, listAtom, 0, 65536, False, XA_WINDOW, &type, &format,
                               &count, &remaining, &data) == Success
            && data) {
            // Xlib hands format-32 data to the client as an array of long, hence the unsigned long
            // cast.
            if (type == XA_WINDOW && format == 32) {
                const auto *ids = reinterpret_cast<const unsigned long *>(data);
                for (unsigned long i = 0; i < count; ++i)
                    windows.append(Window(ids[i]));
            }
            XFree(data);
        }
        if (!windows.isEmpty())
            return windows;
    }
    Window rootReturn = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children) {
        for (unsigned int i = 0; i < count; ++i)
            windows.append(children[i]);
        XFree(children);
    }
    return windows;
}

QString windowTitle(Display *display, Window window)
{
    // The length 4096 counts 32-bit units, so at most 16384 bytes of title are read; an empty or
    // mistyped title falls through to WM_NAME.
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", True);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", True);
    if (netName != None && utf8 != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, window, netName, 0, 4096, False, utf8, &type, &format, &count,
                               &remaining, &data) == Success
            && data) {
            QString title;
            if (type == utf8 && format == 8)
                title = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
            XFree(data);
            if (!title.isEmpty())
                return title;
        }
    }
    XTextProperty property{};
    if (XGetWMName(display, window, &property) && property.value) {
        QString title;
        char **list = nullptr;
        int count = 0;
        // Success or a positive count of unconvertible characters both yield a list; a negative
        // error falls back to reading plain STRING data as Latin-1.
        if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list) {
            if (count > 0 && list[0])
                title = QString::fromUtf8(list[0]);
            XFreeStringList(list);
        } else if (property.encoding == XA_STRING && property.format == 8) {
            title = QString::fromLatin1(reinterpret_cast<const char *>(property.value), int(property.nitems));
        }
        XFree(property.value);
        // Once WM_NAME is read, its title is returned even when empty.
        return title;
    }
    return QString();
}

// Opens a display connection of its own for each call and compares titles exactly and
// case-sensitively; no display means false.
bool x11WindowWithTitleExists(const QString &title)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const auto previous = XSetErrorHandler(ignoreXErrors);
    bool found = false;
    const QList<Window> windows = clientList(display, DefaultRootWindow(display));
    for (Window w : windows) {
        if (windowTitle(display, w) == title) {
            found = true;
            break;
        }
    }
    // XSync makes errors from requests still in flight arrive while ignoreXErrors is installed,
    // not after the previous handler is restored.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found;
}

#endif

}  // namespace

// Without X11 support no window is ever found.
bool System::windowWithTitleExists(const QString &title)
{
#ifdef ZVN_HAVE_X11
    return x11WindowWithTitleExists(title);
#else
    Q_UNUSED(title);
    return false;
#endif
}

}  // namespace platform
