#pragma once

// Reports the first paint of a window on stdout ("painted") and ends the process
// at once, so that a parent can time a start from its launch to the first
// painted window. Both sides of the start-up benchmark use it, so they pay the
// same for being watched.

#include <cstdio>
#include <cstdlib>

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

class FirstPaint : public QObject {
public:
    static void watch(QWidget& window) { window.installEventFilter(new FirstPaint(&window)); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Once the paint has been handled and flushed to the screen.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            });
        return false;
    }

private:
    using QObject::QObject;
};
