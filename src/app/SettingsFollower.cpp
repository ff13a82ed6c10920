#include "app/SettingsFollower.h"

#include <utility>

#include <QDir>
#include <QFileInfo>

#include "base/IniFile.h"

namespace {
// Long enough to take an editor's save (write, rename, touch) as one change.
constexpr int kSettleMs = 50;
}  // namespace

SettingsFollower::SettingsFollower(QObject* parent) : QObject(parent) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &SettingsFollower::look);
    const auto changed = [this] {
        rewatch();
        m_settle.start();
    };
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, changed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, changed);
}

void SettingsFollower::setLoaded(const QString& path, const StoredAccount& file,
                                 const QString& section) {
    m_loaded = m_seen = file;
    m_section = section;
    m_seenAccounts = LoadAccounts(path);
    if (path != m_path) {
        if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
        if (!m_watcher.directories().isEmpty()) m_watcher.removePaths(m_watcher.directories());
        m_path = path;
    }
    rewatch();
}

bool SettingsFollower::changedSinceLoad() const {
    return !m_path.isEmpty() && LoadAccount(m_path, m_section) != m_loaded;
}

void SettingsFollower::rewatch() {
    if (m_path.isEmpty()) return;
    const QFileInfo file(m_path);
    if (m_watcher.directories().isEmpty() && file.absoluteDir().exists())
        m_watcher.addPath(file.absolutePath());
    // A watch follows the file it was set on, which a rename has put aside:
    // set afresh on whatever file has the name now.
    if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
    if (file.exists()) m_watcher.addPath(m_path);
}

void SettingsFollower::look() {
    if (m_holds > 0) {
        m_pending = true;
        return;
    }
    if (m_path.isEmpty()) return;
    // One read for both, so they tell of the same save.
    const QByteArray data = IniReadFile(m_path);
    const StoredAccount now = ParseAccount(data, m_section);
    const QList<AccountEntry> accounts = ParseAccounts(data);
    const bool accountsChanged = accounts != m_seenAccounts;
    m_seenAccounts = accounts;
    if (now != m_seen) {
        m_seen = now;
        Q_EMIT changedOutside(now);
    }
    if (accountsChanged) Q_EMIT accountsChangedOutside();
}

SettingsFollower::Hold::~Hold() {
    if (--m_follower->m_holds == 0 && std::exchange(m_follower->m_pending, false))
        m_follower->m_settle.start();
}
