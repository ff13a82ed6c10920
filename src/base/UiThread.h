#pragma once

#include <functional>

// Runs a step on the user-interface thread and returns once it is done; when the
// step opens a modal box, that is once the box has been closed. Called on the
// user-interface thread it simply runs the step. While the program is closing,
// steps from workers are skipped: the window they would touch is going away.
void RunOnUiThread(const std::function<void()>& step);
bool OnUiThread();
