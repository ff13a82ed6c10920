// The details rows of any record of any server type code: total, whatever keys
// and types the record holds.

#include "FuzzCommon.h"
#include "api/JsonParse.h"
#include "inventory/ServerDetails.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const auto record = ParseJson(fuzz::Bytes(data, size));
    if (!record) return 0;
    for (const char* type : {"ds1", "vs1", "vs2", "vs3", ""}) {
        QString error;
        const QList<DetailRow> rows = DetailRowsFor(QString::fromLatin1(type), *record, &error);
        for (const DetailRow& row : rows) fuzz::Require(!row.caption.isEmpty());
    }
    return 0;
}
