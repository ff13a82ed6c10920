#pragma once

// For the libraries loaded when first needed rather than linked: a function
// looked up by name into a typed pointer.

#include <QLibrary>

template <typename F>
bool ResolveInto(QLibrary& library, const char* name, F* to) {
    *to = reinterpret_cast<F>(library.resolve(name));
    return *to != nullptr;
}
