#pragma once

// Test helpers for driving the real windows offscreen: one ordered log of every
// notice and every modal box, boxes answered as a user would, and waiting with
// the event loop running.

#include <functional>
#include <optional>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QEvent;
class QModelIndex;
class QWidget;
class TMain;

namespace fake {
class FakeProvider;
}

namespace testsupport {

// One entry of the log, written as "<kind>:<text>":
//   notice:<ShowMsg text>              a notice (status bar + balloon)
//   box:<text>                         a plain message box (OK)
//   question:<text>                    a Yes/No warning box
//   error:<text>                       an error box
//   input:<caption>|<prompt>|<value>   an input box ("\r\n" of prompts shown as "\n")
//   dialog:<objectName>                another modal dialog (e.g. the reinstall dialog)
class UiRecorder : public QObject {
    Q_OBJECT
public:
    // A tray balloon as the window handed it to the tray.
    struct Balloon {
        QString title;
        QString text;
    };

    // Listens to the window's notices and balloons and polls for modal boxes
    // every few ms.
    explicit UiRecorder(TMain* window);
    ~UiRecorder() override;

    // Answers for Yes/No boxes, used in order; when none is queued, Yes.
    void queueAnswers(const QList<bool>& yes);
    // What to type into input boxes, used in order: each text replaces what the
    // box shows and is confirmed; none cancels the box. When none is queued,
    // the box is confirmed as it is. The log keeps what the box showed.
    void queueTexts(const QList<std::optional<QString>>& texts);
    // Called (instead of closing it) when a modal dialog that is not a message or
    // input box opens, e.g. the reinstall dialog. The handler must close it.
    void setDialogHandler(std::function<void(QWidget*)> handler);
    // Called with every message and input box as it is found open, before it
    // is answered: a test may read whatever else the box shows.
    void setBoxObserver(std::function<void(QWidget*)> observer);

    QStringList log() const { return m_log; }
    // The detailed text ("显示详细信息…") of every message box, in the order of
    // the boxes; empty for a box without one.
    QStringList details() const { return m_details; }
    // Every balloon since the recorder was made (or cleared), in order; the
    // log's notice entries say nothing of whether each asked for one.
    QList<Balloon> balloons() const { return m_balloons; }
    int balloonCount() const { return m_balloons.size(); }
    // The last balloon; empty texts before the first.
    Balloon lastBalloon() const { return m_balloons.isEmpty() ? Balloon{} : m_balloons.last(); }
    void clear() {
        m_log.clear();
        m_details.clear();
        m_balloons.clear();
    }

    // Runs the event loop until pred() holds or timeoutMs passed; returns pred().
    static bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 10000);
    // Waits until the log holds at least n entries.
    bool waitForCount(int n, int timeoutMs = 10000);
    // Waits until the log contains this exact entry.
    bool waitForEntry(const QString& entry, int timeoutMs = 10000);

private:
    void poll();

    QStringList m_log;
    QStringList m_details;
    QList<Balloon> m_balloons;
    QList<bool> m_answers;
    QList<std::optional<QString>> m_texts;
    std::function<void(QWidget*)> m_dialogHandler;
    std::function<void(QWidget*)> m_boxObserver;
    QTimer m_timer;
    QWidget* m_handledDialog = nullptr;
};

// A settings file in a temporary folder, made the program's settings path.
class TempSettings {
public:
    TempSettings();                                              // no file yet
    TempSettings(const QString& user, const QString& password);  // a saved account
    ~TempSettings();
    QString path() const;
    QString dir() const;

private:
    struct Impl;
    Impl* d;
};

// A file's bytes as they are; empty when it cannot be read.
QByteArray ReadBytes(const QString& path);
// Writes the file whole, as an editor or another program would; false when it cannot.
bool WriteBytes(const QString& path, const QByteArray& data);

// Points the program at the fake provider and trusts its certificate authority.
void UseProvider(const fake::FakeProvider& provider);

// The text a list row shows in a column (row: an index of the row, any column).
QString CellText(const QModelIndex& row, int column);
// A role's value in a column of a list row, as an int.
int CellInt(const QModelIndex& row, int column, int role);

// Waits until no worker thread runs (true) or timeoutMs passed.
bool WaitForNoWorkers(int timeoutMs = 15000);
// Waits until no worker runs and what they handed to this thread has run
// without starting another (true), or timeoutMs passed. A request can only go
// out from a worker, so after an action that must send nothing, none that was
// not sent by then is sent later.
bool WaitForQuiet(int timeoutMs = 15000);

// Counts the paint events a widget gets from now on.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget);
    // Waits for a paint that no earlier call has waited for (true), or timeoutMs.
    bool waitForPaint(int timeoutMs = 5000);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_paints = 0;
    int m_waited = 0;
};

}  // namespace testsupport
