#pragma once

// The password in the desktop's keyring (the Secret Service on Linux, the
// Credential Manager on Windows), under the service "quorvane" and the account's
// user name. The keyring answers asynchronously; these calls wait for it with
// the window repainting but taking no input, and never longer than the bound,
// so a locked, refusing or dead keyring cannot freeze the program.
// User-interface thread only.

#include <QString>

struct KeyringAnswer {
    enum Outcome { Done, NotFound, Failed };
    Outcome outcome = Failed;
    QString password;  // Done of a read
    QString error;     // Failed: what the keyring said, or that it did not answer
    bool ok() const { return outcome == Done; }
};

// Whether a keyring service can be reached at all; why not in *why.
bool KeyringReachable(QString* why = nullptr);

KeyringAnswer KeyringReadPassword(const QString& user);
KeyringAnswer KeyringWritePassword(const QString& user, const QString& password);
KeyringAnswer KeyringDeletePassword(const QString& user);

// How long one call waits for the keyring, in milliseconds.
int KeyringTimeoutMs();
void SetKeyringTimeoutMs(int ms);
