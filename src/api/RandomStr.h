#pragma once

#include <QString>

// A random text over A-Z, a-z, 1-9, 0; lengths below 5 give 8 characters.
// Safe to call from any number of threads at once.
QString RandomStr(int length);
