#include "base/WindowInputHold.h"

#include <QApplication>
#include <QCursor>
#include <QWindow>

#include "base/InputHold.h"
#include "base/UiThread.h"

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

WindowInputHold::WindowInputHold() {
    // Only the user-interface thread of a widget program has windows to hold.
    if (!OnUiThread() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) m_held.append(w);
    qApp->installEventFilter(this);
    m_active = true;
}

WindowInputHold::~WindowInputHold() {
    if (m_active) qApp->removeEventFilter(this);
}

bool WindowInputHold::holds(QObject* target) const {
    if (auto* window = qobject_cast<QWindow*>(target)) {
        for (const auto& held : m_held)
            if (held && held->windowHandle() == window) return true;
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget) return false;
    QWidget* top = widget->window();
    for (const auto& held : m_held)
        if (held == top) return true;
    return false;
}

bool WindowInputHold::eventFilter(QObject* watched, QEvent* event) {
    return IsUserInput(event->type()) && holds(watched);
}

void InstallWindowWaits() {
    InputHold::install(
        []() -> std::unique_ptr<QObject> { return std::make_unique<WindowInputHold>(); });
    BusyPointer::install([](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    });
}
