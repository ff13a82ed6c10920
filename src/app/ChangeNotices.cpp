/*
 * Sends a refresh's changes as one desktop notification and falls back to the tray balloon when
 * the service reports a failure. The notifier is created on the first non-empty call. Each sent
 * text waits in m_waiting until the service answers, so a failure can resend the oldest one as a
 * balloon.
 */
#include "app/ChangeNotices.h"

#include "base/DesktopNotifier.h"

ChangeNotices::ChangeNotices(Balloon balloon, QObject* parent)
    : QObject(parent), m_balloon(std::move(balloon)) {}

void ChangeNotices::tell(const std::vector<ServerChange>& changes) {
    if (changes.empty()) return;
    if (!m_notifier) {
        m_notifier = new DesktopNotifier(this);
        connect(m_notifier, &DesktopNotifier::activated, this, &ChangeNotices::opened);
        // The service answers calls in the order they came.
        connect(m_notifier, &DesktopNotifier::shown, this, [this] {
            // A shown notification needs nothing more, and popping it keeps the queue in step with
            // the answers.
            if (!m_waiting.empty()) m_waiting.pop_front();
        });
        connect(m_notifier, &DesktopNotifier::failed, this, [this] {
            if (m_waiting.empty()) return;
            const Sent sent = m_waiting.front();
            m_waiting.pop_front();
            m_balloon(sent.title, sent.body);
        });
    }
    const Sent sent{ChangeTexts::NotificationTitle(), ChangeTexts::NotificationBody(changes)};
    // The text is queued in call order, matching the order the answers come back in.
    m_waiting.push_back(sent);
    m_notifier->notify(sent.title, sent.body);
}
