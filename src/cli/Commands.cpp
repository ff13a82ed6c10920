#include "cli/Commands.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include "app/AppOptions.h"
#include "base/Translations.h"
#include "cli/AccountSet.h"
#include "cli/InitialPassword.h"
#include "cli/List.h"
#include "cli/ListOs.h"
#include "cli/Output.h"
#include "cli/Power.h"
#include "cli/Refresh.h"
#include "cli/Reinstall.h"
#include "cli/ResetPassword.h"
#include "cli/Show.h"

namespace cli {

const std::vector<std::unique_ptr<Command>>& AllCommands() {
    static const std::vector<std::unique_ptr<Command>> commands = [] {
        std::vector<std::unique_ptr<Command>> all;
        all.push_back(std::make_unique<List>());
        all.push_back(std::make_unique<Show>());
        all.push_back(std::make_unique<Refresh>());
        all.push_back(MakeBoot());
        all.push_back(MakeReboot());
        all.push_back(MakeShutdown());
        all.push_back(std::make_unique<ResetPassword>());
        all.push_back(std::make_unique<InitialPassword>());
        all.push_back(std::make_unique<ListOs>());
        all.push_back(std::make_unique<Reinstall>());
        all.push_back(std::make_unique<AccountSet>());
        return all;
    }();
    return commands;
}

Command* FindCommand(const QString& name) {
    for (const auto& command : AllCommands())
        if (command->name == name) return command.get();
    return nullptr;
}

namespace {

QString CommandsHelp() {
    QString text = CliText::tr("命令：") + QLatin1Char('\n');
    int width = 0;
    for (const auto& command : AllCommands()) width = qMax(width, int(command->name.size()));
    for (const auto& command : AllCommands())
        text += QStringLiteral("  ") + command->name.leftJustified(width + 2) +
                command->description + QLatin1Char('\n');
    text +=
        QLatin1Char('\n') + CliText::tr(
                                "退出码：0 完成；1 服务商答复失败（含密码错误）；"
                                "2 用法、输入有误或没有设置账号；3 连不上服务商或读不懂它的答复。");
    text += QLatin1Char('\n') + CliText::tr("每个命令的用法：quorvane-cli 命令 --help");
    return text;
}

struct GlobalOptions {
    QCommandLineOption help{QStringLiteral("help")};
    QCommandLineOption version{QStringLiteral("version")};
    QCommandLineOption base{QStringLiteral("api-base-url")};
    QCommandLineOption ca{QStringLiteral("api-ca-file")};
    QCommandLineOption config{QStringLiteral("config")};
    QCommandLineOption language{QStringLiteral("language")};
};

// The options before the command, the same for the quiet first look at the
// command line (for the language) and the parse that answers.
GlobalOptions AddGlobalOptions(QCommandLineParser& parser) {
    GlobalOptions o;
    parser.setApplicationDescription(
        CliText::tr("Quorvane 的命令行：在 shell、脚本和 cron 里管理服务器。"));
    o.help = QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                CliText::tr("显示用法。"));
    o.version = QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                   CliText::tr("显示版本。"));
    o.base = QCommandLineOption(QStringLiteral("api-base-url"),
                                CliText::tr("服务商的 API 地址（到路径为止），例如 "
                                            "https://127.0.0.1:8443/api_v2.php。"),
                                QStringLiteral("URL"));
    o.ca =
        QCommandLineOption(QStringLiteral("api-ca-file"),
                           CliText::tr("除系统的以外还信任的 PEM 证书。"), QStringLiteral("FILE"));
    o.config =
        QCommandLineOption(QStringLiteral("config"),
                           CliText::tr("配置文件（默认与图形界面相同）。"), QStringLiteral("FILE"));
    o.language = QCommandLineOption(QStringLiteral("language"),
                                    CliText::tr("输出的语言：zh（中文）或 en（英文）；"
                                                "默认随系统的语言环境。"),
                                    QStringLiteral("zh|en"));
    parser.addOptions({o.help, o.version, o.base, o.ca, o.config, o.language});
    parser.addPositionalArgument(QStringLiteral("command"), CliText::tr("要执行的命令（见下）。"),
                                 QStringLiteral("command [options]"));
    // Whatever follows the command belongs to the command.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    return o;
}

}  // namespace

UiLanguage RunLanguage(const QStringList& arguments) {
    QCommandLineParser parser;
    const GlobalOptions o = AddGlobalOptions(parser);
    const QString option = parser.parse(arguments) ? parser.value(o.language) : QString();
    return ChooseLanguage(option, {}, CurrentLocaleEnvironment());
}

int Run(const QStringList& arguments) {
    // Before the first text is made: the options' descriptions are translated as
    // they are built.
    InstallTranslations(RunLanguage(arguments));
    QCommandLineParser parser;
    const GlobalOptions o = AddGlobalOptions(parser);
    const QCommandLineOption& help = o.help;
    const QCommandLineOption& version = o.version;
    const QCommandLineOption& base = o.base;
    const QCommandLineOption& ca = o.ca;
    const QCommandLineOption& config = o.config;

    const auto usage = [&](const QString& what) {
        Err(QStringLiteral("quorvane-cli: ") + what);
        Err(CliText::tr("用法见：quorvane-cli --help"));
        return int(ExitUsage);
    };
    if (!parser.parse(arguments)) return usage(parser.errorText());
    if (parser.isSet(o.language) && !LanguageFromKey(parser.value(o.language)))
        return usage(BadLanguageText(parser.value(o.language)));
    if (parser.isSet(help)) {
        OutText(parser.helpText() + QLatin1Char('\n') + CommandsHelp());
        return ExitDone;
    }
    if (parser.isSet(version)) {
        Out(QCoreApplication::applicationName() + QLatin1Char(' ') +
            QCoreApplication::applicationVersion());
        return ExitDone;
    }
    const QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) return usage(CliText::tr("缺少命令"));
    Command* command = FindCommand(rest.first());
    if (!command) return usage(CliText::tr("没有“%1”这个命令").arg(rest.first()));

    AppOptions options;
    options.apiBaseUrl = parser.value(base);
    options.apiCaFile = parser.value(ca);
    options.configFile = parser.value(config);
    QString error;
    if (!ApplyAppOptions(options, &error)) return usage(error);
    // The command's own parser wants a program name first.
    return command->execute(QStringList{QStringLiteral("quorvane-cli")} + rest);
}

}  // namespace cli
