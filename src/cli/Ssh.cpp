#include "cli/Ssh.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <QCommandLineParser>
#include <QFile>

#include "cli/Output.h"
#include "inventory/SshAddress.h"

namespace cli {
namespace {

// As env(1) and the shells end when the program cannot be run.
constexpr int kExitNotFound = 127;
constexpr int kExitNotRunnable = 126;

}  // namespace

Ssh::Ssh() {
    name = QStringLiteral("ssh");
    description = CliText::tr("用 ssh 以 root 登录服务器的第一个地址。");
    arguments = {{QStringLiteral("ID"), CliText::tr("服务器编号。"), QStringLiteral("ID")},
                 {QStringLiteral("SSH-ARGS"),
                  CliText::tr("原样交给 ssh 的参数，放在 -- 之后（如 -- -p 2222 uptime）。"),
                  QStringLiteral("[-- SSH-ARGS...]")}};
    minArguments = 1;
    maxArguments = -1;
}

QStringList Ssh::serverIds(const QCommandLineParser& parser) const {
    return parser.positionalArguments().mid(1, 1);
}

int Ssh::executeWithServer(const QCommandLineParser& parser, const Server& server) {
    const QByteArray address = FirstAddressOf(server.group, QByteArrayView(server.fields.address));
    if (address.isEmpty()) {
        Err(server.id + QStringLiteral(": ") + CliText::tr("服务器没有地址，无法用 ssh 连接"));
        return ExitUsage;
    }
    // ssh reads a leading "-" as an option ("-oProxyCommand=..." runs a
    // command here): only a plain host goes on.
    if (!IsHostAddress(address)) {
        Err(server.id + QStringLiteral(": ") +
            CliText::tr("服务器的地址“%1”不是 IP 地址或主机名，不用它连接")
                .arg(QString::fromUtf8(address)));
        return ExitUsage;
    }

    // Each argument goes to ssh as it is, one for one: no shell joins or splits them.
    QList<QByteArray> words{QByteArrayLiteral("ssh"), "root@" + address};
    for (const QString& arg : parser.positionalArguments().mid(2)) words << QFile::encodeName(arg);
    std::vector<char*> argv;
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    std::fflush(stdout);
    std::fflush(stderr);
#ifndef _WIN32
    execvp(argv[0], argv.data());
    const int error = errno;
#else
    const int error = ENOSYS;
#endif
    Err(CliText::tr("无法运行 ssh：%1").arg(QString::fromLocal8Bit(std::strerror(error))));
    return error == ENOENT ? kExitNotFound : kExitNotRunnable;
}

}  // namespace cli
