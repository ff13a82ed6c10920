#pragma once

#include <QString>

// Requests verify the provider's certificate against the system's trust store,
// plus any certificates added here, and speak TLS 1.2 or later.
// Returns false (and changes nothing) when the file holds no PEM certificate.
bool AddTrustedCaFile(const QString& pemFile);
// Applies the protocol floor to the program-wide TLS configuration.
void ApplyTlsDefaults();

// Milliseconds without any data after which a request is given up (30 s).
extern int ApiTransferTimeoutMs;
// Milliseconds after which a request is given up however it goes (60 s): a
// provider that trickles a byte now and then never trips the silence time-out.
extern int ApiRequestDeadlineMs;
