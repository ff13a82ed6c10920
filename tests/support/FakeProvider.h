#pragma once

// A real HTTPS provider on 127.0.0.1 that speaks the provider's JSON API from
// in-memory state. Tests, the demo and the benchmarks all use it. It runs its
// sockets on a thread of its own, so a test's user-interface thread (or a
// worker waiting on it) can never starve it.

#include <memory>

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

namespace fake {

using Json = nlohmann::ordered_json;

// What the provider does with a request instead of answering it normally.
enum class Fault {
    None,         // answer from state
    Refuse,       // accept the connection, read the request, then drop it without a reply
    Hang,         // read the request and never answer (keeps the socket open)
    HttpError,    // answer status 500 with an HTML body
    Garbage,      // answer status 200 with a body that is not JSON
    DropMidBody,  // announce the whole answer, send half of it, then close
    Trickle,      // send the answer one byte at a time (see setTrickleMs)
};

// What a scripted "status" answer tells of a server.
enum class StatusAnswer { Running, Stopped, Failure };

// How a raw answer ends: TLS closed in order (close_notify, then the TCP
// close), or the connection cut after the last byte without TLS's own end.
enum class Ending { Close, Cut };

// One request as it arrived.
struct Request {
    QByteArray rawQuery;   // the query exactly as on the request line (still percent-encoded)
    QUrlQuery query;       // the same, decoded (use query.queryItemValue(k, QUrl::FullyDecoded))
    QByteArray userAgent;  // the User-Agent header
    QByteArray method;     // "GET", ...
    QByteArray path;       // "/api_v2.php"
    QByteArray acceptEncoding;  // the Accept-Encoding header, as sent
};

class FakeProvider {
public:
    FakeProvider();   // loads the demo account (see loadDemoServers); does not listen yet
    ~FakeProvider();  // stops listening and joins its thread

    FakeProvider(const FakeProvider&) = delete;
    FakeProvider& operator=(const FakeProvider&) = delete;

    // Listens on 127.0.0.1:port (0 = any free port). Returns false when it cannot.
    bool start(quint16 port = 0);
    quint16 port() const;
    // "https://127.0.0.1:<port>/api_v2.php"
    QString baseUrl() const;
    // PEM file of the certificate authority that signed the server certificate;
    // made at construction in a temporary folder that the destructor removes.
    QString caFile() const;
    QList<QSslCertificate> caCertificates() const;

    // The account that requests must name; any other usr/pwd gets a failure envelope.
    void setAccount(const QString& user, const QString& password);
    // A further account that requests may name, with servers of its own (the
    // commands act on them as on the first account's). setAccount drops them.
    void addAccount(const QString& user, const QString& password, const Json& records);

    // About a dozen servers of all four kinds with every record key, in all three states
    // (running, stopped, no state).
    void loadDemoServers();
    // n generated servers of mixed kinds (for large-account benchmarks).
    void generateServers(int n);
    // Replace the account's servers with these records (each a JSON object).
    void setServers(const Json& records);
    Json servers() const;

    // Scripted behaviour. A per-action script wins over the global one.
    void setFault(Fault fault);
    void setFaultFor(const QString& act, Fault fault);
    // Answer this exact body (status 200, application/json) for the action.
    void setBodyFor(const QString& act, const QByteArray& body);
    void setEnvelopeFor(const QString& act, const Json& envelope);
    // Answer this status: for 3xx a redirect (Location back to this provider with
    // the same query, which would succeed if followed), else a small HTML page.
    void setStatusFor(const QString& act, int status);
    // Answer a body of totalBytes: prefix, then chunk repeated, then suffix (cut to
    // fit), streamed as the client takes it, so a huge answer costs this process
    // next to nothing.
    void setStreamedBodyFor(const QString& act, const QByteArray& prefix, const QByteArray& chunk,
                            qint64 totalBytes, const QByteArray& suffix,
                            bool announceLength = true);
    // With Fault::Trickle: one byte of the answer every ms milliseconds (default 20).
    void setTrickleMs(int ms);
    // Answer this exact body (as setBodyFor) one byte at a time (as Fault::Trickle).
    void setTrickledBodyFor(const QString& act, const QByteArray& body);
    // Content coding of the answers (not of streamed ones): "" none (the
    // default), "auto" the first of zstd, br, gzip, deflate that the client
    // offers, or one of those, used when the client offers it. clearScripts()
    // goes back to none.
    void setContentEncoding(const QByteArray& mode);
    // The coding of the last answer sent ("" for none).
    QByteArray lastContentEncoding() const;
    // Answer these bytes as they are, labelled with this Content-Encoding
    // (whether or not the client offered it): a crafted compressed answer.
    void setEncodedBodyFor(const QString& act, const QByteArray& encoding, const QByteArray& bytes);
    // Answer these bytes exactly, status line and head included: answers no
    // well-behaved server sends.
    void setRawAnswerFor(const QString& act, const QByteArray& bytes, Ending ending = Ending::Close);
    void clearScripts();
    // Wait this long before answering each request (0 = at once).
    void setDelayMs(int ms);
    // What the "status" answers for the server tell, one entry after the
    // other, the last one for good: its record in that state, or a failure
    // envelope. The record itself is left as it is, so a power command
    // changes only what follows the script. Empty, or clearScripts(): answers
    // from the record again.
    void setStateSequence(const QString& id, const QList<StatusAnswer>& answers);

    // Every request, in order of arrival. Thread-safe.
    QList<Request> requests() const;
    int requestCount() const;
    void clearRequests();
    // The most requests there ever were at once between their arrival and the
    // hand-over of their answer, since the last clearRequests().
    int maxRequestsInFlight() const;
    // Waits (processing the caller's events) until at least n requests have arrived
    // or timeoutMs passed; returns the count.
    int waitForRequests(int n, int timeoutMs) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace fake
