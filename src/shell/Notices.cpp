/*
 * Hands a notice to the main window's ShowMsg on the user-interface thread.
 */
#include "shell/Notices.h"

#include "shell/UiThread.h"
#include "shell/iMain.h"

void PostNotice(const QString& text) {
    RunOnUiThread([&text] {
        if (Main) Main->ShowMsg(text, true, QStringLiteral("提示"));
    });
}
