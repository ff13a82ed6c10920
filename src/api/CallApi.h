#pragma once

// One API request: appends the nonce, sends an HTTPS GET and returns the answer
// as a JSON object. Any failure (no connection, TLS, time-out, error status, an
// answer that is not a JSON object) posts the notice "连接 API 出错" and returns
// the failure envelope instead, so callers only ever read an envelope.
//
// Blocks the calling thread. On the user-interface thread the window keeps
// repainting but takes no user input while it waits.

#include <functional>

#include <QByteArray>
#include <QString>

#include "api/ReadKinds.h"

Json CallApi(const QString& url);

// The same request for an answer the caller reads itself, in one pass over its
// text (a large server list): `read` gets the body and says whether it was a JSON
// object. When the request fails or `read` says no, the notice is posted as by
// CallApi and the result is false.
bool CallApiReading(const QString& url, const std::function<bool(const QByteArray& body)>& read);

// The user agent every request sends.
extern const char* const ApiUserAgent;
