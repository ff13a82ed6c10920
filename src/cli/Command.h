#pragma once

// One command of quorvane-cli: its name, what it does, its options and
// arguments, and execute(), which returns the exit code. The commands are
// listed in one table (Commands.h).

#include <memory>

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace cli {

// What a run of quorvane-cli ends with; scripts rely on these.
enum ExitCode {
    ExitDone = 0,         // everything asked was done
    ExitFailed = 1,       // the provider answered with a failure (a wrong password included)
    ExitUsage = 2,        // bad usage, bad input, a refused command or no account
    ExitUnreachable = 3,  // the provider (or the keyring) could not be reached, or its answer read
    ExitTimedOut = 4,     // --wait: the servers did not reach the state in time
};

class Command {
public:
    struct Argument {
        QString name;
        QString description;
        QString syntax;  // as the help shows it, e.g. "ID..."
    };

    virtual ~Command();

    QString name;
    QString description;
    QList<QCommandLineOption> options;
    QList<Argument> arguments;
    int minArguments = 0;
    int maxArguments = 0;  // -1: any number

    // arguments[0] is the command's own name.
    virtual int execute(const QStringList& arguments) = 0;

protected:
    // Parses the command's own arguments. Null (with *exitCode) after --help or
    // an error, both already reported.
    std::unique_ptr<QCommandLineParser> parse(const QStringList& arguments, int* exitCode) const;
};

}  // namespace cli
