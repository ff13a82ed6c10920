#pragma once

// What every fuzz target shares: Qt quietened (a malformed input is expected to
// make the code complain), and the input as Qt text.

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace fuzz {

inline void Quiet() {
    static const bool once = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)once;
}

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A failed property: libFuzzer reports it as a crash, with the input.
inline void Require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace fuzz
