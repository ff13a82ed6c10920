#pragma once

// The socket side of the fake provider: a QSslServer that reads one request head per
// connection, asks a handler what to do, and answers once with "Connection: close".
// It lives on the provider's own thread; listen() and shutdown() must run there.

#include <functional>

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSslConfiguration>

#include "ProviderState.h"

class QSslServer;
class QSslSocket;

namespace fake {

class HttpsListener : public QObject {
public:
    using Handler = std::function<Reply(const Request&)>;

    HttpsListener(const QSslConfiguration& config, Handler handler);
    ~HttpsListener() override;

    bool listen(quint16 port);
    quint16 port() const;
    // Drops every connection, hanging ones included, and stops listening.
    void shutdown();

private:
    void acceptPending();
    void readRequest(QSslSocket* socket);
    void deliver(QSslSocket* socket, const Reply& reply);

    QSslConfiguration m_config;
    Handler m_handler;
    QSslServer* m_server = nullptr;
    // Request heads still arriving, by connection. A connection that is not here has
    // had its request read already.
    QHash<QSslSocket*, QByteArray> m_heads;
};

// Exposed for tests of the parser itself.
Request parseRequestHead(const QByteArray& head);

}  // namespace fake
