#pragma once

// The program from its first line to its last: options, the application object,
// the main window, the event loop, a prompt shutdown.
// main() is this and nothing else; the start-up benchmark runs the same.

#include <functional>

class QWidget;
class TMain;

// Runs the program; returns its exit code. `shown`, when given, is called with
// the main window right after it is shown (the benchmark watches its first paint).
int RunQuorvane(int argc, char* argv[], const std::function<void(QWidget&)>& shown = {});

// What the window needs soon but not for its first sight: the tray, the
// keyring's reach, libcurl, OpenSSL and the system's trust store. Started once
// the window has been painted, none of it holding up the user-interface thread
// for longer than a frame; a request made meanwhile waits for the loading.
void ReadyAfterFirstPaint(TMain& window);
