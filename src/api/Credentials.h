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
