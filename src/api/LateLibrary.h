#pragma once

// What the libraries loaded when first needed, rather than linked, share: a
// function looked up by name into a typed pointer, and a load done once for
// the whole run, from whichever thread needs it first.

#include <functional>
#include <mutex>

#include <QLibrary>

template <typename F>
bool ResolveInto(QLibrary& library, const char* name, F* to) {
    *to = reinterpret_cast<F>(library.resolve(name));
    return *to != nullptr;
}

// Runs `load` the first time; every call gives its answer.
inline bool LoadOnceForTheRun(std::once_flag& once, bool& loaded,
                              const std::function<bool()>& load) {
    std::call_once(once, [&] { loaded = load(); });
    return loaded;
}
