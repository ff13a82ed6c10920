#include "base/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

bool g_qtInstalled = false;

// Installed after Qt's file, so it is asked first. The detail button of a box
// keeps the program's own phrase (Qt's file says "显示详情..."); the standard
// buttons are only answered here when Qt's file could not be loaded.
class ProgramWords : public QTranslator {
public:
    ProgramWords(bool withButtons, QObject* parent)
        : QTranslator(parent), m_withButtons(withButtons) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*,
                      int) const override {
        if (qstrcmp(context, "QMessageBox") == 0) {
            if (qstrcmp(source, "Show Details...") == 0) return QStringLiteral("显示详细信息…");
            if (qstrcmp(source, "Hide Details...") == 0) return QStringLiteral("隐藏详细信息…");
            return {};
        }
        if (!m_withButtons || qstrcmp(context, "QPlatformTheme") != 0) return {};
        if (qstrcmp(source, "OK") == 0) return QStringLiteral("确定");
        if (qstrcmp(source, "&Yes") == 0) return QStringLiteral("是(&Y)");
        if (qstrcmp(source, "&No") == 0) return QStringLiteral("否(&N)");
        if (qstrcmp(source, "Cancel") == 0) return QStringLiteral("取消");
        return {};
    }

private:
    bool m_withButtons;
};

}  // namespace

void InstallTranslations() {
    static QCoreApplication* installedFor = nullptr;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installedFor == app) return;
    installedFor = app;
    // The interface is Chinese whatever the system's language, Qt's words included.
    auto* qt = new QTranslator(app);
    g_qtInstalled = qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                             QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (g_qtInstalled)
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    QCoreApplication::installTranslator(new ProgramWords(!g_qtInstalled, app));
}

bool QtTranslationsInstalled() { return g_qtInstalled; }
