#pragma once

// One HTTPS GET through libcurl, with the guarantees every request of the program
// needs: a connection of its own that is never reused, nothing resent, no
// redirect followed, TLS 1.2 or later with the peer verified against the system's
// trust store plus the certificates added by AddTrustedCaFile, every encoding this
// libcurl can decode offered, and proxies taken from the environment as libcurl
// reads them, unless the account has a proxy setting: that one is used for every
// request, whatever no_proxy says.
//
// Limits follow progress, not the clock: ApiTransferTimeoutMs without a byte, or
// less than ApiLowSpeedBytesPerSecond over ApiLowSpeedWindowSeconds, ends the
// transfer; only a caller that asks for it gets an overall deadline. The body
// cap counts the bytes after decompression, so a small compressed answer that
// unpacks into a huge one is cut off as soon as it passes the cap.
//
// The body reaches the caller's sink as it arrives, already UTF-8 (an answer in
// another declared character set is converted piece by piece).
//
// Blocks the calling thread. On the user-interface thread the transfer itself
// runs on a thread of its own while the windows keep repainting (they take no
// input meanwhile, but can still be closed).

#include <atomic>
#include <functional>

#include <QByteArray>
#include <QString>

struct TransferRequest {
    QString url;
    qint64 maxBodyBytes = 0;
    // 0: none. Answers read whole into memory are small and get one.
    int deadlineMs = 0;
    // Gets the UTF-8 body piece by piece; false stops the transfer (the answer is
    // of no use), which then counts as read: the caller knows why it said no.
    std::function<bool(const char* data, size_t size)> sink;
    // Set from any thread to end the transfer within a fraction of a second.
    const std::atomic<bool>* cancel = nullptr;
};

struct TransferResult {
    enum class End { Done, Failed, Cancelled, StoppedBySink };
    End end = End::Failed;
    // Why it failed, in plain Chinese for the failure box: never the URL (it holds
    // the password), nor libcurl's own error text, which can name hosts.
    QString failure;
    qint64 bodyBytes = 0;  // UTF-8 bytes handed to the sink
};

TransferResult Transfer(const TransferRequest& request);

// The user agent every request sends.
extern const char* const ApiUserAgent;
