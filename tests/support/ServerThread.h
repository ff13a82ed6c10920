#pragma once

// The fake provider's own thread: it makes the listener, runs its event loop and takes
// it down again, so no Qt object ever crosses threads. The hand-overs with the thread
// that owns it go through a std::mutex, which thread sanitizer can see (it cannot see
// Qt's own semaphores and event queue in an uninstrumented Qt).

#include <condition_variable>
#include <mutex>

#include <QSslConfiguration>
#include <QThread>

#include "HttpsListener.h"

namespace fake {

class ServerThread : public QThread {
public:
    ServerThread(const QSslConfiguration& config, quint16 port, HttpsListener::Handler handler);
    ~ServerThread() override;

    // Starts the thread and waits until it listens; the port, or 0 when it cannot.
    quint16 startListening();
    // Drops every connection, stops listening and joins. Safe to call twice.
    void stop();

protected:
    void run() override;

private:
    enum class Phase { Idle, Starting, Listening, Finished };
    void enter(Phase phase, quint16 port = 0);
    void waitWhile(Phase phase);

    const QSslConfiguration m_config;
    const quint16 m_requestedPort;
    const HttpsListener::Handler m_handler;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Phase m_phase = Phase::Idle;
    quint16 m_port = 0;
};

}  // namespace fake
