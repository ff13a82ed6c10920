#pragma once

// Reads a refresh's answer in one pass over its text: the records of "msg" go
// straight into rows, each with its cache text (compact JSON, members in their
// order, number literals as the provider wrote them, "reftime" added last),
// without building a document of the whole answer.

#include <memory>
#include <string>

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include "inventory/ServerTable.h"

// "mm-dd hh:nn:ss", local time, two digits each.
QString FormatReftime(const QDateTime& when);

// The "reftime" text of now, taken anew for every record (formatted once a second).
class ReftimeClock {
public:
    ReftimeClock();
    // Always this time: for reading answers at a known moment.
    explicit ReftimeClock(const QDateTime& fixed);
    const std::string& now();

    // Every clock made from now on, the refresh workers' too, reads this time;
    // an invalid one gives the wall clock back. Tests set it rather than wait
    // for the next second.
    static void FixAllAt(const QDateTime& when);

private:
    bool m_fixed = false;
    qint64 m_second = -1;
    std::string m_text;
};

// The most servers a list answer may hold (see ServerAnswer.cpp for how it was
// sized); one more fails the answer. Program-wide so that tests can lower it.
extern int MaxListRows;

// A "getallsvrinfo" answer.
struct ServerListAnswer {
    bool isObject = false;   // false: not a JSON object, so a failed request
    bool succeeded = false;  // "success" is the number 1 and "msg" an array
    // The records of "msg" in order, with their cache keys; an element that is
    // not an object or lacks "servertype" or "id" is left out. Indexes built.
    ServerTable table;
};
ServerListAnswer ReadServerListAnswer(QByteArrayView body, ReftimeClock& clock);

// The same answer read piece by piece as it arrives, so that the rows are built
// while the download goes on and the whole text is never held.
class ServerListReader {
public:
    explicit ServerListReader(ReftimeClock& clock);
    ~ServerListReader();
    ServerListReader(const ServerListReader&) = delete;
    ServerListReader& operator=(const ServerListReader&) = delete;

    // The next piece of UTF-8 text; false once the text can no longer be a JSON
    // object (reading on would be of no use).
    bool feed(const char* data, size_t size);
    // The text has ended. A result that is not an object (or holds more than
    // MaxListRows servers) says why in failure().
    ServerListAnswer finish();
    // Why the answer could not be read, in plain Chinese; empty when it could.
    const QString& failure() const { return m_failure; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_failure;
};

// A "status" answer: one record.
struct ServerRecordAnswer {
    bool isObject = false;
    bool succeeded = false;  // "success" has the plain value "1" and "msg" is an object
    QByteArray record;       // "msg", stamped, as compact JSON text (UTF-8)
    RowFields fields;
};
ServerRecordAnswer ReadServerRecordAnswer(QByteArrayView body, ReftimeClock& clock);
