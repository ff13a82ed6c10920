#pragma once

// SIGINT and SIGTERM as an event: the handler only writes a byte to a pipe,
// and the event loop reads it, so whatever the command was doing ends in
// order (the request cancelled, the output flushed) rather than in the middle.
// After the first one the signal takes its usual course again, so a second
// Ctrl-C ends a run that does not stop.

#include <QObject>

class QSocketNotifier;

namespace cli {

class StopSignals : public QObject {
    Q_OBJECT
public:
    StopSignals();
    ~StopSignals() override;
    // False (after saying why) when the handlers could not be set.
    bool install();
    bool received() const { return m_received; }

signals:
    void stopAsked();

private:
    void onReadable();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    bool m_received = false;
};

}  // namespace cli
