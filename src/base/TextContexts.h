#pragma once

// Where the translator finds the texts of code outside any window class, by
// what they are rather than by the file that happens to make them.

#include <QCoreApplication>

// Texts for the status bar and the tray balloon.
class Notices {
    Q_DECLARE_TR_FUNCTIONS(Notices)
};

// Why a request or a command failed: the details of a failure box.
class Failures {
    Q_DECLARE_TR_FUNCTIONS(Failures)
};
