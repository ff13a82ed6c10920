/*
 * Runs a TCP relay on its own thread, listening on loopback. In Forward mode each client is
 * connected straight to the target port; in ConnectProxy mode it is an HTTP CONNECT proxy that
 * tunnels only to loopback hosts. Each accepted client gets a Pipe, which copies bytes both ways
 * and reports Proxy-Authorization credentials. A Pipe can also limit the upstream-to-client rate
 * with an allowance refilled on a 10 ms timer. Impl keeps the connection and byte counts in
 * atomics and hands the port and credentials to the owner under a std::mutex. start blocks until
 * the thread has tried to listen.
 */
#include "TcpRelay.h"

#include <condition_variable>
#include <functional>
#include <mutex>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace fake {
namespace {

constexpr int kTickMs = 10;
// The most a rate-limited pipe holds; the upstream socket's read buffer is capped at the same
// size.
constexpr qint64 kHeld = 256 * 1024;  // towards the client, waiting for the rate

// One client and its upstream connection.
class Pipe : public QObject {
public:
    // Takes ownership of the client socket. count and sent are Impl's atomics, shared by every
    // pipe.
    Pipe(QTcpSocket* client, TcpRelay::Mode mode, quint16 target, qint64 rate, int refuseStatus,
         std::atomic<int>& count, std::atomic<qint64>& sent,
         std::function<void(const QByteArray&)> onCredentials)
        : m_client(client), m_mode(mode), m_target(target), m_rate(rate),
          m_refuse(refuseStatus), m_count(count), m_sent(sent),
          m_onCredentials(std::move(onCredentials)) {
        client->setParent(this);
        m_upstream = new QTcpSocket(this);
        // With Qt's buffer capped, unread upstream data stays in the kernel, and TCP flow control
        // slows the sender.
        m_upstream->setReadBufferSize(kHeld);
        connect(client, &QTcpSocket::readyRead, this, &Pipe::fromClient);
        connect(client, &QTcpSocket::disconnected, this, [this] { finish(); });
        connect(m_upstream, &QTcpSocket::readyRead, this, &Pipe::fromUpstream);
        // Upstream closed: whatever is left is read and flushed, and drain closes the client once
        // nothing is held.
        connect(m_upstream, &QTcpSocket::disconnected, this, [this] {
            m_upstreamClosed = true;
            fromUpstream();
            drain();
        });
        connect(m_upstream, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            // m_open is still false, so the upstream connection never opened; in proxy mode the
            // client gets a 502 before being closed.
            if (!m_open) {
                if (m_mode == TcpRelay::Mode::ConnectProxy)
                    m_client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
                m_client->disconnectFromHost();
                return;
            }
            // After the tunnel opened, an error is handled like a close.
            m_upstreamClosed = true;
            drain();
        });
        connect(m_upstream, &QTcpSocket::connected, this, [this] {
            m_open = true;
            // count only counts upstream connections that were established.
            ++m_count;
            if (m_mode == TcpRelay::Mode::ConnectProxy)
                m_client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            // Bytes the client sent before upstream connected go first, in their order.
            if (!m_early.isEmpty()) m_upstream->write(std::exchange(m_early, {}));
        });
        m_tick.setInterval(kTickMs);
        connect(&m_tick, &QTimer::timeout, this, &Pipe::drain);
        m_clock.start();
        if (m_mode == TcpRelay::Mode::Forward) m_upstream->connectToHost(QHostAddress::LocalHost, m_target);
        // Handles bytes that arrived before the readyRead connection was made.
        fromClient();
    }

private:
    void fromClient() {
        QByteArray bytes = m_client->readAll();
        if (m_mode == TcpRelay::Mode::ConnectProxy && !m_headDone) {
            m_head += bytes;
            const qsizetype end = m_head.indexOf("\r\n\r\n");
            if (end < 0) {
                // A head without its blank line is buffered up to 16 KiB, and the client is
                // aborted beyond that.
                if (m_head.size() > 16 * 1024) m_client->abort();
                return;
            }
            m_headDone = true;
            // Bytes after the head, which a client may send before the 200, are forwarded once
            // upstream opens.
            bytes = m_head.mid(end + 4);
            for (const QByteArray& line : m_head.left(end).split('\n')) {
                const QByteArray header = line.trimmed();
                const QByteArray basic = "proxy-authorization: basic ";
                if (header.toLower().startsWith(basic))
                    m_onCredentials(QByteArray::fromBase64(header.mid(basic.size()).trimmed()));
            }
            // "CONNECT [::1]:8443 HTTP/1.1" gives target "[::1]:8443". lastIndexOf(':') splits off
            // the port, and the brackets are stripped to host "::1".
            const QList<QByteArray> words = m_head.left(m_head.indexOf("\r\n")).split(' ');
            const QByteArray target = words.value(1);
            const qsizetype colon = target.lastIndexOf(':');
            QByteArray host = target.left(colon);
            if (host.startsWith('[')) host = host.mid(1, host.size() - 2);
            const QHostAddress address(QString::fromLatin1(host));
            // Loopback means the name localhost or a loopback address literal; any other host name
            // is refused.
            const bool loopback = host == "localhost" || (!address.isNull() && address.isLoopback());
            // A non-CONNECT method, a missing port, a non-loopback host or a set refuse status all
            // get that status, or 403 if none is set.
            if (words.value(0) != "CONNECT" || colon < 0 || !loopback || m_refuse) {
                const int status = m_refuse ? m_refuse : 403;
                m_client->write("HTTP/1.1 " + QByteArray::number(status) +
                                " Refused\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                m_client->disconnectFromHost();
                return;
            }
            // Always connects to the IPv4 loopback at the given port. An unparsable port becomes
            // 0, the connect fails, and the client gets a 502.
            m_upstream->connectToHost(QHostAddress::LocalHost, target.mid(colon + 1).toUShort());
        }
        if (bytes.isEmpty()) return;
        if (m_open)
            m_upstream->write(bytes);
        else
            m_early += bytes;
    }

    void toClient(const QByteArray& bytes) {
        m_client->write(bytes);
        m_sent += bytes.size();
    }

    void fromUpstream() {
        // Without a rate, everything is forwarded at once and the client is closed right after
        // upstream closes.
        if (m_rate <= 0) {
            toClient(m_upstream->readAll());
            if (m_upstreamClosed) m_client->disconnectFromHost();
            return;
        }
        // Read only what fits; the rest waits in the kernel, so the sender slows down too.
        if (m_held.size() < kHeld) m_held += m_upstream->read(kHeld - m_held.size());
        if (!m_tick.isActive()) m_tick.start();
    }

    void drain() {
        if (m_rate > 0) {
            const qint64 now = m_clock.elapsed();
            // The allowance grows by rate bytes per elapsed second and is capped at a tenth of a
            // second's worth plus one. At 100000 B/s, a 10 ms tick adds 1000 bytes and the cap is
            // 10001.
            m_allowance = qMin<qint64>(m_allowance + (now - m_last) * m_rate / 1000, m_rate / 10 + 1);
            m_last = now;
            const qint64 n = qMin<qint64>(m_allowance, m_held.size());
            if (n > 0) {
                toClient(m_held.left(n));
                m_held.remove(0, n);
                m_allowance -= n;
            }
            // Room was freed, so more is read from upstream now instead of waiting for the next
            // readyRead.
            if (m_held.size() < kHeld && m_upstream->bytesAvailable() > 0) fromUpstream();
        } else if (m_upstream->bytesAvailable() > 0) {
            toClient(m_upstream->readAll());
        }
        // The client is closed only after every held and buffered byte has been delivered.
        if (m_upstreamClosed && m_held.isEmpty() && m_upstream->bytesAvailable() == 0) {
            m_tick.stop();
            m_client->disconnectFromHost();
        }
    }

    void finish() {
        m_tick.stop();
        m_upstream->abort();
        // deleteLater, since finish runs inside a signal of this pipe's own socket.
        deleteLater();
    }

    QTcpSocket* m_client;
    QTcpSocket* m_upstream;
    const TcpRelay::Mode m_mode;
    const quint16 m_target;
    const qint64 m_rate;
    const int m_refuse;
    std::atomic<int>& m_count;
    std::atomic<qint64>& m_sent;
    const std::function<void(const QByteArray&)> m_onCredentials;
    QByteArray m_head;
    bool m_headDone = false;
    bool m_open = false;
    bool m_upstreamClosed = false;
    QByteArray m_early;
    QByteArray m_held;
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_allowance = 0;
};

}  // namespace

// The owner sets mode, target, rate, refuse and requestedPort before start; the relay thread reads
// them when it makes each Pipe.
struct TcpRelay::Impl : QThread {
    Mode mode;
    quint16 target;
    qint64 rate = 0;
    int refuse = 0;
    quint16 requestedPort = 0;
    std::atomic<int> count{0};
    std::atomic<qint64> sent{0};
    std::atomic<quint16> port{0};
    std::mutex lock;
    QByteArray credentials;  // under lock
    std::condition_variable changed;
    bool ready = false;
    QPointer<QTcpServer> server;

    void run() override {
        QTcpServer listener;
        const bool ok = listener.listen(QHostAddress::LocalHost, requestedPort);
        // The listener is the context object, so the slot runs on the relay thread that owns the
        // sockets.
        QObject::connect(&listener, &QTcpServer::newConnection, &listener, [&] {
            while (QTcpSocket* client = listener.nextPendingConnection())
                (new Pipe(client, mode, target, rate, refuse, count, sent,
                          [this](const QByteArray& given) {
                              const std::lock_guard guard(lock);
                              credentials = given;
                          }))
                    ->setParent(&listener);
        });
        {
            // port 0 means listen failed; in that case exec is skipped and run returns at once.
            const std::lock_guard guard(lock);
            port = ok ? listener.serverPort() : 0;
            server = &listener;
            ready = true;
        }
        changed.notify_all();
        if (ok) exec();
        // The pipes still open are the listener's children and go with it.
        listener.close();
        // Runs the pending deleteLater of finished pipes while this thread still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TcpRelay::TcpRelay(Mode mode, quint16 targetPort) : d(std::make_unique<Impl>()) {
    d->mode = mode;
    d->target = targetPort;
}

TcpRelay::~TcpRelay() {
    if (d->isRunning()) {
        d->quit();
        d->wait();
    }
}

// Read when a Pipe is made, so set them before start; 0 or less means no rate limit.
void TcpRelay::setRate(qint64 bytesPerSecond) { d->rate = bytesPerSecond; }
void TcpRelay::setRefuseStatus(int status) { d->refuse = status; }

bool TcpRelay::start(quint16 port) {
    d->requestedPort = port;
    d->start();
    std::unique_lock guard(d->lock);
    // Blocks until run has published its result; false when it could not listen.
    d->changed.wait(guard, [this] { return d->ready; });
    return d->port != 0;
}

quint16 TcpRelay::port() const { return d->port; }

QString TcpRelay::url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

int TcpRelay::connections() const { return d->count; }

qint64 TcpRelay::bytesToClients() const { return d->sent; }

// The credentials the last pipe reported, or empty if none did.
QByteArray TcpRelay::lastCredentials() const {
    const std::lock_guard guard(d->lock);
    return d->credentials;
}

}  // namespace fake
