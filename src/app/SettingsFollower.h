#pragma once

// Follows the settings file while the window is open: another program (the
// command line, an editor, a second copy of the window) may save an account
// there. Saves replace the file by renaming a new one over it, which ends a
// watch on the file itself, so its folder is watched too. It follows one
// account closely, the one on the settings page, and the others as a list.

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include "base/AccountsFile.h"
#include "base/SettingsFile.h"

class SettingsFollower : public QObject {
    Q_OBJECT
public:
    explicit SettingsFollower(QObject* parent = nullptr);

    // The window loaded or saved `file`, the account of `section` at `path`:
    // what the page was filled from, and from now on what a change is measured
    // against. The file's accounts as they are now are no news either.
    void setLoaded(const QString& path, const StoredAccount& file,
                   const QString& section = FirstAccountSection);
    QString path() const { return m_path; }
    QString section() const { return m_section; }
    const StoredAccount& loaded() const { return m_loaded; }
    // Whether the file at the loaded path now holds something else than was loaded.
    bool changedSinceLoad() const;
    // The window now shows these accounts of the file: a change is measured
    // against them.
    void noteAccounts(const QList<AccountEntry>& accounts) { m_seenAccounts = accounts; }

    // While a hold lasts (a save, a load that waits for the keyring) changes
    // are only noted; they are looked at when the last hold ends.
    class Hold {
    public:
        explicit Hold(SettingsFollower* follower) : m_follower(follower) { ++follower->m_holds; }
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        SettingsFollower* m_follower;
    };

Q_SIGNALS:
    // The file holds an account other than the one last loaded, saved or told of.
    void changedOutside(const StoredAccount& now);
    // The file's accounts are no longer those last seen: one was added, renamed,
    // removed or saved. Told after changedOutside when both are news.
    void accountsChangedOutside();

private:
    void rewatch();
    void look();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;  // a burst of events (temporary file, rename) is looked at once
    QString m_path;
    QString m_section = FirstAccountSection;
    StoredAccount m_loaded;
    StoredAccount m_seen;
    QList<AccountEntry> m_seenAccounts;
    int m_holds = 0;
    bool m_pending = false;
};
