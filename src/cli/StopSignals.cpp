/*
 * Turns SIGINT and SIGTERM into a Qt signal using a pipe. install() creates the pipe, watches its
 * read end with a QSocketNotifier, and points the handler at its write end. The handler writes one
 * byte and restores the default action. onReadable drains the pipe and emits stopAsked at most
 * once. The destructor restores the defaults and closes both ends.
 */
#include "cli/StopSignals.h"

#include <cerrno>
#include <cstring>

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "cli/Output.h"

namespace cli {
namespace {

// The handler cannot reach the object, so the write end lives here. It is -1 when nothing is
// installed, and then the handler's write simply fails.
int g_writeEnd = -1;

void OnSignal(int signal) {
    // errno is saved and restored, so the code the signal interrupted still sees its own value.
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    // Going back to SIG_DFL means a second signal ends the process at once.
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    ::sigaction(signal, &usual, nullptr);
    errno = saved;
}

}  // namespace

StopSignals::StopSignals() = default;

StopSignals::~StopSignals() {
    // A pipe that was never created means there is nothing to undo.
    if (m_pipe[0] < 0) return;
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    ::sigaction(SIGINT, &usual, nullptr);
    ::sigaction(SIGTERM, &usual, nullptr);
    g_writeEnd = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

bool StopSignals::install() {
    // O_NONBLOCK keeps the handler's write from blocking on a full pipe and ends the drain loop
    // once the pipe is empty. O_CLOEXEC keeps the pipe out of programs this process execs.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        Err(CliText::tr("无法准备停止信号的处理：%1")
                .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    g_writeEnd = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::onReadable);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGINT, &action, nullptr) != 0 || ::sigaction(SIGTERM, &action, nullptr) != 0) {
        Err(CliText::tr("无法准备停止信号的处理：%1")
                .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    return true;
}

void StopSignals::onReadable() {
    char bytes[16];
    // Every pending byte is drained, so the notifier does not fire again for the same signals.
    while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (m_received) return;
    m_received = true;
    emit stopAsked();
}

}  // namespace cli
