#pragma once

class TMain;

// Sets the six server commands of the popup menu for a selected row's group (0-3).
void ApplyServerMenuState(TMain& window, int group);
// No selection: every server command disabled, boot hidden, captions kept.
void DisableServerMenu(TMain& window);
