/*
 * Holds the table of commands and the top-level run. Run parses the command line twice: a quiet
 * first pass picks the language and installs translations, then a second pass builds the option
 * texts translated. It answers --help and --version, finds the command named by the first
 * positional argument and passes it the rest. Global options must come before the command name,
 * because everything after it is parsed as positional and left to the command.
 */
#include "cli/Commands.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include "api/SharedOptions.h"
#include "base/Translations.h"
#include "cli/Account.h"
#include "cli/AccountChoice.h"
#include "cli/InitialPassword.h"
#include "cli/List.h"
#include "cli/ListOs.h"
#include "cli/Output.h"
#include "cli/Power.h"
#include "cli/Refresh.h"
#include "cli/Reinstall.h"
#include "cli/ResetPassword.h"
#include "cli/Show.h"
#include "cli/Ssh.h"
#include "cli/Watch.h"

namespace cli {

const std::vector<std::unique_ptr<Command>>& AllCommands() {
    // Built once on first use. The order here is the order of the help listing, and FindCommand
    // returns the first match.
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
        all.push_back(std::make_unique<Ssh>());
        all.push_back(std::make_unique<Watch>());
        all.push_back(std::make_unique<Account>());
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
    // Names are padded to the longest plus two. For example, a longest name of 8 characters starts
    // every description 12 characters in: two of indent and ten of name.
    for (const auto& command : AllCommands()) width = qMax(width, int(command->name.size()));
    for (const auto& command : AllCommands())
        text += QStringLiteral("  ") + command->name.leftJustified(width + 2) +
                command->description + QLatin1Char('\n');
    // This summary restates the ExitCode values, so the two have to change together.
    text +=
        QLatin1Char('\n') + CliText::tr(
                                "退出码：0 完成；1 服务商答复失败（含密码错误）；"
                                "2 用法、输入有误或没有设置账号；3 连不上服务商或读不懂它的答复；"
                                "4 --wait 等到时间用完，服务器仍不是要的状态。");
    text += QLatin1Char('\n') + CliText::tr("每个命令的用法：quorvane-cli 命令 --help");
    return text;
}

// The top-level parser's options, kept so Run can test them by the same objects that were added.
struct GlobalOptions {
    QCommandLineOption help{QStringLiteral("help")};
    QCommandLineOption version{QStringLiteral("version")};
    QCommandLineOption account{QStringLiteral("account")};
    SharedOptions shared;
};

// The options before the command, the same for the quiet first look at the
// command line (for the language) and the parse that answers.
GlobalOptions AddGlobalOptions(QCommandLineParser& parser) {
    // The placeholder options in GlobalOptions are replaced here with their real names and
    // translated descriptions.
    GlobalOptions o;
    parser.setApplicationDescription(
        CliText::tr("Quorvane 的命令行：在 shell、脚本和 cron 里管理服务器。"));
    o.help = QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                CliText::tr("显示用法。"));
    o.version = QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                   CliText::tr("显示版本。"));
    o.account = QCommandLineOption(
        QStringLiteral("account"),
        CliText::tr("使用这个账号（否则看环境变量 QUORVANE_ACCOUNT，再看 account use "
                    "设定的默认账号，最后用第一个账号）。"),
        QStringLiteral("NAME"));
    parser.addOptions({o.help, o.version, o.account});
    o.shared = AddSharedOptions(parser, OptionsVoice::CommandLine);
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
    // When this quiet parse fails, ChooseLanguage gets an empty option and decides from the locale
    // environment.
    const QString option = parser.parse(arguments) ? parser.value(o.shared.language) : QString();
    return ChooseLanguage(option, {}, CurrentLocaleEnvironment());
}

int Run(const QStringList& arguments) {
    // Before the first text is made: the options' descriptions are translated as
    // they are built.
    InstallTranslations(RunLanguage(arguments));
    // A second parser is needed because the first one's descriptions were built before
    // translations were installed.
    QCommandLineParser parser;
    const GlobalOptions o = AddGlobalOptions(parser);

    const auto usage = [&](const QString& what) {
        Err(QStringLiteral("quorvane-cli: ") + what);
        Err(CliText::tr("用法见：quorvane-cli --help"));
        return int(ExitUsage);
    };
    if (!parser.parse(arguments)) return usage(parser.errorText());
    AppOptions options;
    QString error;
    // Shared options are validated before --help and --version are looked at, so a bad value is
    // reported even with --help.
    if (!ReadSharedOptions(parser, o.shared, &options, &error)) return usage(error);
    if (parser.isSet(o.help)) {
        OutText(parser.helpText() + QLatin1Char('\n') + CommandsHelp());
        return ExitDone;
    }
    if (parser.isSet(o.version)) {
        Out(QCoreApplication::applicationName() + QLatin1Char(' ') +
            QCoreApplication::applicationVersion());
        return ExitDone;
    }
    // Holds the command's name followed by everything after it, options included.
    const QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) return usage(CliText::tr("缺少命令"));
    Command* command = FindCommand(rest.first());
    if (!command) return usage(CliText::tr("没有“%1”这个命令").arg(rest.first()));

    // Options are applied only once the command is known, so an unknown command changes nothing.
    // --account is stored for ChooseAccount before execute runs.
    if (!ApplyAppOptions(options, &error)) return usage(error);
    if (parser.isSet(o.account)) SetAccountOption(parser.value(o.account));
    // The command's own parser wants a program name first.
    return command->execute(QStringList{QStringLiteral("quorvane-cli")} + rest);
}

}  // namespace cli
