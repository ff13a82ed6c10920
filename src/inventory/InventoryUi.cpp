/*
 * Stores the installed InventoryUi pointer, which is null until set.
 */
#include "inventory/InventoryUi.h"

namespace {

const InventoryUi* g_ui = nullptr;

}  // namespace

void SetInventoryUi(const InventoryUi* ui) { g_ui = ui; }

const InventoryUi* CurrentInventoryUi() { return g_ui; }
