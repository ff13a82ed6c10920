#pragma once

// Event filters that take one key from the widget they watch. Each is installed
// on that widget and owned by it: new EscClearsEdit(edit) and the like.

#include <QObject>

// Esc in a line edit clears it; an empty edit leaves Esc to the window (which
// may close a box or give up a running task with it).
class EscClearsEdit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Ctrl+C (the platform's copy key) reaches the widget's own handling no more: a
// view that copies only through a menu entry bound to that key, for example,
// copies nothing when the entry is off, rather than the caption of whatever
// cell has the focus. The entry's shortcut still fires, as shortcuts come first.
class CopyKeyOnlyThroughEntry : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
