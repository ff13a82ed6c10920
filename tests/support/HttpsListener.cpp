#include "HttpsListener.h"

#include <memory>
#include <utility>

#include <QHostAddress>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

#include <sys/socket.h>

namespace fake {
namespace {

// The client's heads are a few hundred bytes; anything this large is a runaway peer.
constexpr qsizetype kMaxHead = 64 * 1024;

QByteArray head(const Reply& reply, qint64 length) {
    const QByteArray announced = reply.announceLength
                                     ? "Content-Length: " + QByteArray::number(length) + "\r\n"
                                     : QByteArray();
    return "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason +
           "\r\nContent-Type: " + reply.contentType + "\r\n" + announced + reply.extraHeaders +
           "Connection: close\r\n\r\n";
}

QByteArray response(const Reply& reply) { return head(reply, reply.body.size()) + reply.body; }

// Writes a streamed body as the client takes it: never more than a few chunks
// wait in this process.
void streamBody(QSslSocket* socket, const Reply& reply) {
    const qint64 repeats = (64 * 1024 + reply.streamChunk.size() - 1) / reply.streamChunk.size();
    const QByteArray block = reply.streamChunk.repeated(repeats);
    auto left = std::make_shared<qint64>(reply.streamTotal - reply.body.size());
    socket->write(head(reply, reply.streamTotal) + reply.body);
    auto more = [socket, block, suffix = reply.streamSuffix, left] {
        constexpr qint64 kAhead = 256 * 1024;
        while (*left > 0 && socket->encryptedBytesToWrite() + socket->bytesToWrite() < kAhead) {
            const qint64 beforeSuffix = *left - suffix.size();
            const QByteArray piece = beforeSuffix > 0
                                         ? block.left(qMin<qint64>(block.size(), beforeSuffix))
                                         : suffix.right(*left);
            *left -= piece.size();
            socket->write(piece);
        }
    };
    QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, [socket, more, left] {
        more();
        if (*left <= 0 && socket->bytesToWrite() == 0) socket->disconnectFromHost();
    });
    more();
}

// One byte of the answer at a time, each after the pause.
void trickle(QSslSocket* socket, const Reply& reply) {
    auto bytes = std::make_shared<QByteArray>(response(reply));
    auto at = std::make_shared<qsizetype>(0);
    auto* timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, bytes, at, timer] {
        if (*at >= bytes->size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(bytes->mid((*at)++, 1));
    });
    timer->start(reply.trickleMs);
}

// The bytes as they are; then either TLS's own close, or, once every byte has
// left this process, only the TCP close: no close_notify goes out.
void sendRaw(QSslSocket* socket, const Reply& reply) {
    socket->write(reply.raw);
    if (reply.ending == Ending::Close) {
        socket->disconnectFromHost();
        return;
    }
    auto cut = std::make_shared<bool>(false);
    auto cutWhenSent = [socket, cut] {
        if (*cut || socket->bytesToWrite() > 0 || socket->encryptedBytesToWrite() > 0) return;
        *cut = true;
        // The client closes its end next, and the listener's handler of that
        // close takes the socket away.
        ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    };
    QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, cutWhenSent);
}

}  // namespace

Request parseRequestHead(const QByteArray& head) {
    Request request;
    const QList<QByteArray> lines = head.split('\n');
    const QByteArray requestLine = lines.value(0).trimmed();

    // Method before the first blank, version after the last: a client that leaves blanks
    // unescaped in the query still gets its whole query read.
    const qsizetype first = requestLine.indexOf(' ');
    const qsizetype last = requestLine.lastIndexOf(' ');
    QByteArray target;
    if (first < 0) {
        request.method = requestLine;
    } else {
        request.method = requestLine.left(first);
        target = last > first ? requestLine.mid(first + 1, last - first - 1)
                              : requestLine.mid(first + 1);
    }
    const qsizetype question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
    // Decoded as the provider's PHP front end decodes a query: "+" is a blank there, so a
    // client that leaves a "+" of a password unescaped fails here as it would there.
    QByteArray formQuery = request.rawQuery;
    formQuery.replace('+', "%20");
    request.query = QUrlQuery(QString::fromUtf8(formQuery));

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed();
        if (name.compare("user-agent", Qt::CaseInsensitive) == 0)
            request.userAgent = line.mid(colon + 1).trimmed();
        else if (name.compare("accept-encoding", Qt::CaseInsensitive) == 0)
            request.acceptEncoding = line.mid(colon + 1).trimmed();
    }
    return request;
}

HttpsListener::HttpsListener(const QSslConfiguration& config, Handler handler)
    : m_config(config), m_handler(std::move(handler)) {}

HttpsListener::~HttpsListener() = default;

bool HttpsListener::listen(quint16 port) {
    m_server = new QSslServer(this);
    m_server->setSslConfiguration(m_config);
    // QSslServer counts connections still in their handshake as pending, and stops
    // accepting at the limit (30 by default); a burst of parallel clients must not stall.
    m_server->setMaxPendingConnections(1024);
    m_server->setListenBacklogSize(256);
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &HttpsListener::acceptPending);
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        delete std::exchange(m_server, nullptr);
        return false;
    }
    return true;
}

quint16 HttpsListener::port() const { return m_server ? m_server->serverPort() : 0; }

void HttpsListener::shutdown() {
    if (!m_server) return;
    m_server->close();
    const auto sockets = m_server->findChildren<QSslSocket*>();
    for (QSslSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
    }
    m_heads.clear();
    delete std::exchange(m_server, nullptr);
}

void HttpsListener::acceptPending() {
    while (m_server && m_server->hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(m_server->nextPendingConnection());
        if (!socket) continue;
        m_heads.insert(socket, {});
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            m_heads.remove(socket);
            socket->deleteLater();
        });
        // The request may have come in with the end of the handshake, before anyone
        // listened for readyRead; that signal will not come again for those bytes.
        readRequest(socket);
        // A peer that left before we took the connection gave its disconnected signal
        // to nobody.
        if (socket->state() == QAbstractSocket::UnconnectedState) {
            m_heads.remove(socket);
            socket->deleteLater();
        }
    }
}

void HttpsListener::readRequest(QSslSocket* socket) {
    const auto it = m_heads.find(socket);
    if (it == m_heads.end()) {
        socket->readAll();  // a body or a second request: this server answers once
        return;
    }
    it->append(socket->readAll());
    const qsizetype end = it->indexOf("\r\n\r\n");
    if (end < 0) {
        if (it->size() > kMaxHead) {
            m_heads.erase(it);
            Reply tooLarge;
            tooLarge.status = 431;
            tooLarge.reason = "Request Header Fields Too Large";
            deliver(socket, tooLarge);
        }
        return;
    }
    const Request request = parseRequestHead(it->left(end));
    m_heads.erase(it);

    const Reply reply = m_handler(request);
    if (reply.delayMs > 0) {
        // The socket is the timer's context: a connection that goes away cancels it.
        QTimer::singleShot(reply.delayMs, socket,
                           [this, socket, reply] { deliver(socket, reply); });
    } else {
        deliver(socket, reply);
    }
}

void HttpsListener::deliver(QSslSocket* socket, const Reply& reply) {
    switch (reply.fault) {
        case Fault::Refuse:
            socket->abort();
            socket->deleteLater();
            return;
        case Fault::Hang:
            return;  // shutdown() closes it
        case Fault::DropMidBody: {
            // The whole length is announced; the close comes after half the body.
            const QByteArray whole = response(reply);
            socket->write(whole.left(whole.size() - reply.body.size() / 2 - 1));
            socket->disconnectFromHost();
            return;
        }
        case Fault::Trickle:
            trickle(socket, reply);
            return;
        default:
            if (!reply.raw.isEmpty()) {
                sendRaw(socket, reply);
                return;
            }
            if (reply.streamTotal > 0) {
                streamBody(socket, reply);
                return;
            }
            socket->write(response(reply));
            socket->disconnectFromHost();  // sends what is buffered first
            return;
    }
}

}  // namespace fake
