/*
 * Lists the servers of one account, or of every account, in the format the row-format options
 * choose, narrowed by kind and by a text filter. execute parses the options and turns --kind and
 * --filter into one predicate. It then fetches each account's server list and keeps the matching
 * line numbers of each table. WriteAccountRows gets those numbers together with a pointer to the
 * table. An account whose fetch failed is reported and left out, and the exit code still carries
 * its failure.
 */
#include "cli/List.h"

#include <QCommandLineParser>

#include "cli/Output.h"
#include "cli/Provider.h"
#include "cli/RowOutput.h"
#include "cli/ServerLists.h"
#include "inventory/ServerFilter.h"

namespace cli {

List::List() {
    name = QStringLiteral("list");
    description = CliText::tr("列出账号的全部服务器：编号、名称、IP 和状态，按分组。");
    options = RowFormatOptions();
    options << QCommandLineOption(QStringLiteral("kind"),
                                  CliText::tr("只列出这一类：ds1、vs1、vs2 或 vs3。"),
                                  QStringLiteral("KIND"))
            << QCommandLineOption(
                   QStringLiteral("filter"),
                   CliText::tr("只列出编号、名称或 IP 含有这段文字的（不分大小写）。"),
                   QStringLiteral("TEXT"))
            << QCommandLineOption(
                   QStringLiteral("all-accounts"),
                   CliText::tr("列出每个账号的服务器（同时向服务商询问），每行注明账号。"));
}

int List::execute(const QStringList& args) {
    int exitCode = ExitDone;
    const auto parser = parse(args, &exitCode);
    if (!parser) return exitCode;
    RowFormat format;
    if (!RowFormatOf(*parser, &format)) return ExitUsage;
    // GroupNone stands for no kind asked. The loop finds the group whose ServerTypeOfGroup equals
    // the KIND text, so --kind vs2 selects the group with type code vs2.
    int kind = GroupNone;
    if (parser->isSet(QStringLiteral("kind"))) {
        const QString wanted = parser->value(QStringLiteral("kind"));
        for (int g = 0; g < kGroupCount; ++g)
            if (ServerTypeOfGroup(g) == wanted) kind = g;
        // An unknown kind is a usage error, reported before any account is loaded or any request
        // is made.
        if (kind == GroupNone) {
            Err(CliText::tr("--kind 只能是 ds1、vs1、vs2 或 vs3，不是“%1”").arg(wanted));
            return ExitUsage;
        }
    }
    const ServerFilter filter(parser->value(QStringLiteral("filter")));
    // A row passes only when it matches both the kind and the filter. An empty --filter lets every
    // row through.
    const auto wanted = [&](const ServerRow& row) {
        return (kind == GroupNone || row.group() == kind) &&
               (filter.isEmpty() || filter.matches(row));
    };
    // Keeps row indices, not copies, so the rows are read later from the fetched table itself.
    const auto linesOf = [&](const ServerTable& table) {
        std::vector<int> lines;
        lines.reserve(size_t(table.count()));
        for (int line = 0; line < table.count(); ++line)
            if (wanted(table.row(line))) lines.push_back(line);
        return lines;
    };

    std::vector<ListFetch> fetches;
    int worst = ExitDone;
    const bool allAccounts = parser->isSet(QStringLiteral("all-accounts"));
    // With --all-accounts every account is loaded and all lists are fetched together. Otherwise
    // only the run's account is loaded and a single fetch is made.
    if (allAccounts) {
        if (!LoadEveryAccount(&fetches, &worst)) return ExitUsage;
        FetchServerLists(&fetches);
    } else {
        if (!LoadAccount()) return ExitUsage;
        fetches.emplace_back();
        FetchServerList(&fetches.back());
    }
    // An account that did not answer is named; the others' rows are written all the same.
    std::vector<AccountRows> parts;
    for (const ListFetch& fetch : fetches) {
        if (fetch.exitCode != ExitDone) {
            Err(allAccounts ? CliText::tr("账号“%1”：%2").arg(fetch.account, fetch.failure)
                            : fetch.failure);
            worst = qMax(worst, fetch.exitCode);
            continue;
        }
        // The stored table pointer stays valid because fetches is not changed after this loop.
        parts.push_back({fetch.account, &fetch.answer.table, linesOf(fetch.answer.table)});
    }
    // The run stops here only when no account answered. If one account fails and another answers,
    // the second's rows are written and the first's exit code is still returned.
    if (parts.empty() && worst != ExitDone) return worst;
    if (!WriteAccountRows(parts, format, allAccounts)) {
        Err(CliText::tr("无法写出结果（标准输出已关闭？）"));
        return ExitUsage;
    }
    return worst;
}

}  // namespace cli
