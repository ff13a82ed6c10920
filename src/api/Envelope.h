#pragma once

// How each action decides whether the provider said yes. Most actions accept
// only the number written 1; the status query also accepts anything whose plain
// value is "1" (the string "1", the number 1.0).

#include "api/ReadKinds.h"

bool SucceededByJsonText(const Json& envelope);
bool SucceededByPlainValue(const Json& envelope);
// The envelope CallApi returns when a request fails.
Json FailureEnvelope();
