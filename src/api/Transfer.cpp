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
#include "api/AnswerHead.h"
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

// A cap exactly as set: in whole MiB when it is a whole number of them, else in
// whole KiB, else in bytes. Rounded, a 256 KiB cap would read as 1 MB.
QString CapText(qint64 bytes) {
    if (bytes > 0 && bytes % (1 << 20) == 0) return QStringLiteral("%1 MiB").arg(bytes >> 20);
    if (bytes > 0 && bytes % 1024 == 0) return QStringLiteral("%1 KiB").arg(bytes >> 10);
    return Failures::tr("%1 字节").arg(bytes);
}

QString Seconds(int ms) { return QString::number(ms / 1000.0); }

QString StatusReason(long status) {
    if (status >= 300 && status < 400)
        return Failures::tr("服务商返回 HTTP 状态 %1（转向别处），程序不跟随转向").arg(status);
    return Failures::tr("服务商返回 HTTP 状态 %1").arg(status);
}

QString HeadReason(AnswerHead::Fault fault) {
    switch (fault) {
        case AnswerHead::Fault::TooLarge:
            return Failures::tr("服务商的应答头过大（超过 %1 KB）").arg(AnswerHead::kMaxBytes / 1024);
        case AnswerHead::Fault::TooManyInterim:
            return Failures::tr("服务商发来过多的临时应答（HTTP 1xx）");
        case AnswerHead::Fault::ConflictingLength:
            return Failures::tr("服务商的应答长度自相矛盾（Content-Length 不一致）");
        case AnswerHead::Fault::None:
            break;
    }
    return {};
}

// What one transfer's callbacks share; they all run on the transferring thread.
struct Exchange {
    explicit Exchange(const TransferRequest& r) : request(r) {}

    const TransferRequest& request;
    CURL* easy = nullptr;
    Clock::time_point lastByte = Clock::now();
    AnswerHead head;
    AnswerHead::Fault headFault = AnswerHead::Fault::None;
    std::unique_ptr<AnswerCharset> charset;
    qint64 received = 0;  // after decompression, before any charset conversion
    qint64 handed = 0;
    long status = 0;
    bool tooLarge = false;
    bool badStatus = false;
    bool sinkStopped = false;
    QString certificateSubject;  // of a certificate that failed verification
    bool tlsEnded = false;       // the provider closed TLS itself (close_notify)
};

thread_local Exchange* t_exchange = nullptr;

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const size_t n = size * count;
    x->lastByte = Clock::now();
    x->headFault = x->head.take(QByteArrayView(data, qsizetype(n)));
    if (x->headFault != AnswerHead::Fault::None) return 0;
    if (x->head.justEnded()) {
        // Refuse an answer that announces more than the cap before any of its
        // body is read. An error status is that status, whatever its length.
        curl_off_t length = -1;
        curlapi::easy_getinfo(x->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        curlapi::easy_getinfo(x->easy, CURLINFO_RESPONSE_CODE, &x->status);
        if (x->status >= 200 && x->status < 300 && length > x->request.maxBodyBytes) {
            x->tooLarge = true;
            return 0;
        }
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
    if (!x->charset) x->charset = std::make_unique<AnswerCharset>(x->head.contentType());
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

// An answer that runs to the end of the connection is whole only when the
// provider ends TLS itself; libcurl takes a connection merely cut (by anyone
// on the way) for the end of the answer too.
void OnTlsEvent(const SSL*, int where, int alert) {
    if ((where & SSL_CB_READ_ALERT) == SSL_CB_READ_ALERT && (alert & 0xff) == SSL_AD_CLOSE_NOTIFY &&
        t_exchange)
        t_exchange->tlsEnded = true;
}

CURLcode OnSslContext(CURL*, void* sslContext, void*) {
    // The system's trust store and the certificates given with --api-ca-file,
    // loaded once for the run (CURLOPT_CAINFO would replace the system's, and
    // libcurl would read the bundle again for every request).
    X509_STORE* store = SharedTrustStore();
    if (!store) return CURLE_SSL_CACERT_BADFILE;
    auto* context = static_cast<SSL_CTX*>(sslContext);
    sslapi::SSL_CTX_set1_cert_store(context, store);
    sslapi::SSL_CTX_set_verify(context, SSL_VERIFY_PEER, OnVerify);
    sslapi::SSL_CTX_set_info_callback(context, OnTlsEvent);
    return CURLE_OK;
}

// Sets every option, or none: an option this libcurl refuses (a protocol
// limit, a TLS setting, the trust store) would leave the request weaker than
// it looks, so the first refusal ends it.
CURLcode SetOptions(Exchange& x, const QByteArray& url, const QByteArray& proxy) {
    CURL* e = x.easy;
    CURLcode code = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) code = curlapi::easy_setopt(e, option, value);
    };
    set(CURLOPT_URL, url.constData());
    set(CURLOPT_PROTOCOLS_STR, "https");
    set(CURLOPT_USERAGENT, ApiUserAgent);
    // A command reaches the provider at most once, and only the endpoint asked:
    // a connection of its own, never reused or resent on, no redirect followed.
    set(CURLOPT_FRESH_CONNECT, 1L);
    set(CURLOPT_FORBID_REUSE, 1L);
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // The trust store comes whole from OnSslContext; libcurl loads none itself.
    set(CURLOPT_CAINFO, nullptr);
    set(CURLOPT_CAPATH, nullptr);
    set(CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
    // Every encoding this libcurl can decode (gzip, deflate, br, zstd).
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_LOW_SPEED_LIMIT, long(ApiLowSpeedBytesPerSecond));
    set(CURLOPT_LOW_SPEED_TIME, long(ApiLowSpeedWindowSeconds));
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (!proxy.isEmpty()) {
        // The account's proxy is the user's own choice for every request:
        // no_proxy of the environment does not go around it.
        set(CURLOPT_PROXY, proxy.constData());
        set(CURLOPT_NOPROXY, "");
    }
    set(CURLOPT_HEADERFUNCTION, OnHeader);
    set(CURLOPT_HEADERDATA, &x);
    set(CURLOPT_WRITEFUNCTION, OnBody);
    set(CURLOPT_WRITEDATA, &x);
    return code;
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
        case CURLE_COULDNT_RESOLVE_HOST: {
            // libcurl says "host" for a SOCKS proxy's name too. Before a proxy
            // is reached no connection has been made at all; the provider's
            // name is looked up here only through a proxy already connected.
            char* connectedTo = nullptr;
            curlapi::easy_getinfo(x.easy, CURLINFO_PRIMARY_IP, &connectedTo);
            if (ProxyApplies(settingsProxy, host) && (!connectedTo || !*connectedTo))
                return Failures::tr("无法连接代理服务器：找不到代理服务器的主机");
            return Failures::tr("无法连接服务商：找不到服务商的主机");
        }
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
        case CURLE_OUT_OF_MEMORY:
            // libcurl holds one header line at a time, up to 100 KB, and says
            // "out of memory" of a longer one.
            if (!x.head.ended()) return Failures::tr("服务商的应答头里有一行过长");
            return Failures::tr("与服务商通信出错（libcurl 内存不足）");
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

// How driving the transfer ended.
struct Drive {
    Stop stop = Stop::None;
    CURLcode code = CURLE_OK;       // when libcurl finished it
    CURLMcode multiCode = CURLM_OK;  // when libcurl could not drive it
};

// Drives the one easy handle of `multi` on the calling thread, looking at
// cancel, close, silence and the deadline between rounds.
Drive DriveTransfer(CURLM* multi, const Exchange& x) {
    const TransferRequest& request = x.request;
    const Clock::time_point started = Clock::now();
    Drive drive;
    for (;;) {
        int running = 0;
        drive.multiCode = curlapi::multi_perform(multi, &running);
        if (drive.multiCode != CURLM_OK) return drive;
        int left = 0;
        bool finished = running == 0;
        while (CURLMsg* message = curlapi::multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                drive.code = message->data.result;
                finished = true;
            }
        }
        if (finished) return drive;
        const auto now = Clock::now();
        const auto since = [now](Clock::time_point t) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(now - t).count();
        };
        if (ShuttingDown())
            drive.stop = Stop::Closing;
        else if (request.cancel && request.cancel->load())
            drive.stop = Stop::Cancelled;
        else if (since(x.lastByte) >= ApiTransferTimeoutMs)
            drive.stop = Stop::Silence;
        else if (request.deadlineMs > 0 && since(started) >= request.deadlineMs)
            drive.stop = Stop::Deadline;
        if (drive.stop != Stop::None) return drive;
        drive.multiCode = curlapi::multi_poll(multi, nullptr, 0, kPollMs, nullptr);
        if (drive.multiCode != CURLM_OK) return drive;
    }
}

// How the transfer ended, for the caller.
TransferResult Outcome(Exchange& x, const Drive& drive, const QByteArray& settingsProxy,
                       const QString& host) {
    const TransferRequest& request = x.request;
    TransferResult result;
    result.bodyBytes = x.handed;
    if (drive.multiCode != CURLM_OK) {
        result.failure =
            Failures::tr("与服务商通信出错（libcurl 多路接口错误 %1）").arg(int(drive.multiCode));
    } else if (drive.stop == Stop::None && drive.code == CURLE_OK) {
        curlapi::easy_getinfo(x.easy, CURLINFO_RESPONSE_CODE, &x.status);
        if (x.status >= 200 && x.status < 300 && x.head.endsWithConnection() && !x.tlsEnded) {
            result.failure = Failures::tr("服务商的应答被截断：连接断开时没有 TLS 结束通知");
        } else if (x.status >= 200 && x.status < 300) {
            // A charset decoder may still hold the start of a cut sequence: it is
            // dropped, as a whole-body conversion drops it.
            result.end = TransferResult::End::Done;
        } else {
            result.failure = StatusReason(x.status);
        }
    } else if (drive.stop == Stop::Closing) {
        result.end = TransferResult::End::Cancelled;
        result.failure = Failures::tr("程序正在关闭");
    } else if (drive.stop == Stop::Cancelled) {
        result.end = TransferResult::End::Cancelled;
        result.failure = Failures::tr("已取消");
    } else if (drive.stop == Stop::Silence) {
        result.failure =
            Failures::tr("服务商在 %1 秒内没有应答").arg(Seconds(ApiTransferTimeoutMs));
    } else if (drive.stop == Stop::Deadline) {
        result.failure = Failures::tr("服务商在 %1 秒内没有答完").arg(Seconds(request.deadlineMs));
    } else if (x.sinkStopped) {
        result.end = TransferResult::End::StoppedBySink;
    } else if (x.headFault != AnswerHead::Fault::None) {
        result.failure = HeadReason(x.headFault);
    } else if (x.tooLarge) {
        result.failure =
            Failures::tr("服务商的应答过大（超过 %1）").arg(CapText(request.maxBodyBytes));
    } else if (x.badStatus) {
        result.failure = StatusReason(x.status);
    } else {
        result.failure = CurlReason(x, drive.code, settingsProxy, host);
    }
    return result;
}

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
    const QByteArray settingsProxy = AccountOfRequests().proxy.trimmed().toUtf8();

    Exchange x(request);
    x.easy = curlapi::easy_init();
    CURLM* multi = curlapi::multi_init();
    const CURLcode refused = x.easy ? SetOptions(x, request.url.toUtf8(), settingsProxy) : CURLE_OK;
    if (!x.easy || !multi || refused != CURLE_OK ||
        curlapi::multi_add_handle(multi, x.easy) != CURLM_OK) {
        if (x.easy) curlapi::easy_cleanup(x.easy);
        if (multi) curlapi::multi_cleanup(multi);
        result.failure = refused != CURLE_OK
                             ? Failures::tr("与服务商通信出错（libcurl 不接受程序的设置，错误 %1）")
                                   .arg(int(refused))
                             : Failures::tr("与服务商通信出错（libcurl 无法启动）");
        return result;
    }
    t_exchange = &x;
    const Drive drive = DriveTransfer(multi, x);
    t_exchange = nullptr;
    result = Outcome(x, drive, settingsProxy, url.host());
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
