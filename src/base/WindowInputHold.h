#pragma once

// How the windows wait while the user-interface thread waits (see InputHold):
// the windows open at the start of the wait take no input, the pointer shows
// the program is busy.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class WindowInputHold : public QObject {
public:
    WindowInputHold();
    ~WindowInputHold() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool holds(QObject* target) const;

    QList<QPointer<QWidget>> m_held;
    bool m_active = false;
};

// Installs the two into InputHold and BusyPointer; called once the first window
// exists (user-interface thread).
void InstallWindowWaits();
