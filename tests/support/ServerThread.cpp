#include "ServerThread.h"

namespace fake {

ServerThread::ServerThread(const QSslConfiguration& config, quint16 port,
                           HttpsListener::Handler handler)
    : m_config(config), m_requestedPort(port), m_handler(std::move(handler)) {
    setObjectName(QStringLiteral("FakeProvider"));
}

ServerThread::~ServerThread() { stop(); }

quint16 ServerThread::startListening() {
    enter(Phase::Starting);
    start();
    waitWhile(Phase::Starting);
    std::lock_guard lock(m_mutex);
    return m_phase == Phase::Listening ? m_port : 0;
}

void ServerThread::stop() {
    {
        std::lock_guard lock(m_mutex);
        if (m_phase == Phase::Idle) return;
    }
    // quit() before the loop has started still makes exec() return at once.
    quit();
    waitWhile(Phase::Listening);
    wait();
    enter(Phase::Idle);
}

void ServerThread::run() {
    {
        HttpsListener listener(m_config, m_handler);
        const bool listening = listener.listen(m_requestedPort);
        enter(listening ? Phase::Listening : Phase::Finished, listener.port());
        if (listening) exec();
        listener.shutdown();
    }
    enter(Phase::Finished);
}

void ServerThread::enter(Phase phase, quint16 port) {
    // Notified under the lock: once the owner sees Finished it may destroy us, so this
    // thread must not touch the condition variable after letting go of the mutex.
    std::lock_guard lock(m_mutex);
    m_phase = phase;
    if (phase == Phase::Listening) m_port = port;
    m_changed.notify_all();
}

void ServerThread::waitWhile(Phase phase) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this, phase] { return m_phase != phase; });
}

}  // namespace fake
