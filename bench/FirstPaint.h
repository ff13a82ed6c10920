#pragma once

// Reports the first paint of a window on stdout ("painted") so that a parent
// can time a start from its launch to the first painted window. Both sides of
// the start-up benchmark use it, so they pay the same for being watched.
//
// Then the process ends at once; or, when steps are watched, it first runs a
// 1 ms heartbeat on the user-interface thread for two seconds and reports its
// longest gap ("longest 12.3"): the longest stretch after the first paint in
// which the window could not have reacted to the user.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

class FirstPaint : public QObject {
public:
    enum Then { Exit, WatchSteps };

    // Watch after everything the window itself does at its first paint is in
    // place: the filter installed last sees the paint first, so the report and
    // the heartbeat's start come before any work queued for after the paint.
    static void watch(QWidget& window, Then then = Exit) {
        window.installEventFilter(new FirstPaint(&window, then));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Once the paint has been handled and flushed to the screen.
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, &FirstPaint::painted);
        }
        return false;
    }

private:
    static constexpr qint64 kWatchMs = 2000;

    FirstPaint(QObject* parent, Then then) : QObject(parent), m_then(then) {}

    void painted() {
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
        if (m_then == Exit) std::_Exit(0);
        m_since.start();
        m_beat.start();
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &FirstPaint::beat);
        m_timer.start(1);
    }

    void beat() {
        m_longestNs = std::max(m_longestNs, m_beat.nsecsElapsed());
        m_beat.restart();
        if (m_since.elapsed() < kWatchMs) return;
        std::printf("longest %.1f\n", m_longestNs / 1e6);
        std::fflush(stdout);
        std::_Exit(0);
    }

    const Then m_then;
    QTimer m_timer;
    QElapsedTimer m_since;  // from the first paint
    QElapsedTimer m_beat;   // from the last tick
    qint64 m_longestNs = 0;
};
