#pragma once

// The provider's account, servers and scripted behaviour, and the answer each request
// gets from them. Every member is safe to call from any thread.

#include <memory>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include "FakeProvider.h"

namespace fake {

// What to do with one request; the body is sent only when fault is None,
// HttpError or Garbage.
struct Reply {
    Fault fault = Fault::None;
    int status = 200;
    QByteArray reason = "OK";
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    int delayMs = 0;
    QByteArray extraHeaders;  // whole lines, each ending in "\r\n"
    // A streamed body: body, then streamChunk repeated, then streamSuffix, in all
    // streamTotal bytes (0: not streamed).
    qint64 streamTotal = 0;
    QByteArray streamChunk;
    QByteArray streamSuffix;
    bool announceLength = true;  // else the body runs to the close
    int trickleMs = 20;
    // Sent as it is instead of a composed answer (when not empty).
    QByteArray raw;
    Ending ending = Ending::Close;
    // Held while the request is in flight: let go once the answer is handed over.
    std::shared_ptr<const void> inFlight;
};

class ProviderState {
public:
    ProviderState();

    // Records the request, then decides. The state changes at once, also when the
    // reply is delayed, so a test sees the effect as soon as the request is counted.
    Reply handle(const Request& request);

    void setAccount(const QString& user, const QString& password);
    // A further account with servers of its own; none after setAccount's.
    void addAccount(const QString& user, const QString& password, const Json& records);
    void setServers(const Json& records);
    Json servers() const;

    void setFault(Fault fault);
    void setFaultFor(const QString& act, Fault fault);
    void setBodyFor(const QString& act, const QByteArray& body);
    void setStatusFor(const QString& act, int status);
    void setStreamedBodyFor(const QString& act, const QByteArray& prefix, const QByteArray& chunk,
                            qint64 totalBytes, const QByteArray& suffix, bool announceLength);
    void setTrickleMs(int ms);
    void setTrickledBodyFor(const QString& act, const QByteArray& body);
    // Back to answering from state at once: also drops the delay.
    void setContentEncoding(const QByteArray& mode);
    QByteArray lastContentEncoding() const;
    void setEncodedBodyFor(const QString& act, const QByteArray& encoding, const QByteArray& bytes);
    void setRawAnswerFor(const QString& act, const QByteArray& bytes, Ending ending);
    void clearScripts();
    void setDelayMs(int ms);
    void setStateSequence(const QString& id, const QList<StatusAnswer>& answers);

    QList<Request> requests() const;
    int requestCount() const;
    void clearRequests();
    int maxRequestsInFlight() const;

private:
    struct Script {
        Fault fault = Fault::None;
        bool hasBody = false;
        QByteArray body;
        int status = 0;  // answer this status instead
        qint64 streamTotal = 0;
        QByteArray streamChunk;
        QByteArray streamSuffix;
        bool announceLength = true;
        QByteArray encoding;  // the body is already in this coding
        QByteArray raw;       // the whole answer as it is sent
        Ending ending = Ending::Close;
    };

    // The body in the coding the mode and the client agree on; the last large
    // one is kept, so a benchmark's repeated refreshes compress once.
    void applyEncoding(const Request& request, Reply& reply);

    Json answer(const Request& request);
    static Json* findServer(Json& servers, const QString& id);
    Json runCommand(const QString& act, Json& server, const QUrlQuery& query);

    mutable QMutex m_mutex;
    QString m_user = QStringLiteral("demo");
    QString m_password = QStringLiteral("demo");
    Json m_servers;
    struct OtherAccount {
        QString password;
        Json servers;
    };
    QHash<QString, OtherAccount> m_others;  // by user name
    // Root passwords and installed systems of the kinds whose record does not show them,
    // by type code and id.
    QHash<QString, QString> m_rootPasswords;
    QHash<QString, QString> m_installedOs;
    Fault m_fault = Fault::None;
    QHash<QString, Script> m_scripts;
    int m_delayMs = 0;
    int m_trickleMs = 20;
    QByteArray m_encodingMode;
    QByteArray m_lastEncoding;
    QMutex m_cacheMutex;
    QByteArray m_cachedPlain, m_cachedEncoding, m_cachedEncoded;
    QList<Request> m_requests;
    QHash<QString, QList<StatusAnswer>> m_stateSequences;  // by id
    int m_inFlight = 0;
    int m_maxInFlight = 0;
};

}  // namespace fake
