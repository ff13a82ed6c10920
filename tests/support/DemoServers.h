#pragma once

// The server records and installable-OS lists that the fake provider answers with.

#include <QString>

#include <nlohmann/json.hpp>

namespace fake {

// A dozen servers, three of each kind: one running, one stopped and one more
// (either without its state key or running again), with every record key filled in.
// Ids are text, except one JSON number and one text with leading zeros.
nlohmann::ordered_json demoServers();

// n servers of mixed kinds; the same n always gives the same records.
nlohmann::ordered_json generatedServers(int n);

// The OS list a "listos" answer carries for a server of this type code, as its "msg";
// null for a type code that has none.
nlohmann::ordered_json osListFor(const QString& servertype);

// The names of the systems in osListFor(servertype), keyed as "reinstallos" expects
// its "data": the name itself for ds1, the list key for vs1 and vs2. Empty when unknown.
QString osNameFor(const QString& servertype, const QString& data);

// Switches the record's state keys to running or stopped; false for an unknown type code.
bool setPowerState(nlohmann::ordered_json& record, bool running);

}  // namespace fake
