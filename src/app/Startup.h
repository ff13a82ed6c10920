#pragma once

// The program from its first line to its last: options, the application object,
// the main window and the reinstall dialog, the event loop, a prompt shutdown.
// main() is this and nothing else; the start-up benchmark runs the same.

#include <functional>

class QWidget;

// Runs the program; returns its exit code. `shown`, when given, is called with
// the main window right after it is shown (the benchmark watches its first paint).
int RunQuorvane(int argc, char* argv[], const std::function<void(QWidget&)>& shown = {});
