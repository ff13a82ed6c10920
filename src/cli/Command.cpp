/*
 * Builds each command's parser from its own fields and handles what all commands share: --help,
 * parse errors and the count of positional arguments. execute() implementations call parse() first
 * and stop when it returns null.
 */
#include "cli/Command.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include "cli/Output.h"

namespace cli {

Command::~Command() = default;

std::unique_ptr<QCommandLineParser> Command::parse(const QStringList& args, int* exitCode) const {
    auto parser = std::make_unique<QCommandLineParser>();
    parser->setApplicationDescription(description);
    parser->addOptions(options);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  CliText::tr("显示这个命令的用法。"));
    parser->addOption(help);
    for (const Argument& a : arguments)
        parser->addPositionalArgument(a.name, a.description, a.syntax);

    // Every error is prefixed with the command's name and points to that command's own help.
    const auto usageError = [&](const QString& what) {
        Err(QStringLiteral("quorvane-cli %1: %2").arg(name, what));
        Err(CliText::tr("用法见：quorvane-cli %1 --help").arg(name));
        *exitCode = ExitUsage;
        return nullptr;
    };
    if (!parser->parse(args)) return usageError(parser->errorText());
    if (parser->isSet(help)) {
        // The usage line names the program; the command belongs after it. The
        // placeholder is Qt's own word, in the language Qt's texts are shown in.
        static const char* const kOptionsPlaceholder = "[options]";
        const QString options =
            QCoreApplication::translate("QCommandLineParser", kOptionsPlaceholder);
        QString text = parser->helpText();
        // For example, "Usage: quorvane-cli [options] subcommand" becomes "Usage: quorvane-cli
        // account [options] subcommand".
        text.replace(options, name + QLatin1Char(' ') + options);
        OutText(text);
        *exitCode = ExitDone;
        return nullptr;
    }
    const qsizetype given = parser->positionalArguments().size() - 1;  // without the name
    if (given < minArguments)
        return usageError(
            CliText::tr("缺少参数 %1").arg(arguments.value(int(qMax<qsizetype>(given, 0))).name));
    if (maxArguments >= 0 && given > maxArguments)
        return usageError(CliText::tr("多余的参数“%1”")
                              .arg(parser->positionalArguments().value(maxArguments + 1)));
    return parser;
}

}  // namespace cli
