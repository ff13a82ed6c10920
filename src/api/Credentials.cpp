/*
 * Each shared text is read and written under its own mutex. AccountOfRequests copies the thread's
 * scoped account if one is set, or else reads the three texts.
 */
#include "api/Credentials.h"

#include <utility>

#include <QMutexLocker>

SharedText ApiUser;
SharedText ApiPassword;
SharedText ApiProxy;

QString SharedText::get() const {
    QMutexLocker lock(&m_lock);
    return m_value;
}

void SharedText::set(const QString& value) {
    QMutexLocker lock(&m_lock);
    m_value = value;
}

namespace {
thread_local const RequestAccount* t_account = nullptr;
}

RequestAccount AccountOfRequests() {
    if (t_account) return *t_account;
    return {ApiUser.get(), ApiPassword.get(), ApiProxy.get()};
}

// The account is held by address, so it must outlive the scope.
RequestAccountScope::RequestAccountScope(const RequestAccount& account)
    : m_previous(std::exchange(t_account, &account)) {}

RequestAccountScope::~RequestAccountScope() { t_account = m_previous; }
