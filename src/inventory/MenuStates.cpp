#include "inventory/MenuStates.h"

void ApplyServerMenuState(TMain&, int) {}
void DisableServerMenu(TMain&) {}
