#pragma once

// Lifetime of the short-lived worker threads. Workers are started and forgotten;
// this keeps just enough track of them that closing the window can end the
// program promptly: in-flight requests are aborted, steps handed to the closed
// window are skipped, and the process waits (bounded) for the threads to end.

#include <QObject>
#include <QThread>

class AppLifetime : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // Emitted once, on the user-interface thread, when the program starts to close.
    void shuttingDown();
};

AppLifetime& Lifetime();
bool ShuttingDown();
// Marks the program as closing and aborts every request in flight.
void BeginShutdown();
// Tests that close a window more than once per run: the program counts as open
// again. Never called by the program itself.
void ReopenAfterShutdownForTests();
// Processes events until no worker runs or timeoutMs passed; true when all ended.
bool WaitForWorkers(int timeoutMs);
int RunningWorkers();

// Base of every worker: counts itself while running and deletes itself when done.
// Subclasses override run() only and are never referred to after start().
class ApiWorker : public QThread {
    Q_OBJECT
public:
    ApiWorker();
    ~ApiWorker() override;

    // Shows the worker as running (a token of Work()) until it reports or ends.
    // Called on the user-interface thread before start().
    void trackAs(int workToken);

protected:
    // From run(): the outcome is about to be shown, so the work no longer shows as running.
    void endTrackedWork();

private:
    int m_workToken = 0;
};
