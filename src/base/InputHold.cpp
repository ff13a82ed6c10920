/*
 * Keeps the installed maker and busy-pointer routine in file-level globals; each constructor calls
 * them only on the user-interface thread and only once installed.
 */
#include "base/InputHold.h"

#include "base/UiThread.h"

namespace {

// Written and read on the user-interface thread only.
InputHold::Maker g_holdMaker;
BusyPointer::Show g_busyShow;

}  // namespace

InputHold::InputHold() {
    if (OnUiThread() && g_holdMaker) m_hold = g_holdMaker();
}

InputHold::~InputHold() = default;

void InputHold::install(Maker maker) { g_holdMaker = std::move(maker); }

BusyPointer::BusyPointer() {
    if (!OnUiThread() || !g_busyShow) return;
    g_busyShow(true);
    m_shown = true;
}

// m_shown restricts the undo to an object that showed the busy pointer.
BusyPointer::~BusyPointer() {
    if (m_shown && g_busyShow) g_busyShow(false);
}

void BusyPointer::install(Show show) { g_busyShow = std::move(show); }
