/*
 * Runs a program the way a script would and collects its exit code and both outputs.
 * ScriptEnvironment builds the environment. RunProgram starts the process, writes the whole input
 * at once and calls whileRunning. It then polls the process state through UiRecorder::waitUntil,
 * for at most sixty seconds.
 */
#include "ProgramRun.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "UiRecorder.h"

namespace testsupport {

QProcessEnvironment ScriptEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Where cron and ssh run it: no window system of any kind; and only the
    // proxy the settings name counts.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "https_proxy",
                             "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY",
                             "http_proxy", "HTTP_PROXY"})
        env.remove(QString::fromLatin1(name));
    return env;
}

ProgramRun RunProgram(const QString& program, const QStringList& args, const QByteArray& input,
                      const std::function<void(qint64)>& whileRunning) {
    QProcess process;
    process.setProcessEnvironment(ScriptEnvironment());
    process.start(program, args);
    ProgramRun result;
    if (!process.waitForStarted(10000)) return result;
    process.write(input);
    // Closing the write channel ends the program's input after these bytes, so a program that
    // reads stdin until EOF does not wait forever.
    process.closeWriteChannel();
    if (whileRunning) whileRunning(process.processId());
    // On timeout the process is killed and reaped, and the default result is returned: code -1 and
    // empty outputs.
    if (!UiRecorder::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash gives -1 instead of the exit code, so code alone tells a normal exit from a crash.
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

}  // namespace testsupport
