#pragma once

// The process's own memory figures from /proc (Linux), for the benchmarks.

#include <QByteArray>
#include <QFile>

// A "Vm…:" field of /proc/self/status in KiB, or -1.
inline qint64 StatusKiB(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ')[0].toLongLong();
    return -1;
}

// Starts VmHWM afresh from the current resident size.
inline void ResetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}
