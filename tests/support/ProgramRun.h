#pragma once

// Runs a program of the project as a script would: no window system, no proxy
// of the machine running the tests, input given at once, its outputs and exit
// code collected. The event loop keeps running meanwhile, so an open window
// goes on reacting (to the settings file the program writes, for one).

#include <functional>

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ProgramRun {
    int code = -1;  // -1: did not start, crashed or did not end within a minute
    QByteArray out;
    QByteArray err;
    QString text() const { return QString::fromUtf8(out + err); }
};

// The environment of such a run: this one's, less any window system and the
// machine's proxies.
QProcessEnvironment ScriptEnvironment();

// whileRunning, when given, is called once the process has started.
ProgramRun RunProgram(const QString& program, const QStringList& args,
                      const QByteArray& input = {},
                      const std::function<void(qint64 pid)>& whileRunning = {});

}  // namespace testsupport
