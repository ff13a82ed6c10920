#pragma once

// The list's rows as a file for other programs: CSV (RFC 4180) for a
// spreadsheet, JSON for scripts. The window's export and the command line
// write the same bytes.
//
// CSV: a header line "id,kind,group,name,ip,state,reftime", then one line per
// server, CRLF after every line. JSON: an array of objects with the keys "id",
// "kind" (the server type code), "group" (its header in the list), "name", "ip",
// "state" ("running", "stopped" or "unknown") and "record" (the provider's
// record as kept, "reftime" last). With the account asked for, each row begins
// with it: a column "account" before "id", a key "account" before "id".

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;
class ServerRow;

enum class ExportFormat { Csv, Json };

// The format a file name asks for: JSON for ".json", CSV otherwise.
ExportFormat ExportFormatOfFile(const QString& fileName);

// The server type code of a row, from its cache key (also for a kind outside the four).
QByteArrayView KindOfRow(const ServerRow& row);
// The row's addresses without the comma that the list's column puts after a
// "vs1" server's last one: the list shows "a,b,", a file or a terminal gets "a,b".
QByteArrayView AddressesOfRow(const ServerRow& row);
// "running", "stopped" or "unknown".
const char* StateWordOfRow(const ServerRow& row);

// Writes rows as they are added, in pieces, so that 100,000 servers never sit in
// memory twice.
class ServerRowWriter {
public:
    ServerRowWriter(QIODevice* out, ExportFormat format, bool withAccount = false);
    ~ServerRowWriter();
    ServerRowWriter(const ServerRowWriter&) = delete;
    ServerRowWriter& operator=(const ServerRowWriter&) = delete;

    // `account`: the name of the row's account, written only withAccount.
    void add(const ServerRow& row, QByteArrayView account = {});
    // Ends the output (the closing bracket of JSON) and writes what is left;
    // false when any write failed.
    bool finish();
    int count() const { return m_count; }

private:
    void csvField(QByteArrayView text, bool last);
    void jsonString(QByteArrayView text);
    void flush(bool force);

    QIODevice* m_out;
    ExportFormat m_format;
    bool m_withAccount;
    QByteArray m_groups[5];  // the headers of groups 0-3, then none
    QByteArray m_buffer;
    int m_count = 0;
    bool m_ok = true;
    bool m_finished = false;
};
