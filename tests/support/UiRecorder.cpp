/*
 * Test helpers that record the main window's notices and balloons from its signals, and use a 5 ms
 * timer to find and answer whichever modal widget is active, logging each as a "<kind>:<text>"
 * entry. poll takes queued answers and texts from the front; the wait helpers keep the event loop
 * running so the timer and the window's own work go on while a test waits. TempSettings points the
 * program's settings and window-state paths into a temporary folder for its lifetime and clears
 * both overrides when destroyed. The remaining free functions wrap file access, model cells,
 * provider setup and worker counts.
 */
#include "UiRecorder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QModelIndex>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include "FakeProvider.h"
#include "api/ApiUrls.h"
#include "api/TlsSettings.h"
#include "app/WindowState.h"
#include "app/iMain.h"
#include "base/SettingsFile.h"
#include "base/Workers.h"

namespace testsupport {

namespace {
// Only CRLF pairs become LF, so "a\r\nb" becomes "a\nb" and a lone CR stays.
QString Shown(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }
}  // namespace

UiRecorder::UiRecorder(TMain* window) {
    if (window) {
        // Only the notice text is logged; the other two signal arguments are ignored.
        connect(
            window, &TMain::noticePosted, this,
            [this](const QString& str, bool, const QString&) { m_log.append("notice:" + str); });
        connect(window, &TMain::balloonShown, this,
                [this](const QString& title, const QString& text) {
                    m_balloons.append({title, text});
                });
    }
    // The timer runs as long as the recorder lives; poll does nothing unless a visible modal
    // widget is active, so the short interval only costs a cheap check.
    connect(&m_timer, &QTimer::timeout, this, &UiRecorder::poll);
    m_timer.start(5);
}

UiRecorder::~UiRecorder() = default;

void UiRecorder::queueAnswers(const QList<bool>& yes) { m_answers.append(yes); }

void UiRecorder::queueTexts(const QList<std::optional<QString>>& texts) { m_texts.append(texts); }

void UiRecorder::setDialogHandler(std::function<void(QWidget*)> handler) {
    m_dialogHandler = std::move(handler);
}

void UiRecorder::setBoxObserver(std::function<void(QWidget*)> observer) {
    m_boxObserver = std::move(observer);
}

void UiRecorder::poll() {
    // Only the active modal widget is handled on each tick; a box opened on top of it is answered
    // on a later tick.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // The observer runs before the answer, while the box still shows its content.
    if (m_boxObserver && (qobject_cast<QMessageBox*>(modal) || qobject_cast<QInputDialog*>(modal)))
        m_boxObserver(modal);
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // Appended for every message box, questions included, so details stay in step with the
        // boxes in order.
        m_details.append(box->detailedText());
        // A box with a Yes button is taken as a question and answered Yes or No; every other box
        // is closed through its Ok button.
        if (box->button(QMessageBox::Yes)) {
            m_log.append("question:" + Shown(box->text()));
            // With a queue of {false}, the first question is answered No and every later one Yes.
            const bool yes = m_answers.isEmpty() ? true : m_answers.takeFirst();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        } else {
            // Only a Critical icon makes an "error:" entry; warnings and information boxes without
            // Yes are logged as "box:".
            const QString kind = box->icon() == QMessageBox::Critical ? "error:" : "box:";
            m_log.append(kind + Shown(box->text()));
            box->button(QMessageBox::Ok)->click();
        }
        return;
    }
    if (auto* input = qobject_cast<QInputDialog*>(modal)) {
        // The value is logged as the box showed it, before any queued text replaces it.
        m_log.append("input:" + input->windowTitle() + "|" + input->labelText() + "|" +
                     input->textValue());
        const std::optional<QString> text =
            m_texts.isEmpty() ? std::optional(input->textValue()) : m_texts.takeFirst();
        if (!text) {
            input->reject();
            return;
        }
        input->setTextValue(*text);
        input->accept();
        return;
    }
    // A dialog already handed to the handler and still open is neither logged nor handled again.
    if (modal == m_handledDialog) return;  // the test is driving it
    m_handledDialog = modal;
    m_log.append("dialog:" + modal->objectName());
    // QPointer turns null if the dialog is deleted before the deferred call runs, which the lambda
    // checks.
    QPointer<QWidget> dialog(modal);
    // Deferred, so that boxes the handler opens are seen by this timer again.
    QTimer::singleShot(0, this, [this, dialog] {
        if (!dialog) return;
        if (m_dialogHandler)
            m_dialogHandler(dialog);
        else
            dialog->close();
        // The mark is cleared one more event-loop pass later, so a dialog that is still the active
        // modal right after the handler returns is not logged a second time.
        QTimer::singleShot(0, this, [this] { m_handledDialog = nullptr; });
    });
}

bool UiRecorder::waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    // The predicate is checked before the deadline, so one that already holds returns true even
    // with a timeout of 0.
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired()) return false;
        // Events run for up to 5 ms, then a 1 ms sleep keeps the loop from spinning a core.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

bool UiRecorder::waitForCount(int n, int timeoutMs) {
    // The lambda reads m_log on every check, so entries added while waiting are counted.
    return waitUntil([&] { return m_log.size() >= n; }, timeoutMs);
}

bool UiRecorder::waitForEntry(const QString& entry, int timeoutMs) {
    return waitUntil([&] { return m_log.contains(entry); }, timeoutMs);
}

struct TempSettings::Impl {
    QTemporaryDir dir;
};

// The temporary folder is made here and path() points into it; no config file exists until
// something writes one.
TempSettings::TempSettings() : d(new Impl) {
    SetSettingsPathOverride(path());
    // The window's layout too: a test starts from the default one and never
    // touches the user's own.
    SetStatePathOverride(d->dir.filePath(QStringLiteral("state.ini")));
}

TempSettings::TempSettings(const QString& user, const QString& password) : TempSettings() {
    // The delegating constructor installs the overrides first, so the account is saved into the
    // temporary file.
    SaveAccount(path(), user, password);
}

TempSettings::~TempSettings() {
    // Both overrides are cleared before Impl, and with it the folder, is deleted, so the program
    // never points into a removed folder.
    SetSettingsPathOverride({});
    SetStatePathOverride({});
    delete d;
}

// The same path for the object's whole life, inside the temporary folder.
QString TempSettings::path() const { return d->dir.filePath(QStringLiteral("config.ini")); }
QString TempSettings::dir() const { return d->dir.path(); }

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& data) {
    QFile f(path);
    // WriteOnly truncates, so the file's old content is replaced whole.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

void UseProvider(const fake::FakeProvider& provider) {
    SetApiEndpoint(provider.baseUrl());
    ApplyTlsDefaults();
    AddTrustedCaFile(provider.caFile());
}

QString CellText(const QModelIndex& row, int column) {
    // row may be the index of any column; the sibling gives the asked column's display text.
    return row.siblingAtColumn(column).data().toString();
}

int CellInt(const QModelIndex& row, int column, int role) {
    return row.siblingAtColumn(column).data(role).toInt();
}

bool WaitForNoWorkers(int timeoutMs) {
    // waitUntil is static, so this waits without a recorder.
    return UiRecorder::waitUntil([] { return RunningWorkers() == 0; }, timeoutMs);
}

bool WaitForQuiet(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Loops because processEvents may run queued work that starts new workers; for example, a
        // worker's result handled here starts another, and the next pass waits for that one too.
        if (!WaitForNoWorkers(int(deadline.remainingTime()))) return false;
        QCoreApplication::processEvents();
        if (RunningWorkers() == 0) return true;
    }
}

// The filter is parented to the widget and goes with it; only paints after this point are counted.
PaintWatch::PaintWatch(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

bool PaintWatch::waitForPaint(int timeoutMs) {
    // After 3 paints, the first call returns at once and sets m_waited to 3; the next call waits
    // for a fourth.
    if (!UiRecorder::waitUntil([this] { return m_paints > m_waited; }, timeoutMs)) return false;
    m_waited = m_paints;
    return true;
}

bool PaintWatch::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint) ++m_paints;
    // Returning false lets the paint reach the widget as usual.
    return false;
}

}  // namespace testsupport
