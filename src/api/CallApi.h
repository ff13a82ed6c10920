#pragma once

// One API request: appends the nonce, sends an HTTPS GET and returns the answer
// as a JSON object. Any failure (no connection, TLS, time-out, error status, an
// answer that is not a JSON object) posts the notice "连接 API 出错" and returns
// the failure envelope instead, so callers only ever read an envelope.
//
// A request reaches the provider at most once: the transport (api/Transfer.h)
// never resends it, follows no redirect (a 3xx is a failure like any other
// non-2xx status), and gives up after ApiTransferTimeoutMs of silence or a rate
// below the floor. Every answer but the server list is read whole into memory:
// those are held to 8 MiB (decompressed) and given up after
// ApiRequestDeadlineMs in all.
//
// Blocks the calling thread. On the user-interface thread the window keeps
// repainting but takes no user input while it waits; closing the main window
// still gets through and ends the wait at once.

#include <atomic>
#include <functional>

#include <QByteArray>
#include <QString>

#include "api/ReadKinds.h"

// Answers over 8 MiB are refused here: read as a tree they would cost several
// times that (the server list goes through CallApiStreaming, up to ApiMaxBodyBytes).
Json CallApi(const QString& url);
// The same with another cap on the answer's size (never above ApiMaxBodyBytes):
// a larger answer is a failed request.
Json CallApi(const QString& url, qint64 maxBodyBytes);

// Why the last request on the calling thread failed, in plain Chinese for the
// "详细信息" of a failure box: refused connection, no answer in time, untrusted
// certificate (with its subject), HTTP status, not JSON, not an object, ...
// Empty when that call succeeded (or none was made on this thread). Never holds
// the URL or the password. Each thread has its own, so workers running at once
// cannot see each other's reasons.
QString LastApiFailure();

// The details for the failure box of a caller whose request did not succeed:
// LastApiFailure() when the request itself failed, else (the provider answered,
// but not with success) a sentence saying so. Call it on the thread that made
// the request, right after CallApi and before the next one. The refresh workers
// (and any other caller with a failure box) pass it to ShowBox as its details.
QString RequestFailureDetails();

// The same request, with the same cap and deadline, for an answer the caller
// reads itself in one pass over its text (a server's status): `read` gets the
// body and says whether it was a JSON object. When the request fails or `read`
// says no, the notice is posted as by CallApi and the result is false.
bool CallApiReading(const QString& url, const std::function<bool(const QByteArray& body)>& read);

// A large answer (the server list) read piece by piece while it arrives, never
// held whole, up to ApiMaxBodyBytes and with no deadline (it is waited for as
// long as it keeps arriving): `feed` gets the next piece of UTF-8 text and says whether reading
// on is of use; `finish` is called once the answer has ended (or `feed` said no)
// and returns why the answer could not be used, empty when it could.
enum class ApiOutcome { Succeeded, Failed, Cancelled };
struct ApiStream {
    std::function<bool(const char* data, size_t size)> feed;
    std::function<QString()> finish;
};
// A cancelled request (the flag set from any thread) ends within a fraction of
// a second; it posts no notice, and LastApiFailure() says it was cancelled.
ApiOutcome CallApiStreaming(const QString& url, const ApiStream& stream,
                            const std::atomic<bool>* cancel = nullptr);

// The largest answer accepted, in bytes (see CallApi.cpp for how it was sized).
// Program-wide so that tests can lower it.
extern qint64 ApiMaxBodyBytes;
