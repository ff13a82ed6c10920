#include "cli/AccountSet.h"

#include <cstdio>
#include <string>

#include <QCommandLineParser>
#include <QDir>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <iterator>

#include <termios.h>
#include <unistd.h>
#endif

#include "api/AccountSettings.h"
#include "base/AccountsFile.h"
#include "cli/Output.h"

namespace cli {

namespace {

// The terminal's mode from before the echo was turned off, for the handlers
// below: a Ctrl+C (or a kill) at the password prompt must not leave the shell
// with a terminal that shows nothing typed.
#ifdef _WIN32
HANDLE g_console = nullptr;
DWORD g_consoleMode = 0;

BOOL WINAPI RestoreConsoleOnBreak(DWORD) {
    SetConsoleMode(g_console, g_consoleMode);
    return FALSE;  // the next handler (the default one) ends the process
}
#else
termios g_terminalMode{};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction g_previous[std::size(kEndingSignals)];

void RestoreTerminalAndDie(int signal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_terminalMode);
    // The prompt's line was never ended; the shell's prompt starts a new one.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, "\n", 1);
    // SA_RESETHAND has put the default action back: the signal, raised again,
    // ends the process as it would have, so the shell sees how it ended.
    raise(signal);
}
#endif

// The terminal shows nothing of what is typed while this lives.
class NoEcho {
public:
    NoEcho() {
#ifdef _WIN32
        g_console = GetStdHandle(STD_INPUT_HANDLE);
        m_ok = GetConsoleMode(g_console, &g_consoleMode) &&
               SetConsoleCtrlHandler(RestoreConsoleOnBreak, TRUE) &&
               SetConsoleMode(g_console, g_consoleMode & ~DWORD(ENABLE_ECHO_INPUT));
#else
        if (tcgetattr(STDIN_FILENO, &g_terminalMode) != 0) return;
        struct sigaction restore {};
        restore.sa_handler = RestoreTerminalAndDie;
        restore.sa_flags = SA_RESETHAND;
        sigemptyset(&restore.sa_mask);
        for (size_t i = 0; i < std::size(kEndingSignals); ++i)
            sigaction(kEndingSignals[i], &restore, &g_previous[i]);
        m_handlers = true;
        termios quiet = g_terminalMode;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        m_ok = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
#endif
    }
    ~NoEcho() {
#ifdef _WIN32
        if (m_ok) SetConsoleMode(g_console, g_consoleMode);
        SetConsoleCtrlHandler(RestoreConsoleOnBreak, FALSE);
#else
        if (m_ok) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_terminalMode);
        if (m_handlers)
            for (size_t i = 0; i < std::size(kEndingSignals); ++i)
                sigaction(kEndingSignals[i], &g_previous[i], nullptr);
#endif
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
    bool m_handlers = false;
};

// One line of standard input without its line end; false at the end of input.
bool ReadLine(QString* line) {
    std::string bytes;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') bytes.push_back(char(c));
    if (c == EOF && bytes.empty()) return false;
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    *line = QString::fromStdString(bytes);
    return true;
}

void Prompt(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

int SaveTypedAccount(const QCommandLineParser& parser, const AccountEntry& target,
                     const std::optional<QString>& name) {
    const bool toKeyring = parser.isSet(QStringLiteral("keyring"));
    const bool toFile = parser.isSet(QStringLiteral("no-keyring"));
    if (toKeyring && toFile) {
        Err(CliText::tr("--keyring 和 --no-keyring 只能选一个"));
        return ExitUsage;
    }

    QString user, password;
    const bool terminal = IsTerminal(stdin);
    if (terminal) Prompt(CliText::tr("用户名："));
    if (!ReadLine(&user)) {
        Err(CliText::tr("没有读到用户名"));
        return ExitUsage;
    }
    {
        std::unique_ptr<NoEcho> quiet;
        if (terminal) {
            // Quiet before the prompt: nothing typed after it is ever shown.
            quiet = std::make_unique<NoEcho>();
            Prompt(CliText::tr("密码："));
        }
        const bool got = ReadLine(&password);
        quiet.reset();
        if (terminal) Prompt(QStringLiteral("\n"));
        if (!got) {
            Err(CliText::tr("没有读到密码"));
            return ExitUsage;
        }
    }
    if (user.isEmpty() || password.isEmpty()) {
        Err(CliText::tr("用户名和密码都不能为空"));
        return ExitUsage;
    }

    // The first account is named after its user unless it was given a name:
    // the new user name must not be another account's.
    const QString path = SettingsPath();
    const QList<AccountEntry> accounts = LoadAccounts(path);
    if (target.isFirst() && !name && target.stored.name.isEmpty()) {
        const QString problem = AccountNameProblem(accounts, user, target.section);
        if (!problem.isEmpty()) {
            Err(problem);
            return ExitUsage;
        }
    }

    // Where the password goes: as asked, else where it was kept so far (for a
    // new account, where the first account's is). The proxy stays, its
    // password going along wherever the account's goes.
    const AccountLoad before = CompleteFromKeyring(LoadAccount(path, target.section), false);
    const bool keptInKeyring =
        name ? !accounts.isEmpty() && accounts.first().stored.passwordInKeyring
             : before.file.passwordInKeyring;
    AccountEdit edit;
    edit.user = user;
    edit.password = password;
    edit.section = target.section;
    edit.name = name;
    if (before.proxyPasswordTrouble)
        Err(CliText::tr("无法从系统钥匙串读取代理服务器的密码：%1。")
                .arg(before.proxyPasswordTrouble->error));
    else
        edit.proxy = before.file.proxy;  // without it, the proxy's lines stay as they are
    edit.proxyPassword = before.proxyPassword;
    edit.wantKeyring = toKeyring || (!toFile && keptInKeyring);
    const AccountSaveResult saved =
        SaveAccountSettings(path, edit, before.file, [](const QString&) { return false; });
    if (saved.outcome == AccountSaveResult::KeyringDeclined) {
        Err(CliText::tr("无法把密码保存到系统钥匙串：%1。配置文件保持原样；"
                        "要保存在配置文件中请加上 --no-keyring。")
                .arg(saved.keyringError));
        return ExitUnreachable;
    }
    if (!saved.saved()) {
        Err(CliText::tr("Unable to write to %1").arg(QDir::toNativeSeparators(path)));
        return ExitUsage;
    }
    if (!saved.cleanupError.isEmpty())
        Err(CliText::tr("未能从系统钥匙串删除原来的密码：%1。").arg(saved.cleanupError));
    Err(CliText::tr("配置已经保存：%1").arg(QDir::toNativeSeparators(path)));
    return ExitDone;
}

}  // namespace cli
