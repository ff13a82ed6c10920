#include "inventory/Selection.h"

void HandleServerListChange(TMain&) {}
void OpenConsoleFromDetails(QTableWidget&) {}
