#pragma once

// When the main window's list was first painted after its rows were last
// replaced: the end of a refresh as the user sees it.

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include "inventory/ServerListView.h"

// Notes when the list's viewport was first painted after the model's last reset.
class ListPaintWatch : public QObject {
public:
    ListPaintWatch(ServerListView* list, const QElapsedTimer& clock) : m_clock(clock) {
        list->viewport()->installEventFilter(this);
        connect(list->serverModel(), &QAbstractItemModel::modelReset, this,
                [this] { paintedAfterReset = -1; });
    }
    qint64 paintedAfterReset = -1;  // ns on the clock

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && paintedAfterReset < 0)
            paintedAfterReset = m_clock.nsecsElapsed();
        return false;
    }

private:
    const QElapsedTimer& m_clock;
};
