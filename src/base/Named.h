#pragma once

#include <QLatin1String>

// Gives a new control the name the program and its tests find it by.
template <typename T>
T* Named(T* object, const char* name) {
    object->setObjectName(QLatin1String(name));
    return object;
}
