// The three forms of an OS list, as the dialog reads them: never a crash, never
// more entries or longer entries than the bounds, and what an entry sends back
// is found from it.

#include "FuzzCommon.h"
#include "inventory/RecordFields.h"
#include "operations/OsList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const QString text = QString::fromUtf8(fuzz::Bytes(data, size));
    SplitDelimitedText(text, 64);
    static const char* const kTypes[] = {"ds1", "vs1", "vs2"};
    for (int group : {GroupDs1, GroupVs1, GroupVs2}) {
        QStringList entries;
        OsListCuts cuts;
        if (!OsEntriesFor(group, text, &entries, &cuts)) continue;
        fuzz::Require(entries.size() <= kMaxOsEntries);
        for (const QString& entry : entries) {
            fuzz::Require(entry.size() <= kMaxOsEntryChars);
            ReinstallData(QString::fromLatin1(kTypes[group]), entry);
        }
        OsListCutNotice(cuts);
    }
    return 0;
}
