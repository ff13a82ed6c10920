#include "base/Workers.h"

#include <atomic>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "base/UiThread.h"
#include "base/WorkInProgress.h"

namespace {
std::atomic<bool> g_shuttingDown{false};
std::atomic<int> g_running{0};
}  // namespace

AppLifetime& Lifetime() {
    static AppLifetime lifetime;
    return lifetime;
}

bool ShuttingDown() { return g_shuttingDown.load(); }

void BeginShutdown() {
    if (g_shuttingDown.exchange(true)) return;
    Q_EMIT Lifetime().shuttingDown();
}

void ReopenAfterShutdownForTests() { g_shuttingDown = false; }

int RunningWorkers() { return g_running.load(); }

bool WaitForWorkers(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (g_running.load() > 0 && !deadline.hasExpired()) {
        // Steps that workers hand to this thread must still be delivered (and are
        // skipped while closing), or a worker would wait for them forever.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return g_running.load() == 0;
}

ApiWorker::ApiWorker() {
    // Counted from creation, not from start, so a worker can never be missed
    // between the two.
    ++g_running;
    connect(
        this, &QThread::finished, this, [] { --g_running; }, Qt::DirectConnection);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

ApiWorker::~ApiWorker() = default;

void ApiWorker::trackAs(int workToken) {
    m_workToken = workToken;
    // Whatever way the worker ends, its mark goes with it.
    connect(
        this, &QThread::finished, QCoreApplication::instance(),
        [workToken] { Work().end(workToken); }, Qt::QueuedConnection);
}

void ApiWorker::endTrackedWork() {
    if (m_workToken == 0) return;
    const int token = m_workToken;
    RunOnUiThread([token] { Work().end(token); });
}
