#pragma once

#include <QMutex>
#include <QString>

// A text that the user-interface thread replaces while workers copy it.
class SharedText {
public:
    QString get() const;
    void set(const QString& value);
    bool isEmpty() const { return get().isEmpty(); }

private:
    mutable QMutex m_lock;
    QString m_value;
};

// The provider account, as last loaded or saved; empty means not set.
extern SharedText ApiUser;
extern SharedText ApiPassword;
// The account's proxy ("host:port" or a URL such as http://host:port); empty
// means the proxy the environment names, if any.
extern SharedText ApiProxy;

// The account a request goes with: ApiUser, ApiPassword and ApiProxy, unless a
// RequestAccountScope on the calling thread names another. Copied once per request.
struct RequestAccount {
    QString user;
    QString password;
    QString proxy;  // as the transfer takes it, its password put in
};
RequestAccount AccountOfRequests();

// While it lives, the requests made on this thread go with `account`, so that
// several accounts can be asked at once, each on a thread of its own.
class RequestAccountScope {
public:
    explicit RequestAccountScope(const RequestAccount& account);
    ~RequestAccountScope();
    RequestAccountScope(const RequestAccountScope&) = delete;
    RequestAccountScope& operator=(const RequestAccountScope&) = delete;

private:
    const RequestAccount* m_previous;
};
