#include "base/SaveDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QRegularExpression>

#include "base/Workers.h"

namespace {

// "CSV 文件 (*.csv)" -> "csv"
QString SuffixOf(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

}  // namespace

QString AskSaveFileName(const QString& caption, const QString& suggestedName,
                        const QStringList& filters) {
    if (ShuttingDown()) return {};
    QFileDialog dialog(QApplication::activeWindow(), caption);
    dialog.setObjectName(QStringLiteral("SaveFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.setDefaultSuffix(SuffixOf(filters.first()));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString& filter) { dialog.setDefaultSuffix(SuffixOf(filter)); });
    dialog.selectFile(suggestedName);
    QObject::connect(&Lifetime(), &AppLifetime::shuttingDown, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}
