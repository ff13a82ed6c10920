#pragma once

// --wait: after a command that starts or stops servers, their state is asked
// for again and again until each shows what the command was for, or the time
// allowed runs out. One request at a time, as every other request of the
// command line.

#include <QCommandLineOption>
#include <QList>
#include <QStringList>

#include <vector>

#include "cli/Provider.h"
#include "cli/ServerNames.h"

class QCommandLineParser;

namespace cli {

struct WaitPlan {
    bool enabled = false;
    bool running = true;          // the state waited for
    qint64 timeoutMs = 300'000;   // from the end of the commands
    qint64 intervalMs = 5'000;    // from the start of one round of polls to the next
};

// --wait and --timeout, and the interval between polls, hidden from the help:
// a user has no reason to ask the provider more often, tests do.
QList<QCommandLineOption> WaitOptions(bool running);
// Reads them into *plan; ExitDone, or ExitUsage after saying what is wrong.
int ReadWaitPlan(const QCommandLineParser& parser, bool running, WaitPlan* plan);

// Empty when the server's record tells whether it runs, else why nothing can
// be waited for.
QString NoStateRefusal(const Server& server);

// Polls each server in turn, one round every interval, until every one shows
// the state or the time is up; says which did and which did not on standard
// error. ExitDone, or ExitTimedOut.
int WaitForStates(const std::vector<ServerTarget>& servers, const WaitPlan& plan);

}  // namespace cli
