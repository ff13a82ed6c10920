/*
 * Turns command arguments into targets that pair an id with an account. With one account,
 * all-digit arguments need no request. Otherwise the account's list is fetched once, and each
 * argument is matched first by id, then by name. With every account, all lists are fetched
 * concurrently, and an argument must match exactly one server across them. Problems are reported
 * on the way and raise the returned worst exit code.
 */
#include "cli/ServerNames.h"

#include <algorithm>

#include "cli/Command.h"
#include "cli/Output.h"
#include "cli/Provider.h"
#include "cli/ServerLists.h"

namespace cli {

namespace {

// Only ASCII digits count: "123" is an id, "web1" and "" are not.
bool IsIdOnly(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The ids of the servers of the table that the argument names: the server of
// that id, else every server of that name.
QStringList Matches(const ServerTable& table, const QString& argument) {
    // Ids and names are compared as exact UTF-8 bytes, so case matters.
    const QByteArray wanted = argument.toUtf8();
    QStringList byName;
    for (int line = 0; line < table.count(); ++line) {
        const ServerRow& row = table.row(line);
        // An id match wins at once, even over names matched earlier in the scan.
        if (row.id() == wanted) return {argument};
        if (row.name() == wanted) byName << QString::fromUtf8(row.id());
    }
    return byName;
}

}  // namespace

int ResolveServers(const QStringList& arguments, bool allAccounts,
                   std::vector<ServerTarget>* targets) {
    int worst = ExitDone;
    std::vector<ListFetch> lists;
    if (allAccounts) {
        // No account at all means nothing is resolved.
        if (!LoadEveryAccount(&lists, &worst)) return ExitUsage;
        FetchServerLists(&lists);
        // An account whose list failed is reported and skipped; the other accounts are still
        // searched.
        for (const ListFetch& list : lists)
            if (list.exitCode != ExitDone) {
                Err(CliText::tr("账号“%1”：%2").arg(list.account, list.failure));
                worst = qMax(worst, list.exitCode);
            }
    } else {
        if (!LoadAccount()) return ExitUsage;
        const RequestAccount account = AccountOfRequests();
        // All digits means no request. An empty argument list also passes this test and yields no
        // targets.
        if (std::all_of(arguments.cbegin(), arguments.cend(), IsIdOnly)) {
            for (const QString& id : arguments) targets->push_back({id, account});
            return ExitDone;
        }
        lists.emplace_back();
        lists.back().credentials = account;
        // One request serves every argument.
        FetchServerList(&lists.back());
        if (lists.back().exitCode != ExitDone) {
            // Without the list every argument goes on as an id.
            Err(lists.back().failure);
            for (const QString& id : arguments) targets->push_back({id, account});
            // Returning ExitDone here keeps the fetch failure from making the run fail, since the
            // provider will answer each id itself.
            return ExitDone;
        }
    }

    for (const QString& argument : arguments) {
        // With a single account, digit arguments skip matching even though the list was fetched.
        if (!allAccounts && IsIdOnly(argument)) {
            targets->push_back({argument, lists.front().credentials});
            continue;
        }
        struct Found {
            const ListFetch* list;
            QString id;
        };
        std::vector<Found> found;
        for (const ListFetch& list : lists)
            if (list.exitCode == ExitDone)
                for (const QString& id : Matches(list.answer.table, argument))
                    found.push_back({&list, id});
        if (found.size() == 1) {
            targets->push_back({found.front().id, found.front().list->credentials});
            continue;
        }
        if (found.empty()) {
            // For a single account, an unknown argument goes on as an id, and the provider's
            // answer decides.
            if (!allAccounts) {
                targets->push_back({argument, lists.front().credentials});
                continue;
            }
            Err(argument + QStringLiteral(": ") + CliText::tr("在所有账号中都没有找到这台服务器"));
            worst = qMax(worst, int(ExitUsage));
            continue;
        }
        // For example, two servers named "web" with ids 11 and 12 give "11、12". With every
        // account, each id is named with its account.
        QStringList where;
        for (const Found& f : found)
            where << (allAccounts ? CliText::tr("账号“%1”的 %2").arg(f.list->account, f.id) : f.id);
        Err(argument + QStringLiteral(": ") +
            CliText::tr("有多台服务器都叫这个名称或编号，请指明：%1")
                .arg(where.join(QStringLiteral("、"))));
        worst = qMax(worst, int(ExitUsage));
    }
    return worst;
}

}  // namespace cli
