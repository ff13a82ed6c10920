#include "cli/List.h"

#include <QCommandLineParser>

#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "cli/Output.h"
#include "cli/Provider.h"
#include "cli/RowOutput.h"
#include "inventory/ServerAnswer.h"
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
                   QStringLiteral("TEXT"));
}

int List::execute(const QStringList& args) {
    int exitCode = ExitDone;
    const auto parser = parse(args, &exitCode);
    if (!parser) return exitCode;
    RowFormat format;
    if (!RowFormatOf(*parser, &format)) return ExitUsage;
    int kind = GroupNone;
    if (parser->isSet(QStringLiteral("kind"))) {
        const QString wanted = parser->value(QStringLiteral("kind"));
        for (int g = 0; g < kGroupCount; ++g)
            if (ServerTypeOfGroup(g) == wanted) kind = g;
        if (kind == GroupNone) {
            Err(CliText::tr("--kind 只能是 ds1、vs1、vs2 或 vs3，不是“%1”").arg(wanted));
            return ExitUsage;
        }
    }
    const ServerFilter filter(parser->value(QStringLiteral("filter")));
    if (!LoadAccount()) return ExitUsage;

    // Read while it arrives, as the window reads it: the rows are built during
    // the download and the answer's text is never held whole.
    ServerListAnswer answer;
    ReftimeClock clock;
    ServerListReader reader(clock);
    const ApiStream stream{[&reader](const char* data, size_t size) { return reader.feed(data, size); },
                           [&] {
                               answer = reader.finish();
                               return reader.failure();
                           }};
    const bool read = CallApiStreaming(UrlGetAllServerInfo(), stream) == ApiOutcome::Succeeded;
    if (!read || !answer.succeeded) {
        // "The API reported an error" only when it did: a provider that was never
        // reached, or whose answer could not be read, reported nothing.
        Err(FailureLine(LastApiFailure().isEmpty() ? CliText::tr("api反馈错误")
                                                   : CliText::tr("无法取得服务器列表")));
        return ExitOfFailedRequest();
    }
    const ServerTable& table = answer.table;
    std::vector<int> lines;
    lines.reserve(size_t(table.count()));
    for (int line = 0; line < table.count(); ++line) {
        const ServerRow& row = table.row(line);
        if (kind != GroupNone && row.group() != kind) continue;
        if (!filter.isEmpty() && !filter.matches(row)) continue;
        lines.push_back(line);
    }
    if (!WriteRows(table, lines, format)) {
        Err(CliText::tr("无法写出结果（标准输出已关闭？）"));
        return ExitUsage;
    }
    return ExitDone;
}

}  // namespace cli
