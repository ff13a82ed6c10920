#pragma once

// The longest gap between ticks of a 1 ms timer on this thread, from start()
// to stop(): the longest stretch in which the thread could not react to the
// user.

#include <algorithm>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace testsupport {

class Heartbeat : public QObject {
public:
    Heartbeat() {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = std::max(m_longest, m_clock.restart()); });
    }
    void start() {
        m_longest = 0;
        m_clock.start();
        m_timer.start(1);
    }
    // The longest gap in milliseconds.
    qint64 stop() {
        m_longest = std::max(m_longest, m_clock.elapsed());
        m_timer.stop();
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

}  // namespace testsupport
