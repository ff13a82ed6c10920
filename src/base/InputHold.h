#pragma once

// While the user-interface thread waits in a local event loop (for the provider,
// for the keyring), the windows that were open take no input (a click must not
// start a second command meanwhile) but keep repainting, and a request to close
// them still gets through, so closing the program never waits. What holding the
// windows means is the window's business: it installs how, and a program
// without windows (the command line) holds nothing.

#include <functional>
#include <memory>

#include <QObject>

class InputHold {
public:
    InputHold();  // does nothing off the user-interface thread or without a window
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    // Makes the object that holds the windows' input for as long as it lives.
    // Installed by the window on the user-interface thread.
    using Maker = std::function<std::unique_ptr<QObject>()>;
    static void install(Maker maker);

private:
    std::unique_ptr<QObject> m_hold;
};

// Shows that the program is busy (the window's pointer) for as long as it lives;
// the window installs how, on the user-interface thread.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    using Show = std::function<void(bool busy)>;
    static void install(Show show);

private:
    bool m_shown = false;
};
