#include "api/Transfer.h"

#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QUrl>

#include "api/AnswerCharset.h"
#include "api/Credentials.h"
#include "api/CurlLibrary.h"
#include "api/OpenSslLibrary.h"
#include "api/ProxyChoice.h"
#include "api/TlsSettings.h"
#include "base/InputHold.h"
#include "base/TextContexts.h"
#include "base/UiThread.h"
#include "base/Workers.h"

const char* const ApiUserAgent =
    "Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/65.0.3325.181 Safari/537.36";

namespace {

using Clock = std::chrono::steady_clock;

// How often a running transfer looks at cancel, close and its own limits.
constexpr int kPollMs = 50;

QString MegaBytes(qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); }

QString Seconds(int ms) { return QString::number(ms / 1000.0); }

QString StatusReason(long status) {
    if (status >= 300 && status < 400)
        return Failures::tr("服务商返回 HTTP 状态 %1（转向别处），程序不跟随转向").arg(status);
    return Failures::tr("服务商返回 HTTP 状态 %1").arg(status);
}

// What one transfer's callbacks share; they all run on the transferring thread.
struct Exchange {
    explicit Exchange(const TransferRequest& r) : request(r) {}

    const TransferRequest& request;
    CURL* easy = nullptr;
    Clock::time_point lastByte = Clock::now();
    QByteArray contentType;
    std::unique_ptr<AnswerCharset> charset;
    qint64 received = 0;  // after decompression, before any charset conversion
    qint64 handed = 0;
    long status = 0;
    bool tooLarge = false;
    bool badStatus = false;
    bool sinkStopped = false;
    QString certificateSubject;  // of a certificate that failed verification
};

thread_local Exchange* t_exchange = nullptr;

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const size_t n = size * count;
    x->lastByte = Clock::now();
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    if (line.startsWith("HTTP/")) {
        x->contentType.clear();  // a new answer (after an interim 1xx)
    } else if (line.isEmpty()) {
        // The end of an answer's head: refuse what announces more than the cap,
        // before any of its body is read.
        curl_off_t length = -1;
        curlapi::easy_getinfo(x->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        curlapi::easy_getinfo(x->easy, CURLINFO_RESPONSE_CODE, &x->status);
        if (x->status >= 200 && length > x->request.maxBodyBytes) {
            x->tooLarge = true;
            return 0;
        }
    } else {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 &&
            line.left(colon).trimmed().compare("content-type", Qt::CaseInsensitive) == 0)
            x->contentType = line.mid(colon + 1).trimmed();
    }
    return n;
}

bool Hand(Exchange* x, const char* data, size_t size) {
    x->handed += qint64(size);
    if (x->request.sink && !x->request.sink(data, size)) {
        x->sinkStopped = true;
        return false;
    }
    return true;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const size_t n = size * count;
    x->lastByte = Clock::now();
    curlapi::easy_getinfo(x->easy, CURLINFO_RESPONSE_CODE, &x->status);
    if (x->status < 200 || x->status >= 300) {
        // Nothing of an error page is of use; the status says it all.
        x->badStatus = true;
        return 0;
    }
    x->received += qint64(n);
    if (x->received > x->request.maxBodyBytes) {
        x->tooLarge = true;
        return 0;
    }
    if (!x->charset) x->charset = std::make_unique<AnswerCharset>(x->contentType);
    if (x->charset->passesThrough()) return Hand(x, data, n) ? n : 0;
    const QByteArray utf8 = x->charset->convert(data, qsizetype(n));
    return Hand(x, utf8.constData(), size_t(utf8.size())) ? n : 0;
}

int OnVerify(int preverified, X509_STORE_CTX* context) {
    if (!preverified && t_exchange && t_exchange->certificateSubject.isEmpty()) {
        if (X509* cert = sslapi::X509_STORE_CTX_get_current_cert(context)) {
            char name[256] = {};
            if (sslapi::X509_NAME_get_text_by_NID(sslapi::X509_get_subject_name(cert),
                                                  NID_commonName, name, sizeof name) > 0)
                t_exchange->certificateSubject = QString::fromUtf8(name);
        }
    }
    return preverified;
}

CURLcode OnSslContext(CURL*, void* sslContext, void*) {
    // The system's trust store and the certificates given with --api-ca-file,
    // loaded once for the run (CURLOPT_CAINFO would replace the system's, and
    // libcurl would read the bundle again for every request).
    auto* context = static_cast<SSL_CTX*>(sslContext);
    sslapi::SSL_CTX_set1_cert_store(context, SharedTrustStore());
    sslapi::SSL_CTX_set_verify(context, SSL_VERIFY_PEER, OnVerify);
    return CURLE_OK;
}

void SetOptions(Exchange& x, const QByteArray& url, const QByteArray& proxy) {
    CURL* e = x.easy;
    curlapi::easy_setopt(e, CURLOPT_URL, url.constData());
    curlapi::easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curlapi::easy_setopt(e, CURLOPT_USERAGENT, ApiUserAgent);
    // A command reaches the provider at most once, and only the endpoint asked:
    // a connection of its own, never reused or resent on, no redirect followed.
    curlapi::easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curlapi::easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curlapi::easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curlapi::easy_setopt(e, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curlapi::easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curlapi::easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // The trust store comes whole from OnSslContext; libcurl loads none itself.
    curlapi::easy_setopt(e, CURLOPT_CAINFO, nullptr);
    curlapi::easy_setopt(e, CURLOPT_CAPATH, nullptr);
    curlapi::easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
    // Every encoding this libcurl can decode (gzip, deflate, br, zstd).
    curlapi::easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curlapi::easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curlapi::easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, long(ApiLowSpeedBytesPerSecond));
    curlapi::easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(ApiLowSpeedWindowSeconds));
    curlapi::easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (!proxy.isEmpty()) curlapi::easy_setopt(e, CURLOPT_PROXY, proxy.constData());
    curlapi::easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curlapi::easy_setopt(e, CURLOPT_HEADERDATA, &x);
    curlapi::easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curlapi::easy_setopt(e, CURLOPT_WRITEDATA, &x);
}

// Why libcurl gave up, in our own words: its error texts can name hosts.
QString CurlReason(Exchange& x, CURLcode code, const QByteArray& settingsProxy,
                   const QString& host) {
    long connectCode = 0;
    curlapi::easy_getinfo(x.easy, CURLINFO_HTTP_CONNECTCODE, &connectCode);
    if (connectCode >= 300)
        return Failures::tr("代理服务器拒绝了连接（HTTP 状态 %1）").arg(connectCode);
    switch (code) {
        case CURLE_COULDNT_RESOLVE_PROXY:
            return Failures::tr("无法连接代理服务器：找不到代理服务器的主机");
        case CURLE_COULDNT_RESOLVE_HOST:
            return Failures::tr("无法连接服务商：找不到服务商的主机");
        case CURLE_COULDNT_CONNECT: {
            long osError = 0;
            curlapi::easy_getinfo(x.easy, CURLINFO_OS_ERRNO, &osError);
            // Only here does it matter whether libcurl went through a proxy.
            const bool refused = osError == ECONNREFUSED;
            if (ProxyApplies(settingsProxy, host))
                return refused ? Failures::tr("无法连接代理服务器：连接被拒绝")
                               : Failures::tr("无法连接代理服务器");
            return refused ? Failures::tr("无法连接服务商：连接被拒绝")
                           : Failures::tr("无法连接服务商");
        }
        case CURLE_PEER_FAILED_VERIFICATION:
            if (!x.certificateSubject.isEmpty())
                return Failures::tr("服务商的证书不受信任（证书主体：%1）")
                    .arg(x.certificateSubject);
            return Failures::tr("服务商的证书不受信任");
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_USE_SSL_FAILED:
            if (!x.certificateSubject.isEmpty())
                return Failures::tr("服务商的证书不受信任（证书主体：%1）")
                    .arg(x.certificateSubject);
            return Failures::tr("无法与服务商建立加密连接");
        case CURLE_OPERATION_TIMEDOUT:
            return Failures::tr("服务商的应答太慢：%1 秒内平均每秒不到 %2 字节")
                .arg(ApiLowSpeedWindowSeconds)
                .arg(ApiLowSpeedBytesPerSecond);
        case CURLE_BAD_CONTENT_ENCODING:
            return Failures::tr("服务商的应答无法解压");
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_HTTP2_STREAM:
            return Failures::tr("服务商在答完之前断开了连接");
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_HTTP2:
            return Failures::tr("服务商的应答不是有效的 HTTP 应答");
        case CURLE_URL_MALFORMAT:
            return Failures::tr("服务商地址无效");
        default:
            return Failures::tr("与服务商通信出错（libcurl 错误 %1）").arg(int(code));
    }
}

enum class Stop { None, Silence, Deadline, Cancelled, Closing };

// Drives one easy handle on the calling thread, looking at cancel, close,
// silence and the deadline between rounds.
TransferResult Run(const TransferRequest& request) {
    TransferResult result;
    const QUrl url(request.url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        result.failure = Failures::tr("服务商地址无效");
        return result;
    }
    if (ShuttingDown()) {
        result.end = TransferResult::End::Cancelled;
        result.failure = Failures::tr("程序正在关闭");
        return result;
    }
    if (!curlapi::Load()) {
        result.failure = Failures::tr("与服务商通信出错（libcurl 无法启动）");
        return result;
    }
    const QByteArray settingsProxy = ApiProxy.get().trimmed().toUtf8();

    Exchange x(request);
    x.easy = curlapi::easy_init();
    CURLM* multi = curlapi::multi_init();
    if (!x.easy || !multi) {
        if (x.easy) curlapi::easy_cleanup(x.easy);
        if (multi) curlapi::multi_cleanup(multi);
        result.failure = Failures::tr("与服务商通信出错（libcurl 无法启动）");
        return result;
    }
    const QByteArray wireUrl = request.url.toUtf8();
    SetOptions(x, wireUrl, settingsProxy);
    t_exchange = &x;
    curlapi::multi_add_handle(multi, x.easy);

    const Clock::time_point started = Clock::now();
    Stop stop = Stop::None;
    CURLcode code = CURLE_OK;
    bool finished = false;
    while (!finished) {
        int running = 0;
        curlapi::multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curlapi::multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                code = message->data.result;
                finished = true;
            }
        }
        if (finished || running == 0) {
            finished = true;
            break;
        }
        const auto now = Clock::now();
        const auto since = [now](Clock::time_point t) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(now - t).count();
        };
        if (ShuttingDown())
            stop = Stop::Closing;
        else if (request.cancel && request.cancel->load())
            stop = Stop::Cancelled;
        else if (since(x.lastByte) >= ApiTransferTimeoutMs)
            stop = Stop::Silence;
        else if (request.deadlineMs > 0 && since(started) >= request.deadlineMs)
            stop = Stop::Deadline;
        if (stop != Stop::None) break;
        curlapi::multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    t_exchange = nullptr;

    result.bodyBytes = x.handed;
    if (stop == Stop::None && code == CURLE_OK) {
        curlapi::easy_getinfo(x.easy, CURLINFO_RESPONSE_CODE, &x.status);
        if (x.status >= 200 && x.status < 300) {
            // A charset decoder may still hold the start of a cut sequence: it is
            // dropped, as a whole-body conversion drops it.
            result.end = TransferResult::End::Done;
        } else {
            result.failure = StatusReason(x.status);
        }
    } else if (stop == Stop::Closing) {
        result.end = TransferResult::End::Cancelled;
        result.failure = Failures::tr("程序正在关闭");
    } else if (stop == Stop::Cancelled) {
        result.end = TransferResult::End::Cancelled;
        result.failure = Failures::tr("已取消");
    } else if (stop == Stop::Silence) {
        result.failure =
            Failures::tr("服务商在 %1 秒内没有应答").arg(Seconds(ApiTransferTimeoutMs));
    } else if (stop == Stop::Deadline) {
        result.failure = Failures::tr("服务商在 %1 秒内没有答完").arg(Seconds(request.deadlineMs));
    } else if (x.sinkStopped) {
        result.end = TransferResult::End::StoppedBySink;
    } else if (x.tooLarge) {
        result.failure =
            Failures::tr("服务商的应答过大（超过 %1 MB）").arg(MegaBytes(request.maxBodyBytes));
    } else if (x.badStatus) {
        result.failure = StatusReason(x.status);
    } else {
        result.failure = CurlReason(x, code, settingsProxy, url.host());
    }
    curlapi::multi_remove_handle(multi, x.easy);
    curlapi::easy_cleanup(x.easy);
    curlapi::multi_cleanup(multi);
    return result;
}

}  // namespace

TransferResult Transfer(const TransferRequest& request) {
    if (!OnUiThread()) return Run(request);
    // The user-interface thread never blocks on the network: the transfer runs on
    // a thread of its own while the windows repaint (they take no input, but a
    // close gets through, and the transfer sees it within a poll).
    TransferResult result;
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::thread transfer([&] {
        result = Run(request);
        done = true;
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    {
        const InputHold hold;
        while (!done.load()) loop.exec();
    }
    transfer.join();
    // The quit posted to the loop must not outlive it.
    QCoreApplication::removePostedEvents(&loop);
    return result;
}
