#pragma once

// Asks where to save a file, in a dialog of the program's own (not the
// desktop's), so it looks the same everywhere and a test can answer it like any
// other box. User-interface thread only.

#include <QString>
#include <QStringList>

// The chosen path, empty when the user cancelled. `filters` as QFileDialog takes
// them ("CSV 文件 (*.csv)"); the file gets the chosen filter's ending when it has none.
QString AskSaveFileName(const QString& caption, const QString& suggestedName,
                        const QStringList& filters);
