/*
 * Window helpers shared by the borderless windows. They set up fonts, build labels, centre a
 * window, drag it, show non-modal error boxes, play an opening animation and end the program. Each
 * function acts at once on the widget it is given. DragToMove lives as a child of its window and
 * filters that window's events. QuitRequest either hands the request to a handler or defers the
 * exit until the main loop is idle.
 */
#include "common/widgets/WindowKit.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace zvn::ui {

void installFontSubstitutes()
{
    // The candidates are kept in the order listed, so the first installed one is tried first.
    // Names are matched case-insensitively.
    const QStringList families = QFontDatabase::families();
    QStringList substitutes;
    for (const char *candidate : {"Microsoft YaHei", "WenQuanYi Micro Hei", "Noto Sans CJK SC",
                                  "Source Han Sans SC", "Droid Sans Fallback"}) {
        const QString name = QString::fromLatin1(candidate);
        if (families.contains(name, Qt::CaseInsensitive))
            substitutes.append(name);
    }
    // Only when "微软雅黑" itself is not installed; with no candidate found, nothing is changed.
    if (!substitutes.isEmpty() && !families.contains(QStringLiteral("微软雅黑")))
        QFont::insertSubstitutions(QStringLiteral("微软雅黑"), substitutes);
}

QFont uiFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QLabel *whiteLabel(QWidget *parent, const QRect &geometry, int pixelSize, const QString &text, bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setFont(uiFont(pixelSize, bold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void centreOnDesktop(QWidget *window)
{
    // Falls back to the primary screen; with no screen at all the window stays where it is.
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->availableGeometry();
    // For example, with an available area of 1920 x 1040 at the origin, the centre is (959, 519),
    // and a 400 x 300 window moves to (759, 369).
    window->move(desktop.center() - QPoint(window->width() / 2, window->height() / 2));
}

DragToMove::DragToMove(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

// Records the offset on a left press and moves the window while the left button stays down. The
// event always goes on to the base filter, which returns false, so the window still handles it.
bool DragToMove::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton)
                m_offset = mouse->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
        } else if (event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->buttons() & Qt::LeftButton)
                m_window->move(mouse->globalPosition().toPoint() - m_offset);
        }
    }
    return QObject::eventFilter(watched, event);
}

void showErrorBox(QWidget *parent, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
                                QMessageBox::Ok, parent);
    // The box deletes itself once closed, and show() returns at once, so the caller does not wait
    // for Ok.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void animateFromCentre(QWidget *window, int ms)
{
    // Without a screen (headless runs) there is nothing to see and no window shape to set.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    // Parented to the window and started with DeleteWhenStopped, so it is freed when it ends or
    // with the window.
    auto *animation = new QVariantAnimation(window);
    animation->setDuration(ms);
    animation->setStartValue(0.05);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, window, [window](const QVariant &value) {
        const double share = value.toDouble();
        // For example, a 400 x 300 window at the start value 0.05 shows a 20 x 15 rectangle around
        // its centre. qMax keeps at least 1 pixel each way.
        const QSize size(qMax(1, qRound(window->width() * share)), qMax(1, qRound(window->height() * share)));
        QRect visible(QPoint(), size);
        visible.moveCenter(window->rect().center());
        window->setMask(visible);
    });
    // Clearing the mask at the end shows the whole window and lets the mouse reach every part of
    // it.
    QObject::connect(animation, &QVariantAnimation::finished, window, [window] { window->clearMask(); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void QuitRequest::request() const
{
    // A handler replaces the exit entirely, and the asked flag is not set.
    if (m_handler) {
        m_handler();
        return;
    }
    // The application ends when its main loop is about to wait for the next event: never in a
    // nested loop (a download, a modal window) and never while an event handler still runs and
    // pumps messages, so that the handler that asked finishes its work first. Asking again
    // changes nothing.
    static bool asked = false;
    if (asked)
        return;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(qApp->thread());
    // Without a dispatcher for the main thread, the exit is queued through a zero timer instead.
    if (!dispatcher) {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return;
    }
    asked = true;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, qApp, [] {
        // Level 1 is the main loop itself; a nested loop waits at a higher level.
        if (QThread::currentThread()->loopLevel() <= 1)
            QCoreApplication::exit(0);
    });
}

}  // namespace zvn::ui
