#include "api/CallApi.h"

#include "api/Envelope.h"
#include "api/JsonParse.h"
#include "api/RandomStr.h"
#include "api/TlsSettings.h"
#include "api/Transfer.h"
#include "base/Notices.h"
#include "base/TextContexts.h"

// The largest account the program is built for holds 100,000 servers. The
// richest record kind ("vs2", every key filled, a console URL with its token)
// serialises to about 700 bytes, so such an account answers "getallsvrinfo" in
// about 70 MB; 96 MiB leaves a third on top for longer names and addresses.
// Anything larger is not an answer this program can use, and refusing it early
// bounds what a runaway or hostile provider can make the process allocate. The
// cap counts the bytes after decompression.
qint64 ApiMaxBodyBytes = 96LL * 1024 * 1024;

namespace {

// Every answer but the server list (a command's, a server's status, an OS
// list) is small by nature and is held whole in memory, often as a tree that
// costs several times the text: these are held to far less than the server
// list, which is read in one pass, and to the overall deadline.
constexpr qint64 kMaxSmallBodyBytes = 8LL * 1024 * 1024;

thread_local QString t_lastFailure;

QString WithNonce(const QString& url) { return url + QStringLiteral("&seccode=") + RandomStr(8); }

// Why a whole body is no JSON object, checked once over its text.
QString BodyFailure(const QByteArray& body, std::optional<Json>* value) {
    if (body.trimmed().isEmpty()) return Failures::tr("服务商的应答是空的");
    if (JsonNestsTooDeep(body)) return Failures::tr("服务商的应答嵌套过深，无法读取");
    if (value) {
        *value = ParseCheckedJson(body);
        if (!*value) return Failures::tr("服务商的应答不是 JSON");
        if (!(*value)->is_object()) return Failures::tr("服务商的应答不是 JSON 对象");
        return {};
    }
    if (!Json::accept(body.constData(), body.constData() + body.size()))
        return Failures::tr("服务商的应答不是 JSON");
    return Failures::tr("服务商的应答不是 JSON 对象");
}

// Fetches a whole body (at most maxBodyBytes of UTF-8).
TransferResult FetchWhole(const QString& url, qint64 maxBodyBytes, int deadlineMs, QByteArray& body) {
    TransferRequest request;
    request.url = WithNonce(url);
    request.maxBodyBytes = qMin(maxBodyBytes, ApiMaxBodyBytes);
    request.deadlineMs = deadlineMs;
    request.sink = [&body](const char* data, size_t size) {
        body.append(data, qsizetype(size));
        return true;
    };
    return Transfer(request);
}

void Failed(const QString& failure) {
    t_lastFailure = failure;
    // The URL carries the password: it never goes into the notice.
    PostNotice(Notices::tr("连接 API 出错"));
}

}  // namespace

Json CallApi(const QString& url, qint64 maxBodyBytes) {
    QByteArray body;
    const TransferResult result = FetchWhole(url, maxBodyBytes, ApiRequestDeadlineMs, body);
    if (result.end != TransferResult::End::Done) {
        Failed(result.failure);
        return FailureEnvelope();
    }
    std::optional<Json> value;
    const QString failure = BodyFailure(body, &value);
    if (!failure.isEmpty()) {
        Failed(failure);
        return FailureEnvelope();
    }
    t_lastFailure.clear();
    return std::move(*value);
}

Json CallApi(const QString& url) { return CallApi(url, kMaxSmallBodyBytes); }

bool CallApiReading(const QString& url, const std::function<bool(const QByteArray& body)>& read) {
    QByteArray body;
    const TransferResult result = FetchWhole(url, kMaxSmallBodyBytes, ApiRequestDeadlineMs, body);
    if (result.end != TransferResult::End::Done) {
        Failed(result.failure);
        return false;
    }
    if (!body.trimmed().isEmpty() && read(body)) {
        t_lastFailure.clear();
        return true;
    }
    // Only on failure, so an answer is read once: why `read` said no, without
    // building a tree.
    Failed(BodyFailure(body, nullptr));
    return false;
}

ApiOutcome CallApiStreaming(const QString& url, const ApiStream& stream,
                            const std::atomic<bool>* cancel) {
    TransferRequest request;
    request.url = WithNonce(url);
    request.maxBodyBytes = ApiMaxBodyBytes;
    request.sink = stream.feed;
    request.cancel = cancel;
    const TransferResult result = Transfer(request);
    if (result.end == TransferResult::End::Cancelled && cancel && cancel->load()) {
        t_lastFailure = result.failure;
        stream.finish();
        return ApiOutcome::Cancelled;
    }
    if (result.end != TransferResult::End::Done && result.end != TransferResult::End::StoppedBySink) {
        stream.finish();
        Failed(result.failure);
        return ApiOutcome::Failed;
    }
    const QString failure = stream.finish();
    if (!failure.isEmpty()) {
        Failed(failure);
        return ApiOutcome::Failed;
    }
    t_lastFailure.clear();
    return ApiOutcome::Succeeded;
}

QString LastApiFailure() { return t_lastFailure; }

QString RequestFailureDetails() {
    if (!t_lastFailure.isEmpty()) return t_lastFailure;
    return Failures::tr("服务商答复：操作未成功");
}
