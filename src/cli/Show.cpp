/*
 * Implements the show command, which takes one ID and an optional --json. For the fetched server
 * it builds detail rows from the record's JSON. It prints them either as a JSON array of
 * caption/value objects or as caption-aligned lines. A parse error still lets the rows that were
 * built be printed before the failure is reported.
 */
#include "cli/Show.h"

#include <QCommandLineParser>

#include "api/JsonParse.h"
#include "cli/Output.h"
#include "inventory/DetailRows.h"

namespace cli {

Show::Show() {
    name = QStringLiteral("show");
    description = CliText::tr("显示一台服务器的详细信息（向服务商取最新的记录）。");
    options << QCommandLineOption(QStringLiteral("json"),
                                  CliText::tr("以 JSON 输出：[{\"caption\":…, \"value\":…}, …]。"));
    arguments = {{QStringLiteral("ID"), CliText::tr("服务器编号。"), QStringLiteral("ID")}};
    minArguments = maxArguments = 1;
}

int Show::executeWithServer(const QCommandLineParser& parser, const Server& server) {
    // A type with no detail layout is refused before its record is parsed.
    if (!HasDetailRows(server.type)) {
        Err(server.id + QStringLiteral(": ") + CliText::tr("服务器的类型不明，没有详细信息"));
        return ExitFailed;
    }
    QString error;
    // DetailRowsFor may fill `error` and still return rows. Those rows are printed below, and the
    // error is reported afterwards.
    QList<DetailRow> rows =
        DetailRowsFor(server.type, ParseJsonObject(QString::fromUtf8(server.record)), &error);
    // A list reads "a,b" here; the comma after the last item is the panel's.
    for (DetailRow& row : rows)
        if (row.joined && row.value.endsWith(QLatin1Char(','))) row.value.chop(1);
    // The dump indents by 2 and keeps non-ASCII characters as they are. Invalid UTF-8 is replaced
    // instead of throwing.
    if (parser.isSet(QStringLiteral("json"))) {
        Json list = Json::array();
        for (const DetailRow& row : rows)
            list.push_back(
                {{"caption", row.caption.toStdString()}, {"value", row.value.toStdString()}});
        // Exact, as every JSON output: a program reads it, not a terminal.
        OutRaw(QByteArray::fromStdString(list.dump(2, ' ', false, Json::error_handler_t::replace)) +
               '\n');
    } else {
        int width = 0;
        // The widest caption sets the padding, so every value starts in the same column.
        for (const DetailRow& row : rows) width = qMax(width, TextWidth(row.caption));
        for (const DetailRow& row : rows)
            Out(QString::fromUtf8(PadTo(row.caption.toUtf8(), width)) + QStringLiteral("  ") +
                row.value);
    }
    // The exit code is ExitFailed even though rows were printed.
    if (!error.isEmpty()) {
        Err(server.id + QStringLiteral(": ") + error);
        return ExitFailed;
    }
    return ExitDone;
}

}  // namespace cli
