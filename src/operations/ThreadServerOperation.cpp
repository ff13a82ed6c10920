#include "operations/ThreadServerOperation.h"

void ThreadServerOperation::run() {}
QString OperationDisplayName(const QString&) { return {}; }
void StartOperation(const QString&, const QString&, const QString&, const QString&) {}
