#pragma once

#include <QString>

typedef struct x509_store_st X509_STORE;

// Requests verify the provider's certificate against the system's trust store,
// plus any certificates added here, and speak TLS 1.2 or later.
// Returns false (and changes nothing) when the file holds no PEM certificate.
bool AddTrustedCaFile(const QString& pemFile);
// Readies the TLS library once: libcurl and OpenSSL loaded, the system's trust
// store read. Any thread; a request that comes meanwhile waits for it to finish.
void ApplyTlsDefaults();
// The same on a worker of its own, which closing waits for like any other: the
// loading takes tens of milliseconds that the caller's thread goes on without.
void ApplyTlsDefaultsOnWorker();
// The system's trust store plus the certificates added with AddTrustedCaFile,
// built once and shared by every request (OpenSSL locks it for lookups).
X509_STORE* SharedTrustStore();

// Milliseconds without any data after which a request is given up (30 s).
extern int ApiTransferTimeoutMs;
// Milliseconds after which a request read whole into memory (a command, a
// server's status, an OS list) is given up however it goes (60 s). The server
// list has none: a large answer is waited for as long as it keeps arriving.
extern int ApiRequestDeadlineMs;
// A transfer slower than this many bytes a second on average over the window
// is given up: an answer that creeps in a byte now and then never ends
// otherwise, while an ordinary slow line (10 KiB/s and up) is always waited for.
extern int ApiLowSpeedBytesPerSecond;
extern int ApiLowSpeedWindowSeconds;
