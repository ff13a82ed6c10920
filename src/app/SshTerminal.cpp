#include "app/SshTerminal.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include "base/Boxes.h"
#include "inventory/ServerListView.h"
#include "inventory/SshAddress.h"

// The texts of the entry's boxes.
class SshTerminal {
    Q_DECLARE_TR_FUNCTIONS(SshTerminal)
};

TerminalCommand SshTerminalCommand(const QString& address) {
    const QString target = QStringLiteral("root@") + address;
    // xdg-terminal-exec runs its arguments as the command; the Debian
    // alternative takes the command after -e.
    if (QString path = QStandardPaths::findExecutable(QStringLiteral("xdg-terminal-exec"));
        !path.isEmpty())
        return {path, {QStringLiteral("ssh"), target}};
    if (QString path = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
        !path.isEmpty())
        return {path, {QStringLiteral("-e"), QStringLiteral("ssh"), target}};
    return {};
}

QString SshAddressOf(const SelectedServer& server) {
    if (!server.valid) return {};
    return QString::fromUtf8(FirstAddressOf(server.group, server.ip.toUtf8())).trimmed();
}

void OpenSshTerminal(const SelectedServer& server) {
    const QString address = SshAddressOf(server);
    if (address.isEmpty()) return;
    // ssh reads a leading "-" as an option ("-oProxyCommand=..." runs a
    // command here), and a terminal may hand its command to a shell: only a
    // plain host goes on.
    if (!IsHostAddress(address.toUtf8())) {
        ShowBox(SshTerminal::tr("服务器的地址“%1”不是 IP 地址或主机名，不用它连接").arg(address));
        return;
    }
    const TerminalCommand command = SshTerminalCommand(address);
    if (command.program.isEmpty()) {
        ShowBox(SshTerminal::tr(
            "没有找到终端程序（xdg-terminal-exec 或 x-terminal-emulator），无法打开 SSH"));
        return;
    }
    if (!QProcess::startDetached(command.program, command.arguments))
        ShowBox(SshTerminal::tr("无法启动终端程序 %1").arg(command.program));
}
