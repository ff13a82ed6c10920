#include "api/Credentials.h"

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
