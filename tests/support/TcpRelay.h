#pragma once

// A real TCP relay on 127.0.0.1 for network cases, on a thread of its own:
// either an HTTP CONNECT proxy (as corporate networks have) or a plain relay to
// one port, and in both cases optionally a slow link that lets through no more
// than a given number of bytes a second towards the client. It only ever
// connects to loopback addresses; a CONNECT to anything else is refused.

#include <atomic>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace fake {

class TcpRelay {
public:
    enum class Mode { ConnectProxy, Forward };

    // Forward: every connection goes to 127.0.0.1:targetPort.
    explicit TcpRelay(Mode mode, quint16 targetPort = 0);
    ~TcpRelay();  // closes every connection and joins its thread
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    // Bytes a second towards the client (0: as fast as loopback goes). Set before start().
    void setRate(qint64 bytesPerSecond);
    // A CONNECT is answered with this status instead of being carried out (0: carry out).
    void setRefuseStatus(int status);
    bool start(quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString url() const;

    // Connections relayed so far (for a proxy: tunnels opened).
    int connections() const;
    // Bytes passed on towards clients so far, all connections together: how far
    // an answer has come down a slow line.
    qint64 bytesToClients() const;
    // "user:password" of the last request that gave Basic proxy credentials.
    QByteArray lastCredentials() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace fake
