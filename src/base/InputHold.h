#pragma once

// While the user-interface thread waits for the provider in a local event loop,
// the windows that were open take no input (a click must not start a second
// command meanwhile) but keep repainting, and a request to close them still gets
// through, so closing the program never waits for the provider. Windows opened
// meanwhile (a box a worker shows) take input as usual. Input given to the held
// windows is dropped, not delivered later.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class InputHold : public QObject {
public:
    InputHold();  // does nothing off the user-interface thread
    ~InputHold() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool holds(QObject* target) const;

    QList<QPointer<QWidget>> m_held;
    bool m_active = false;
};
