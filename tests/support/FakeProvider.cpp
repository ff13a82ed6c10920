/*
 * Runs a local HTTPS provider for tests. The constructor makes the certificates in a temporary
 * folder, and start() builds a TLS configuration from them and passes it to a ServerThread,
 * together with a handler that forwards each request to the shared ProviderState. Every scripting
 * and inspection method only forwards to that same state. A mutex orders start() against
 * destruction, and the port is published through an atomic, so port() takes no lock.
 */
#include "FakeProvider.h"

#include <atomic>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtDebug>

#include "DemoServers.h"
#include "ProviderState.h"
#include "ServerThread.h"
#include "TestCertificates.h"

namespace fake {

struct FakeProvider::Impl {
    ProviderState m_state;
    // QTemporaryDir replaces the XXXXXX with a unique name and removes the folder, certificate
    // files included, when Impl is destroyed.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/quorvane-fake-XXXXXX")};
    TestCertificates m_certs;
    // False when the folder or the certificates could not be made; start() then refuses.
    bool m_haveCerts = false;

    QMutex m_lifecycle;  // start() against the destructor and a second start()
    std::unique_ptr<ServerThread> m_thread;
    // Zero until a successful start(); port() reads it without taking m_lifecycle.
    std::atomic<quint16> m_port{0};
};

FakeProvider::FakeProvider() : d(std::make_unique<Impl>()) {
    // This message is the one reported when the folder itself is invalid, because the && then
    // never calls makeTestCertificates.
    QString error = QStringLiteral("cannot create a temporary folder");
    d->m_haveCerts =
        d->m_dir.isValid() && makeTestCertificates(d->m_dir.path(), &d->m_certs, &error);
    if (!d->m_haveCerts) qWarning("FakeProvider: no certificates: %s", qPrintable(error));
}

FakeProvider::~FakeProvider() {
    QMutexLocker lock(&d->m_lifecycle);
    d->m_thread.reset();  // joins; the state it answers from must outlive it
}

bool FakeProvider::start(quint16 port) {
    QMutexLocker lock(&d->m_lifecycle);
    // A second start() on a running provider returns false rather than opening another port.
    if (d->m_thread || !d->m_haveCerts) return false;
    if (!QSslSocket::supportsSsl()) {
        qWarning("FakeProvider: this Qt has no TLS backend");
        return false;
    }

    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(d->m_certs.cert);
    config.setPrivateKey(d->m_certs.key);
    config.setProtocol(QSsl::TlsV1_2OrLater);
    // The server asks its clients for no certificate.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);

    // The handler runs on the server thread and reaches the state only through this pointer.
    ProviderState* state = &d->m_state;
    auto thread = std::make_unique<ServerThread>(
        config, port, [state](const Request& request) { return state->handle(request); });
    const quint16 listening = thread->startListening();
    if (listening == 0) return false;  // the thread has ended; its destructor joins it
    // The port is stored before the thread is kept, so a caller that sees true also sees the real
    // port, for example the one the system chose for port 0.
    d->m_port = listening;
    d->m_thread = std::move(thread);
    return true;
}

quint16 FakeProvider::port() const { return d->m_port; }

QString FakeProvider::baseUrl() const {
    return QStringLiteral("https://127.0.0.1:%1/api_v2.php").arg(port());
}

QString FakeProvider::caFile() const { return d->m_certs.caFile; }

QList<QSslCertificate> FakeProvider::caCertificates() const {
    // A null CA certificate means the constructor failed; the result is then an empty list rather
    // than a list holding a null certificate.
    if (d->m_certs.ca.isNull()) return {};
    return {d->m_certs.ca};
}

void FakeProvider::setAccount(const QString& user, const QString& password) {
    d->m_state.setAccount(user, password);
}

void FakeProvider::addAccount(const QString& user, const QString& password, const Json& records) {
    d->m_state.addAccount(user, password, records);
}

void FakeProvider::loadDemoServers() { d->m_state.setServers(demoServers()); }

void FakeProvider::generateServers(int n) { d->m_state.setServers(generatedServers(n)); }

void FakeProvider::setServers(const Json& records) { d->m_state.setServers(records); }

Json FakeProvider::servers() const { return d->m_state.servers(); }

void FakeProvider::setFault(Fault fault) { d->m_state.setFault(fault); }

void FakeProvider::setFaultFor(const QString& act, Fault fault) {
    d->m_state.setFaultFor(act, fault);
}

void FakeProvider::setBodyFor(const QString& act, const QByteArray& body) {
    d->m_state.setBodyFor(act, body);
}

void FakeProvider::setEnvelopeFor(const QString& act, const Json& envelope) {
    // The dump is compact, keeps non-ASCII as UTF-8, and replaces invalid UTF-8 instead of
    // throwing, so even a malformed envelope becomes a body.
    d->m_state.setBodyFor(act, QByteArray::fromStdString(
                                   envelope.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

void FakeProvider::setStatusFor(const QString& act, int status) {
    d->m_state.setStatusFor(act, status);
}

void FakeProvider::setStreamedBodyFor(const QString& act, const QByteArray& prefix,
                                      const QByteArray& chunk, qint64 totalBytes,
                                      const QByteArray& suffix, bool announceLength) {
    d->m_state.setStreamedBodyFor(act, prefix, chunk, totalBytes, suffix, announceLength);
}

void FakeProvider::setTrickleMs(int ms) { d->m_state.setTrickleMs(ms); }

void FakeProvider::setTrickledBodyFor(const QString& act, const QByteArray& body) {
    d->m_state.setTrickledBodyFor(act, body);
}

void FakeProvider::setContentEncoding(const QByteArray& mode) {
    d->m_state.setContentEncoding(mode);
}

QByteArray FakeProvider::lastContentEncoding() const { return d->m_state.lastContentEncoding(); }

void FakeProvider::setEncodedBodyFor(const QString& act, const QByteArray& encoding,
                                     const QByteArray& bytes) {
    d->m_state.setEncodedBodyFor(act, encoding, bytes);
}

void FakeProvider::setRawAnswerFor(const QString& act, const QByteArray& bytes, Ending ending) {
    d->m_state.setRawAnswerFor(act, bytes, ending);
}

void FakeProvider::clearScripts() { d->m_state.clearScripts(); }

void FakeProvider::setDelayMs(int ms) { d->m_state.setDelayMs(ms); }

void FakeProvider::setStateSequence(const QString& id, const QList<StatusAnswer>& answers) {
    d->m_state.setStateSequence(id, answers);
}

QList<Request> FakeProvider::requests() const { return d->m_state.requests(); }

int FakeProvider::requestCount() const { return d->m_state.requestCount(); }

void FakeProvider::clearRequests() { d->m_state.clearRequests(); }

int FakeProvider::maxRequestsInFlight() const { return d->m_state.maxRequestsInFlight(); }

int FakeProvider::waitForRequests(int n, int timeoutMs) const {
    QElapsedTimer clock;
    clock.start();
    // Each round lets the caller's events run for up to 5 ms and then sleeps 2 ms, so the count is
    // checked roughly every 7 ms. The result may end above n, or below it when the time runs out.
    int count = requestCount();
    while (count < n && !clock.hasExpired(timeoutMs)) {
        // The caller's own clients (a network manager, a worker reporting back) may need
        // this thread's events to send the very requests we wait for.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
        count = requestCount();
    }
    return count;
}

}  // namespace fake
