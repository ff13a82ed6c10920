/*
 * Answers the fake provider's requests from state guarded by m_mutex: the main account and its
 * servers, further accounts, and per-action scripts that take the place of the normal answer.
 * handle records each request and picks a fault, from the global setting or from the action's
 * script. It then returns a canned or scripted reply, or builds the JSON envelope through answer.
 * answer checks the credentials and dispatches to findServer and runCommand. applyEncoding runs
 * last and compresses the body as the encoding mode and the request's Accept-Encoding agree.
 */
#include "ProviderState.h"

#include "Compression.h"

#include <QMutexLocker>
#include <QRandomGenerator>

#include "DemoServers.h"

namespace fake {
namespace {

// The only path answer serves; a request to any other path gets a 404 unless a script answers it
// first, and scripted 3xx replies point back here.
const char kApiPath[] = "/api_v2.php";

QString item(const QUrlQuery& query, const char* key) {
    return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

// Every API answer has this shape: success 1 with the result in msg, or 0 with a reason in msg.
Json envelope(int success, const Json& msg) {
    Json e;
    e["success"] = success;
    e["msg"] = msg;
    return e;
}

Json failure(const char* why) { return envelope(0, why); }

// An id as the client shows it: a string's characters, a number's digits.
QString idText(const Json& id) {
    if (id.is_string()) return QString::fromStdString(id.get<std::string>());
    // A number dumps as its digits, so an id of 42 compares equal to the svrid text "42".
    return QString::fromStdString(id.dump());
}

// Empty when the key is missing or its value is not a string, so a record without servertype has
// the empty type.
QString text(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                 : QString();
}

QString newPassword() {
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString password;
    for (int i = 0; i < 12; ++i) {
        // sizeof counts the terminating null; subtracting one keeps pick inside the letters, since
        // bounded returns a value below its argument.
        const auto pick = QRandomGenerator::global()->bounded(int(sizeof kAlphabet) - 1);
        password += QLatin1Char(kAlphabet[pick]);
    }
    return password;
}

// Only HttpError and Garbage get a body here. For every other fault the reply stays the default
// 200 JSON reply with an empty body, for handle to fill or return as it is.
Reply canned(Fault fault) {
    Reply reply;
    reply.fault = fault;
    if (fault == Fault::HttpError) {
        reply.status = 500;
        reply.reason = "Internal Server Error";
        reply.contentType = "text/html; charset=utf-8";
        reply.body =
            "<html><head><title>500 Internal Server Error</title></head>"
            "<body><h1>Internal Server Error</h1></body></html>";
    } else if (fault == Fault::Garbage) {
        // Still labelled as JSON: a client must not trust the label.
        reply.body = "<html>not json</html>";
    }
    return reply;
}

QByteArray dump(const Json& json) {
    // The replace handler turns invalid UTF-8 inside strings into replacement characters instead
    // of throwing, so a record with bad bytes still serialises; indent -1 gives compact output.
    return QByteArray::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

// The main account starts with the demo servers.
ProviderState::ProviderState() : m_servers(demoServers()) {}

Reply ProviderState::handle(const Request& request) {
    QMutexLocker lock(&m_mutex);
    // The request is recorded before any fault, script or delay is considered, so requestCount
    // also counts requests that end in a fault.
    m_requests.append(request);
    // Large accounts take a while to serialise; a test polling requestCount() should not
    // wait for that, so only the copy is made under the lock.
    Json envelope;

    // A followed redirect is answered from state, whatever the script for its action.
    const bool redirected = request.query.hasQueryItem(QStringLiteral("redirected"));
    // A redirected request ignores the global fault and looks up the empty act. Unless a script
    // was set for the empty act, it falls through to answer, which reads the real act from the
    // query again.
    const QString act = redirected ? QString() : item(request.query, "act");
    Fault fault = redirected ? Fault::None : m_fault;
    const auto script = m_scripts.constFind(act);
    // A script's fault replaces the global one even when it is None, so for example setBodyFor on
    // an action overrides setFault for that action.
    if (script != m_scripts.cend()) fault = script->fault;

    Reply reply = canned(fault);
    // Two replies still held at once raise m_maxInFlight to 2. The deleter of inFlight runs when
    // the last copy of the shared_ptr is released, and it decrements the count under the mutex.
    m_maxInFlight = qMax(m_maxInFlight, ++m_inFlight);
    reply.inFlight = std::shared_ptr<const void>(nullptr, [this](const void*) {
        QMutexLocker answered(&m_mutex);
        --m_inFlight;
    });
    reply.delayMs = m_delayMs;
    reply.trickleMs = m_trickleMs;
    // DropMidBody and Trickle still need a body to cut short or trickle; every other fault returns
    // the canned reply here.
    if (fault != Fault::None && fault != Fault::DropMidBody && fault != Fault::Trickle)
        return reply;
    // Scripts take precedence in this order: raw bytes, then a status, then a stream, then a
    // pre-encoded body, then a plain body. Without any of them, the path and then the state
    // decide.
    if (script != m_scripts.cend() && !script->raw.isEmpty()) {
        reply.raw = script->raw;
        reply.ending = script->ending;
        return reply;
    }
    if (script != m_scripts.cend() && script->status != 0) {
        reply.status = script->status;
        reply.reason = "Scripted";
        reply.contentType = "text/html; charset=utf-8";
        // With setStatusFor("boot", 302) and the raw query "act=boot&usr=demo&pwd=demo", Location
        // becomes /api_v2.php?act=boot&usr=demo&pwd=demo&redirected=1.
        reply.body = "<html><body>status " + QByteArray::number(script->status) + "</body></html>";
        // Back to this provider with the same query: a client that follows it
        // gets a real answer, so following cannot go unnoticed.
        if (script->status >= 300 && script->status < 400)
            reply.extraHeaders =
                "Location: " + QByteArray(kApiPath) + '?' + request.rawQuery + "&redirected=1\r\n";
    } else if (script != m_scripts.cend() && script->streamTotal > 0) {
        reply.body = script->body;
        reply.streamTotal = script->streamTotal;
        reply.streamChunk = script->streamChunk;
        reply.streamSuffix = script->streamSuffix;
        reply.announceLength = script->announceLength;
    } else if (script != m_scripts.cend() && script->hasBody && !script->encoding.isEmpty()) {
        reply.body = script->body;
        reply.extraHeaders += "Content-Encoding: " + script->encoding + "\r\n";
        m_lastEncoding = script->encoding;
        return reply;
    } else if (script != m_scripts.cend() && script->hasBody) {
        reply.body = script->body;
    } else if (request.path != kApiPath) {
        reply.status = 404;
        reply.reason = "Not Found";
        reply.contentType = "text/html; charset=utf-8";
        reply.body = "<html><body><h1>404 Not Found</h1></body></html>";
    } else {
        // answer can change state (power, passwords, installed systems), so it runs under the
        // lock; only the serialisation runs after unlocking.
        envelope = answer(request);
        lock.unlock();
        reply.body = dump(envelope);
    }
    // Branches that did not unlock do so here: applyEncoding locks m_mutex itself, and the mutex
    // is not recursive.
    if (lock.isLocked()) lock.unlock();
    applyEncoding(request, reply);
    return reply;
}

// Under m_mutex it only reads the mode and clears the last encoding. The encoding runs unlocked,
// and the cache has its own mutex, so a large compression does not block handle or the counters.
void ProviderState::applyEncoding(const Request& request, Reply& reply) {
    QMutexLocker lock(&m_mutex);
    const QByteArray mode = m_encodingMode;
    m_lastEncoding.clear();
    lock.unlock();
    // No mode, an empty body or a streamed body means the body is sent as it is.
    if (mode.isEmpty() || reply.body.isEmpty() || reply.streamTotal > 0) return;
    const QByteArray encoding = chooseEncoding(
        request.acceptEncoding, mode == "auto" ? supportedEncodings() : QByteArrayList{mode});
    if (encoding.isEmpty()) return;
    QByteArray encoded;
    {
        QMutexLocker cache(&m_cacheMutex);
        // A cache hit needs the same coding and a byte-equal plain body. Only bodies over 1 MiB
        // are stored, so small answers are always encoded afresh.
        if (encoding == m_cachedEncoding && reply.body == m_cachedPlain) encoded = m_cachedEncoded;
    }
    if (encoded.isEmpty()) {
        encoded = encode(reply.body, encoding);
        if (reply.body.size() > 1024 * 1024) {
            QMutexLocker cache(&m_cacheMutex);
            m_cachedPlain = reply.body;
            m_cachedEncoding = encoding;
            m_cachedEncoded = encoded;
        }
    }
    reply.body = encoded;
    reply.extraHeaders += "Content-Encoding: " + encoding + "\r\nVary: Accept-Encoding\r\n";
    // m_lastEncoding is read by lastContentEncoding from other threads, so it is written under the
    // main mutex again.
    lock.relock();
    m_lastEncoding = encoding;
}

void ProviderState::setContentEncoding(const QByteArray& mode) {
    QMutexLocker lock(&m_mutex);
    m_encodingMode = mode;
}

QByteArray ProviderState::lastContentEncoding() const {
    QMutexLocker lock(&m_mutex);
    return m_lastEncoding;
}

void ProviderState::setEncodedBodyFor(const QString& act, const QByteArray& encoding,
                                      const QByteArray& bytes) {
    QMutexLocker lock(&m_mutex);
    Script script;
    script.hasBody = true;
    script.body = bytes;
    script.encoding = encoding;
    m_scripts.insert(act, script);
}

Json ProviderState::answer(const Request& request) {
    const QUrlQuery& query = request.query;
    // A missing usr or pwd fails with the same message as a wrong one.
    if (!query.hasQueryItem(QStringLiteral("usr")) || !query.hasQueryItem(QStringLiteral("pwd")))
        return failure("用户名或密码错误");
    const QString user = item(query, "usr");
    const QString password = item(query, "pwd");
    Json* servers = nullptr;
    // The main account is checked first. m_others[user] is evaluated only after contains, so
    // operator[] never inserts an empty account here.
    if (user == m_user && password == m_password)
        servers = &m_servers;
    else if (m_others.contains(user) && m_others[user].password == password)
        servers = &m_others[user].servers;
    if (!servers) return failure("用户名或密码错误");

    const QString act = item(query, "act");
    // getallsvrinfo needs no svrid and returns the account's whole server Json.
    if (act == QLatin1String("getallsvrinfo")) return envelope(1, *servers);

    static const QStringList kWithServer = {
        QStringLiteral("status"),     QStringLiteral("listos"), QStringLiteral("boot"),
        QStringLiteral("halt"),       QStringLiteral("reboot"), QStringLiteral("resetpwd"),
        QStringLiteral("reinstallos")};
    // Any action outside this list fails before a server is looked up.
    if (!kWithServer.contains(act)) return failure("unknown action");

    Json* server = findServer(*servers, item(query, "svrid"));
    if (!server) return failure("no such server");
    if (act == QLatin1String("status")) {
        // With a sequence, each status call takes the first answer while more than one remains,
        // and the last one repeats. For example [Failure, Running] gives busy, then running on
        // every later call.
        const auto sequence = m_stateSequences.find(item(query, "svrid"));
        if (sequence == m_stateSequences.end()) return envelope(1, *server);
        const StatusAnswer shown = sequence->size() > 1 ? sequence->takeFirst() : sequence->first();
        if (shown == StatusAnswer::Failure) return failure("busy");
        // The power state is set on a copy, so a scripted status never changes the stored record.
        Json scripted = *server;
        setPowerState(scripted, shown == StatusAnswer::Running);
        return envelope(1, scripted);
    }
    if (act == QLatin1String("listos")) {
        const Json list = osListFor(text(*server, "servertype"));
        // A null list from osListFor means the server's type has no system list.
        return list.is_null() ? failure("not supported") : envelope(1, list);
    }
    return runCommand(act, *server, query);
}

// Matches by idText, so a numeric id 7 and a string id "7" both match svrid=7. Records that are
// not objects or lack an id are skipped, and a non-array gives null.
Json* ProviderState::findServer(Json& servers, const QString& id) {
    if (!servers.is_array()) return nullptr;
    for (Json& record : servers) {
        if (record.is_object() && record.contains("id") && idText(record["id"]) == id)
            return &record;
    }
    return nullptr;
}

Json ProviderState::runCommand(const QString& act, Json& server, const QUrlQuery& query) {
    const QString type = text(server, "servertype");
    // The type code followed by the id text keys the hashes for types whose record does not hold
    // the password or the system.
    const QString key = type + idText(server["id"]);

    if (act == QLatin1String("boot") || act == QLatin1String("halt") ||
        act == QLatin1String("reboot")) {
        // boot and reboot pass true and halt passes false; when setPowerState returns false the
        // answer is not supported.
        return setPowerState(server, act != QLatin1String("halt")) ? envelope(1, "ok")
                                                                   : failure("not supported");
    }

    QString osName;
    if (act == QLatin1String("reinstallos")) {
        // reinstallos needs a data item that osNameFor maps to a system for this type; otherwise
        // it fails before a password is made.
        if (query.hasQueryItem(QStringLiteral("data")))
            osName = osNameFor(type, item(query, "data"));
        if (osName.isEmpty()) return failure("invalid os");
    }

    // resetpwd and reinstallos both make a new password. vs2 records keep it and the system in the
    // record itself, and other types keep them in the hashes under key.
    const QString password = newPassword();
    if (type == QLatin1String("vs2")) {
        server["default_password"] = password.toStdString();
        if (!osName.isEmpty()) server["os"] = osName.toStdString();
    } else {
        m_rootPasswords.insert(key, password);
        if (!osName.isEmpty()) m_installedOs.insert(key, osName);
    }
    return envelope(1, password.toStdString());
}

// Other accounts are dropped, so addAccount must come after setAccount.
void ProviderState::setAccount(const QString& user, const QString& password) {
    QMutexLocker lock(&m_mutex);
    m_user = user;
    m_password = password;
    m_others.clear();
}

void ProviderState::addAccount(const QString& user, const QString& password, const Json& records) {
    QMutexLocker lock(&m_mutex);
    m_others.insert(user, {password, records});
}

// Passwords and installed systems are cleared with the records they were keyed to.
void ProviderState::setServers(const Json& records) {
    QMutexLocker lock(&m_mutex);
    m_servers = records;
    m_rootPasswords.clear();
    m_installedOs.clear();
}

Json ProviderState::servers() const {
    QMutexLocker lock(&m_mutex);
    return m_servers;
}

void ProviderState::setFault(Fault fault) {
    QMutexLocker lock(&m_mutex);
    m_fault = fault;
}

void ProviderState::setFaultFor(const QString& act, Fault fault) {
    QMutexLocker lock(&m_mutex);
    // Aggregate initialisation sets fault, hasBody and body; the other fields keep their defaults.
    m_scripts.insert(act, Script{fault, false, {}});
}

void ProviderState::setBodyFor(const QString& act, const QByteArray& body) {
    QMutexLocker lock(&m_mutex);
    m_scripts.insert(act, Script{Fault::None, true, body});
}

void ProviderState::setStatusFor(const QString& act, int status) {
    QMutexLocker lock(&m_mutex);
    Script script;
    script.status = status;
    m_scripts.insert(act, script);
}

void ProviderState::setStreamedBodyFor(const QString& act, const QByteArray& prefix,
                                       const QByteArray& chunk, qint64 totalBytes,
                                       const QByteArray& suffix, bool announceLength) {
    QMutexLocker lock(&m_mutex);
    Script script;
    script.hasBody = true;
    script.body = prefix;
    script.streamTotal = totalBytes;
    // An empty chunk becomes a single space, so the stream can always be filled up to streamTotal.
    script.streamChunk = chunk.isEmpty() ? QByteArray(" ") : chunk;
    script.streamSuffix = suffix;
    script.announceLength = announceLength;
    m_scripts.insert(act, script);
}

void ProviderState::setRawAnswerFor(const QString& act, const QByteArray& bytes, Ending ending) {
    QMutexLocker lock(&m_mutex);
    Script script;
    script.raw = bytes;
    script.ending = ending;
    m_scripts.insert(act, script);
}

void ProviderState::setTrickledBodyFor(const QString& act, const QByteArray& body) {
    QMutexLocker lock(&m_mutex);
    m_scripts.insert(act, Script{Fault::Trickle, true, body});
}

void ProviderState::setTrickleMs(int ms) {
    QMutexLocker lock(&m_mutex);
    // Below 1 ms it is raised to 1.
    m_trickleMs = qMax(1, ms);
}

// Accounts, servers and recorded requests are left as they are.
void ProviderState::clearScripts() {
    QMutexLocker lock(&m_mutex);
    m_fault = Fault::None;
    m_scripts.clear();
    m_delayMs = 0;
    m_trickleMs = 20;
    m_encodingMode.clear();
    m_stateSequences.clear();
}

void ProviderState::setStateSequence(const QString& id, const QList<StatusAnswer>& answers) {
    QMutexLocker lock(&m_mutex);
    // An empty list removes the sequence, so status answers from the record again.
    if (answers.isEmpty())
        m_stateSequences.remove(id);
    else
        m_stateSequences.insert(id, answers);
}

void ProviderState::setDelayMs(int ms) {
    QMutexLocker lock(&m_mutex);
    // Negative delays become 0.
    m_delayMs = qMax(0, ms);
}

QList<Request> ProviderState::requests() const {
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int ProviderState::requestCount() const {
    QMutexLocker lock(&m_mutex);
    return int(m_requests.size());
}

void ProviderState::clearRequests() {
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
    // The maximum restarts from the replies still in flight, so those go on counting towards it.
    m_maxInFlight = m_inFlight;
}

int ProviderState::maxRequestsInFlight() const {
    QMutexLocker lock(&m_mutex);
    return m_maxInFlight;
}

}  // namespace fake
