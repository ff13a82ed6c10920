#pragma once

struct ServerMenu;

// Sets the six server commands of the popup menu for a selected row's group (0-3).
void ApplyServerMenuState(const ServerMenu& menu, int group);
// No selection: every server command disabled, boot hidden, captions kept.
void DisableServerMenu(const ServerMenu& menu);
