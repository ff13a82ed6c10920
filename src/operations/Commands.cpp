#include "operations/Commands.h"

void StartPowerCommand(const QString&, const QString&) {}
void RootPasswordCommand(const SelectedServer&) {}
void ReinstallCommand(const SelectedServer&) {}
