#pragma once

// The password in the desktop's keyring (the Secret Service on Linux, the
// Credential Manager on Windows), under the service "quorvane" and the account's
// user name. The keyring answers asynchronously; these calls wait for it with
// the window repainting but taking no input, and never longer than the bound,
// so a locked, refusing or dead keyring cannot freeze the program.
// User-interface thread only, but for the reachability probe.

#include <functional>

#include <QString>

class QObject;

struct KeyringAnswer {
    enum Outcome { Done, NotFound, Failed };
    Outcome outcome = Failed;
    QString password;  // Done of a read
    QString error;     // Failed: what the keyring said, or that it did not answer
    bool ok() const { return outcome == Done; }
};

// Whether a keyring service can be reached at all; why not in *why. Waits for
// the session bus, connecting to it first if need be; any thread.
bool KeyringReachable(QString* why = nullptr);
// The same, asked on a thread of its own, so that a slow or silent session bus
// never holds up the window: `answer` runs once on `context`'s thread, with the
// bus's answer, or as unreachable when the bus has not answered within
// KeyringTimeoutMs(); never once `context` is gone.
void AskKeyringReachable(QObject* context,
                         std::function<void(bool reachable, const QString& why)> answer);
// Whether such a question still waits for the bus. Qt's bus thread, which the
// ordinary end of the program joins, waits with it for as long as the bus is
// silent: a program that is closing then ends without that join.
bool KeyringProbeWaiting();

KeyringAnswer KeyringReadPassword(const QString& user);
KeyringAnswer KeyringWritePassword(const QString& user, const QString& password);
KeyringAnswer KeyringDeletePassword(const QString& user);

// How long one call waits for the keyring, in milliseconds.
int KeyringTimeoutMs();
void SetKeyringTimeoutMs(int ms);
