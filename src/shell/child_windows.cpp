#include "shell/child_windows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "shell/window_places.h"

ChildWindows::ChildWindows(QWidget* main) : QObject(main), m_main(main) {}

ChildWindows::~ChildWindows() {
    for (const QPointer<QWidget>& window : std::as_const(m_windows)) {
        if (window) {
            disconnect(window, nullptr, this, nullptr);
            window_places::save(window);
            delete window;
        }
    }
}

void ChildWindows::open(QWidget* window, Blocking blocking) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_windows.removeAll(nullptr);
    m_windows << window;
    if (blocking == Blocking::Yes) {
        ++m_blocking;
        m_main->setEnabled(false);
        connect(window, &QObject::destroyed, this, [this] {
            if (--m_blocking == 0) {
                m_main->setEnabled(true);
            }
        });
    }
    window->installEventFilter(this);
    const bool placed = window_places::restore(window);
    if (!placed) {
        // The size the window's layout asks for (adjustSize() would cap it at two thirds of
        // the screen); centre() cuts it to the screen.
        if (const QSize wanted = window->sizeHint(); wanted.isValid()) {
            window->resize(wanted);
        } else {
            window->adjustSize();
        }
        centre(window);
    }
    window->winId();
    if (QWindow* handle = window->windowHandle(); handle && m_main->windowHandle()) {
        handle->setTransientParent(m_main->windowHandle());
    }
    window->show();
    // The window frame's size is known only once the window is shown: fit it again with it.
    if (!placed) {
        centre(window);
    }
    // A window put back at its old size gets no resize that would lay it out: do it now, so it
    // opens complete either way.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->raise();
    window->activateWindow();
}

bool ChildWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) {
        window_places::save(static_cast<QWidget*>(watched));
    }
    return QObject::eventFilter(watched, event);
}

void ChildWindows::centre(QWidget* window) const {
    QScreen* screen = m_main->screen() ? m_main->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // A window taller or wider than the screen is shrunk as far as its layout allows, and its
    // top left corner stays on the screen so the title bar can always be reached.
    const QRect available = screen->availableGeometry();
    const QSize decoration = window->frameGeometry().size() - window->size();
    window->resize(window->size().boundedTo(available.size() - decoration));
    QRect frame = window->frameGeometry();
    frame.moveCenter(available.center());
    window->move(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
}
