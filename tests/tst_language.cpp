// The program speaks one language a run, as the locale, the saved choice or
// --language asks: under English no text of the program is left in Chinese
// (only what the provider sent), under Chinese and the C locale every text is
// the one it always was. Run by several CTest entries, each with its own
// locale and the language it must give (QUORVANE_EXPECT_LANGUAGE).

#include <algorithm>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSettings>
#include <QStyleOptionHeader>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "FakeProvider.h"
#include "ListDriver.h"
#include "UiRecorder.h"
#include "app/AppOptions.h"
#include "app/WindowState.h"
#include "app/iMain.h"
#include "base/Notices.h"
#include "base/Translations.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"
#include "operations/iOSInstall.h"

using testsupport::UiRecorder;
using testsupport::WaitForNoWorkers;

namespace {

// The option this run was started with (--language, taken off the test's own
// command line in main) and the language the CTest entry expects of it.
QString g_languageOption;

UiLanguage Expected() {
    return qEnvironmentVariable("QUORVANE_EXPECT_LANGUAGE") == QLatin1String("en")
               ? UiLanguage::English
               : UiLanguage::Chinese;
}

bool IsCjk(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

bool HasCjk(const QString& text) { return std::any_of(text.begin(), text.end(), IsCjk); }

// One text the user can see, and where it was found.
struct Seen {
    QString where;
    QString text;
};

class TextCollector {
public:
    void add(const QString& where, const QString& text) {
        if (!text.trimmed().isEmpty()) m_seen.append({where, text});
    }
    // Treats these as the provider's data, shown as sent in any language.
    void addData(const QString& text) {
        if (!text.isEmpty()) m_data << text;
    }

    void collectWidgetTree(QWidget* root, const QString& rootName);
    void collectActions(QObject* owner, const QString& ownerName);
    void collectBox(QWidget* box);

    const QList<Seen>& seen() const { return m_seen; }

    // The texts that hold Chinese once every piece of provider data in them is taken out.
    QStringList chineseLeft() const {
        // Longest first: a short piece of data ("x64") must not break up a
        // longer one ("Arch Linux x64 (滚动更新)") before that is taken out.
        QStringList data = m_data;
        std::sort(data.begin(), data.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
        QStringList out;
        for (const Seen& s : m_seen) {
            QString rest = s.text;
            for (const QString& d : data) rest.remove(d);
            if (HasCjk(rest)) out << s.where + ": " + s.text;
        }
        out.removeDuplicates();
        return out;
    }
    bool contains(const QString& text) const {
        return std::any_of(m_seen.begin(), m_seen.end(),
                           [&](const Seen& s) { return s.text == text; });
    }

private:
    QList<Seen> m_seen;
    QStringList m_data;
};

QString NameOf(const QObject* o) {
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                     : o->objectName();
}

// The %1-style arguments of a text, sorted: a translation must fill in the same ones.
QStringList Placeholders(const QString& text) {
    QStringList found;
    static const QRegularExpression argument(QStringLiteral("%L?\\d+"));
    for (auto it = argument.globalMatch(text); it.hasNext();) found << it.next().captured();
    found.sort();
    return found;
}

void TextCollector::collectWidgetTree(QWidget* root, const QString& rootName) {
    QList<QWidget*> widgets{root};
    widgets += root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        const QString at = rootName + "/" + NameOf(w);
        if (w->isWindow()) add(at + " [title]", w->windowTitle());
        add(at + " [tooltip]", w->toolTip());
        add(at + " [status tip]", w->statusTip());
        add(at + " [accessible name]", w->accessibleName());
        add(at + " [accessible description]", w->accessibleDescription());
        if (auto* label = qobject_cast<QLabel*>(w)) add(at, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w)) add(at, button->text());
        if (auto* group = qobject_cast<QGroupBox*>(w)) add(at, group->title());
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            add(at + " [placeholder]", edit->placeholderText());
        if (auto* menu = qobject_cast<QMenu*>(w)) add(at + " [menu title]", menu->title());
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(at + " [tab]", tabs->tabText(i));
                add(at + " [tab tooltip]", tabs->tabToolTip(i));
            }
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i) add(at + " [item]", combo->itemText(i));
        }
        // A header is read through its view's model, below.
        if (qobject_cast<QHeaderView*>(w)) continue;
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            QAbstractItemModel* model = view->model();
            if (!model) continue;
            for (int c = 0; c < model->columnCount(); ++c) {
                add(at + " [header]", model->headerData(c, Qt::Horizontal).toString());
                add(at + " [header tooltip]",
                    model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString());
            }
            // Every cell the list shows at the top level: the group headers of
            // the server list, the captions and values of the details panel.
            for (int r = 0; r < model->rowCount(); ++r) {
                for (int c = 0; c < model->columnCount(); ++c) {
                    const QModelIndex index = model->index(r, c);
                    add(at + QString(" [row %1 col %2]").arg(r).arg(c), index.data().toString());
                    add(at + QString(" [row %1 col %2 tooltip]").arg(r).arg(c),
                        index.data(Qt::ToolTipRole).toString());
                }
            }
        }
    }
}

void TextCollector::collectActions(QObject* owner, const QString& ownerName) {
    for (QAction* a : owner->findChildren<QAction*>()) {
        const QString at = ownerName + "/" + NameOf(a);
        add(at, a->text());
        add(at + " [tooltip]", a->toolTip());
        add(at + " [status tip]", a->statusTip());
    }
}

void TextCollector::collectBox(QWidget* box) {
    const QString at = QStringLiteral("box ") + box->metaObject()->className();
    add(at + " [title]", box->windowTitle());
    if (auto* message = qobject_cast<QMessageBox*>(box)) {
        add(at, message->text());
        add(at + " [details]", message->detailedText());
        add(at + " [informative]", message->informativeText());
        for (QAbstractButton* b : message->buttons()) add(at + " [button]", b->text());
    }
    if (auto* input = qobject_cast<QInputDialog*>(box)) {
        add(at + " [prompt]", input->labelText());
        add(at + " [ok]", input->okButtonText());
        add(at + " [cancel]", input->cancelButtonText());
    }
}

// Every string value of a provider record, at any depth.
void AddJsonStrings(const fake::Json& value, TextCollector& into) {
    if (value.is_string()) {
        into.addData(QString::fromStdString(value.get<std::string>()));
    } else if (value.is_structured()) {
        for (const auto& item : value) AddJsonStrings(item, into);
    }
}

// The program's windows built as at start-up, against the fake provider with
// the demo account loaded.
struct Program {
    fake::FakeProvider provider;
    std::unique_ptr<testsupport::TempSettings> settings;
    std::unique_ptr<TMain> window;
    TOSForm* form = nullptr;
    std::unique_ptr<UiRecorder> ui;

    bool start() {
        if (!provider.start()) return false;
        testsupport::UseProvider(provider);
        settings = std::make_unique<testsupport::TempSettings>("demo", "demo");
        window = std::make_unique<TMain>();
        form = new TOSForm(window.get());
        window->show();
        ui = std::make_unique<UiRecorder>(window.get());
        window->Act_RefAllServerInfo->trigger();
        return UiRecorder::waitUntil([&] { return !ServerRows(window->ServerList).isEmpty(); }) &&
               WaitForNoWorkers();
    }
    void select(const QString& id) {
        for (const QModelIndex& row : ServerRows(window->ServerList))
            if (row.data().toString() == id) window->ServerList->setCurrentIndex(row);
    }
};

void Report(const QStringList& offending, const char* what) {
    if (offending.isEmpty()) return;
    qWarning().noquote() << offending.size() << what;
    for (const QString& line : offending) qWarning().noquote() << "  " << line;
}

}  // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void environmentDecides_data();
    void environmentDecides();
    void choiceOrder_data();
    void choiceOrder();
    void windowOption_data();
    void windowOption();
    void savedChoiceRoundTrip_data();
    void savedChoiceRoundTrip();
    void settingsPageChoice();
    void translationFileComplete();
    void everyTextInTheLanguage();
    void captionsShowWhole();
    void noticesShowWhole();
    void sortedColumnCaptionsShowWhole();
    void commandLineHelp();
    void commandLineRejectsBadLanguage();

private:
    QTemporaryDir m_stateDir;
};

void TestLanguage::initTestCase() {
    QVERIFY(m_stateDir.isValid());
    SetStatePathOverride(m_stateDir.filePath("state.ini"));
    // The window program's way: --language, else the saved choice, else the locale.
    const UiLanguage language = ChooseLanguage(
        g_languageOption, LoadWindowLayout(StatePath()).language, CurrentLocaleEnvironment());
    QCOMPARE(language, Expected());
    InstallTranslations(language);
    QCOMPARE(InstalledLanguage(), Expected());
    QVERIFY2(TranslationsInstalled(), "the language's translation file was not found");
}

void TestLanguage::environmentDecides_data() {
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcMessages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("english");
    QTest::newRow("nothing set") << ""
                                 << ""
                                 << ""
                                 << "" << false;
    QTest::newRow("C") << ""
                       << ""
                       << "C"
                       << "" << false;
    QTest::newRow("C.UTF-8") << ""
                             << ""
                             << "C.UTF-8"
                             << "" << false;
    QTest::newRow("C.utf8") << ""
                            << ""
                            << "C.utf8"
                            << "" << false;
    QTest::newRow("POSIX") << ""
                           << ""
                           << "POSIX"
                           << "" << false;
    QTest::newRow("Chinese") << ""
                             << ""
                             << "zh_CN.UTF-8"
                             << "" << false;
    QTest::newRow("Chinese, Taiwan") << ""
                                     << ""
                                     << "zh_TW.UTF-8"
                                     << "" << false;
    QTest::newRow("English") << ""
                             << ""
                             << "en_US.UTF-8"
                             << "" << true;
    QTest::newRow("another language") << ""
                                      << ""
                                      << "de_DE.UTF-8"
                                      << "" << true;
    QTest::newRow("Zhuang is not Chinese") << ""
                                           << ""
                                           << "zha_CN.UTF-8"
                                           << "" << true;
    QTest::newRow("LC_ALL before LANG") << "en_GB.UTF-8"
                                        << ""
                                        << "zh_CN.UTF-8"
                                        << "" << true;
    QTest::newRow("LC_ALL before LC_MESSAGES") << "zh_CN.UTF-8"
                                               << "en_US.UTF-8"
                                               << ""
                                               << "" << false;
    QTest::newRow("LC_MESSAGES before LANG") << ""
                                             << "en_US.UTF-8"
                                             << "zh_CN.UTF-8"
                                             << "" << true;
    QTest::newRow("LC_MESSAGES C before LANG") << ""
                                               << "C.UTF-8"
                                               << "en_US.UTF-8"
                                               << "" << false;
    QTest::newRow("C ignores LANGUAGE") << ""
                                        << ""
                                        << "C"
                                        << "en" << false;
    QTest::newRow("unset ignores LANGUAGE") << ""
                                            << ""
                                            << ""
                                            << "en_US" << false;
    QTest::newRow("LANGUAGE before the locale") << ""
                                                << ""
                                                << "zh_CN.UTF-8"
                                                << "en_US" << true;
    QTest::newRow("LANGUAGE Chinese under English") << ""
                                                    << ""
                                                    << "en_US.UTF-8"
                                                    << "zh_CN:en" << false;
    QTest::newRow("LANGUAGE skips others") << ""
                                           << ""
                                           << "zh_CN.UTF-8"
                                           << "fr:de:en_GB:zh" << true;
    QTest::newRow("LANGUAGE of others only: the locale") << ""
                                                         << ""
                                                         << "zh_CN.UTF-8"
                                                         << "fr:de" << false;
    QTest::newRow("LANGUAGE empty entries") << ""
                                            << ""
                                            << "de_DE.UTF-8"
                                            << "::zh_TW:" << false;
}

void TestLanguage::environmentDecides() {
    QFETCH(QString, lcAll);
    QFETCH(QString, lcMessages);
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(bool, english);
    QCOMPARE(LanguageFromEnvironment({lcAll, lcMessages, lang, language}),
             english ? UiLanguage::English : UiLanguage::Chinese);
}

void TestLanguage::choiceOrder_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<bool>("english");
    QTest::newRow("environment alone") << ""
                                       << ""
                                       << "en_US.UTF-8" << true;
    QTest::newRow("saved before environment") << ""
                                              << "zh"
                                              << "en_US.UTF-8" << false;
    QTest::newRow("saved English under C") << ""
                                           << "en"
                                           << "C" << true;
    QTest::newRow("option before saved") << "zh"
                                         << "en"
                                         << "en_US.UTF-8" << false;
    QTest::newRow("option English under Chinese") << "en"
                                                  << ""
                                                  << "zh_CN.UTF-8" << true;
    QTest::newRow("unknown saved value: environment") << ""
                                                      << "fr"
                                                      << "zh_CN.UTF-8" << false;
}

void TestLanguage::choiceOrder() {
    QFETCH(QString, option);
    QFETCH(QString, saved);
    QFETCH(QString, lang);
    QFETCH(bool, english);
    QCOMPARE(ChooseLanguage(option, saved, {{}, {}, lang, {}}),
             english ? UiLanguage::English : UiLanguage::Chinese);
}

void TestLanguage::windowOption_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("language");
    QTest::newRow("none") << QStringList{"quorvane"} << true << "";
    QTest::newRow("en") << QStringList{"quorvane", "--language", "en"} << true << "en";
    QTest::newRow("zh with =") << QStringList{"quorvane", "--language=zh"} << true << "zh";
    QTest::newRow("among Qt's options")
        << QStringList{"quorvane", "-platform", "offscreen", "--language", "en"} << true << "en";
    QTest::newRow("a bad value") << QStringList{"quorvane", "--language", "fr"} << false << "fr";
    QTest::newRow("a region is not a language")
        << QStringList{"quorvane", "--language", "zh_CN"} << false << "zh_CN";
}

void TestLanguage::windowOption() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, accepted);
    QFETCH(QString, language);
    // Seen before the parse that answers, so that its words are in the language.
    QCOMPARE(PeekLanguageOption(arguments), language);
    AppOptions options;
    int exitCode = 0;
    QCOMPARE(ParseAppOptions(arguments, &options, &exitCode), accepted);
    if (accepted)
        QCOMPARE(options.language, language);
    else
        QCOMPARE(exitCode, 2);
}

void TestLanguage::savedChoiceRoundTrip_data() {
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("read");
    QTest::newRow("English") << "en"
                             << "en";
    QTest::newRow("Chinese") << "zh"
                             << "zh";
    QTest::newRow("follow the system") << ""
                                       << "";
}

void TestLanguage::savedChoiceRoundTrip() {
    QFETCH(QString, saved);
    QFETCH(QString, read);
    QTemporaryDir dir;
    const QString path = dir.filePath("state.ini");
    WindowLayout layout;
    layout.language = QStringLiteral("en");
    QVERIFY(SaveWindowLayout(path, layout));  // an earlier choice, to be replaced
    layout.language = saved;
    QVERIFY(SaveWindowLayout(path, layout));
    QCOMPARE(LoadWindowLayout(path).language, read);

    // A hand-edited value that is no language reads as no choice.
    QSettings raw(path, QSettings::IniFormat);
    raw.setValue(QStringLiteral("window/language"), QStringLiteral("klingon"));
    raw.sync();
    QCOMPARE(LoadWindowLayout(path).language, QString());
}

void TestLanguage::settingsPageChoice() {
    testsupport::TempSettings settings("u", "p");
    auto window = std::make_unique<TMain>();
    QComboBox* choice = window->Cmb_Language;
    QVERIFY(choice);
    QCOMPARE(choice->count(), 3);
    QCOMPARE(choice->currentIndex(), 0);  // nothing saved: the system's
    // A language is named in its own words in every interface.
    QCOMPARE(choice->itemText(2), QStringLiteral("English"));
    if (Expected() == UiLanguage::Chinese) {
        QCOMPARE(window->Lbl_Language->text(), QStringLiteral("语言："));
        QCOMPARE(choice->itemText(0), QStringLiteral("跟随系统"));
        QCOMPARE(choice->itemText(1), QStringLiteral("中文"));
        QCOMPARE(window->Lbl_LanguageNote->text(), QStringLiteral("重新启动后生效"));
    }
    QCOMPARE(window->Lbl_Language->buddy(), choice);
    // Nothing of the new box lies over another box of the page.
    for (QGroupBox* other : window->sTabSheet2->findChildren<QGroupBox*>()) {
        if (other == window->Grp_Language || other->parentWidget() != window->sTabSheet2) continue;
        QVERIFY2(!other->geometry().intersects(window->Grp_Language->geometry()),
                 qPrintable(other->objectName()));
    }
    for (QWidget* child : window->Grp_Language->findChildren<QWidget*>())
        QVERIFY2(window->Grp_Language->rect().contains(child->geometry()),
                 qPrintable(child->objectName()));

    // Kept in the window's state, never in the account's settings.
    // Saved as closing the window saves it (closing itself would end the run).
    choice->setCurrentIndex(2);
    QCOMPARE(window->currentLayout().language, QStringLiteral("en"));
    QVERIFY(SaveWindowLayout(StatePath(), window->currentLayout()));
    window.reset();
    QCOMPARE(LoadWindowLayout(StatePath()).language, QStringLiteral("en"));
    QFile config(settings.path());
    if (config.open(QIODevice::ReadOnly)) QVERIFY(!config.readAll().contains("language"));

    // Shown as saved at the next start; the system's again when chosen so.
    window = std::make_unique<TMain>();
    QCOMPARE(window->Cmb_Language->currentIndex(), 2);
    window->Cmb_Language->setCurrentIndex(0);
    QVERIFY(SaveWindowLayout(StatePath(), window->currentLayout()));
    window.reset();
    QCOMPARE(LoadWindowLayout(StatePath()).language, QString());
    QVERIFY(!QFile(StatePath()).open(QIODevice::ReadOnly) ||
            !QSettings(StatePath(), QSettings::IniFormat).contains("window/language"));
}

void TestLanguage::translationFileComplete() {
    // Once, in the plain entry: the file does not depend on the run's language.
    if (qEnvironmentVariableIsSet("QUORVANE_EXPECT_LANGUAGE"))
        QSKIP("checked by the entry without a language of its own");
    QTemporaryDir dir;
    const QString ts = dir.filePath("quorvane_en.ts");
    QVERIFY(QFile::copy(QStringLiteral(QUORVANE_SOURCE_DIR "/translations/quorvane_en.ts"), ts));
    QFile::setPermissions(ts, QFile::ReadOwner | QFile::WriteOwner);
    // The same tool and options as scripts/update-translations.sh, on a copy:
    // a text in the code that the file lacks shows as unfinished, one the code
    // no longer has as obsolete (the real update would drop it).
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(QUORVANE_SOURCE_DIR));
    lupdate.start(QStringLiteral(QUORVANE_LUPDATE),
                  {"-silent", "-locations", "none", "-source-language", "zh_CN", "-target-language",
                   "en", "-I", "src", "src", "-ts", ts});
    QVERIFY(lupdate.waitForFinished(120000));
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAllStandardError().constData());

    QFile file(ts);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString context, source;
    QStringList unfinished, obsolete, chinese, arguments;
    int messages = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            ++messages;
        } else if (xml.name() == QLatin1String("source")) {
            // A carriage return is written as an element of its own (<byte value="xd"/>).
            source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            const QString entry = context + ": " + source;
            if (type == QLatin1String("unfinished"))
                unfinished << entry;
            else if (type == QLatin1String("obsolete") || type == QLatin1String("vanished"))
                obsolete << entry;
            else if (HasCjk(text))
                chinese << entry + "  ->  " + text;
            else if (Placeholders(text) != Placeholders(source))
                arguments << entry + "  ->  " + text;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(messages > 0);
    Report(unfinished, "texts without an English translation:");
    Report(obsolete, "translations of texts the code no longer has:");
    Report(chinese, "translations with Chinese in them:");
    Report(arguments, "translations that lose or add a %1-style argument:");
    QVERIFY2(unfinished.isEmpty() && obsolete.isEmpty() && chinese.isEmpty() &&
                 arguments.isEmpty(),
             qPrintable(QString("%1 unfinished, %2 obsolete, %3 with Chinese, %4 with other "
                                "arguments (listed above); run scripts/update-translations.sh "
                                "and translate")
                            .arg(unfinished.size())
                            .arg(obsolete.size())
                            .arg(chinese.size())
                            .arg(arguments.size())));
}

void TestLanguage::everyTextInTheLanguage() {
    Program program;
    QVERIFY(program.start());
    TMain& window = *program.window;
    TextCollector texts;
    // The provider's data: names, addresses, OS names and its own messages.
    AddJsonStrings(program.provider.servers(), texts);
    texts.addData(QStringLiteral("用户名或密码错误"));

    // A server selected, so that the details panel shows its rows.
    program.select(QStringLiteral("10234"));
    QTRY_VERIFY(window.SvrDetails->isVisible());
    // Every page's widgets, shown or not, and the reinstall dialog (a child).
    texts.collectWidgetTree(&window, QStringLiteral("main window"));
    texts.collectActions(&window, QStringLiteral("main window"));
    if (window.TrayIcon1) texts.add(QStringLiteral("tray [tooltip]"), window.TrayIcon1->toolTip());
    texts.add(QStringLiteral("status bar"), window.statusText());

    // The boxes of a representative set of commands.
    program.ui->setBoxObserver([&](QWidget* box) { texts.collectBox(box); });
    // A success.
    program.select(QStringLiteral("58214"));
    window.Menu_boot->trigger();
    QVERIFY(WaitForNoWorkers());
    texts.add(QStringLiteral("status bar after boot"), window.statusText());
    // A failure the provider reports, and one with the transport's details.
    program.provider.setEnvelopeFor(QStringLiteral("reboot"),
                                    fake::Json{{"success", 0}, {"msg", "no"}});
    program.select(QStringLiteral("10234"));
    window.Menu_reboot->trigger();
    QVERIFY(WaitForNoWorkers());
    program.provider.setFaultFor(QStringLiteral("halt"), fake::Fault::Refuse);
    window.Menu_halt->trigger();
    QVERIFY(WaitForNoWorkers());
    program.provider.clearScripts();
    texts.add(QStringLiteral("status bar after a failure"), window.statusText());
    // The reset-password question and the password box.
    program.select(QStringLiteral("73512"));
    program.ui->queueAnswers({true});
    window.Menu_ResetPWD->trigger();
    QVERIFY(WaitForNoWorkers());
    // The reinstall dialog and its safeguards: no consent, then no choice,
    // then the last question, answered No.
    program.select(QStringLiteral("30421877"));
    program.ui->setDialogHandler([&](QWidget* dialog) {
        auto* form = qobject_cast<TOSForm*>(dialog);
        QVERIFY(form);
        for (int i = 0; i < form->sComboBox1->count(); ++i)
            texts.addData(form->sComboBox1->itemText(i));
        texts.collectWidgetTree(form, QStringLiteral("reinstall dialog"));
        QTest::mouseClick(form->sButton1, Qt::LeftButton);
        form->sCheckBox1->setChecked(true);
        form->sComboBox1->setCurrentIndex(-1);
        QTest::mouseClick(form->sButton1, Qt::LeftButton);
        form->sComboBox1->setCurrentIndex(0);
        program.ui->queueAnswers({false});
        QTest::mouseClick(form->sButton1, Qt::LeftButton);
        if (form->isVisible()) form->reject();
    });
    window.Menu_reos->trigger();
    QVERIFY(WaitForNoWorkers());
    program.ui->setDialogHandler({});
    program.ui->setBoxObserver({});
    const QStringList log = program.ui->log();
    for (const QString& entry : log) texts.add(QStringLiteral("notice or box"), entry);
    // Every step above showed something: a walk that saw nothing proves nothing.
    QVERIFY2(log.size() >= 8, qPrintable(log.join('\n')));

    if (Expected() == UiLanguage::English) {
        const QStringList left = texts.chineseLeft();
        Report(left, "texts still in Chinese under English:");
        QVERIFY2(left.isEmpty(),
                 qPrintable(QString("%1 texts in Chinese (listed above)").arg(left.size())));
        return;
    }
    // Chinese: the texts as they have always been.
    const QStringList expected{"浏览",
                               "配置",
                               "编号",
                               "名称",
                               "IP",
                               "更新",
                               "状态",
                               "操作--刷新",
                               "操作--重装系统",
                               "操作--重设Root密码",
                               "立刻刷新全部",
                               "用户信息",
                               "自动刷新",
                               "重新安装操作系统",
                               "我已了解并且接受",
                               "确认重装",
                               "notice:操作--[启动]成功",
                               "box:操作--[重启/启动]失败！",
                               "语言：",
                               "跟随系统",
                               "中文",
                               "English"};
    for (const QString& text : expected)
        QVERIFY2(texts.contains(text), qPrintable("not shown: " + text));
    QVERIFY2(log.contains(QStringLiteral(
                 "question:重置root密码需要重启服务器，\n这有可能导致未保存的数据丢失。\n\n"
                 "您是否要立刻重置密码？")),
             qPrintable(log.join('\n')));
    QVERIFY2(
        std::any_of(log.begin(), log.end(),
                    [](const QString& e) { return e.startsWith("input:提醒|请复制root密码|"); }),
        qPrintable(log.join('\n')));
    // Qt's own words in Chinese too, on the first box as on the others.
    QVERIFY(texts.contains(QStringLiteral("确定")));
    QVERIFY(texts.contains(QStringLiteral("是(&Y)")));
}

// The width a caption needs to show whole: a push or tool button its text and
// a little room (its size hint also holds the style's minimum width), a label
// or check box its size hint.
int NeededWidth(QWidget* w) {
    const auto* button = qobject_cast<QAbstractButton*>(w);
    if (button && !qobject_cast<QCheckBox*>(w)) {
        const QString text = QString(button->text()).remove(u'&');
        return button->fontMetrics().horizontalAdvance(text) + 6;
    }
    return w->sizeHint().width();
}

void TestLanguage::captionsShowWhole() {
    // The places of the settings page were drawn for the Chinese captions; in
    // another language each caption still shows whole and nothing overlaps.
    Program program;
    QVERIFY(program.start());
    TMain& window = *program.window;
    window.sPageControl1->setCurrentWidget(window.sTabSheet2);
    QStringList cut, overlapping;
    QList<QWidget*> placed;
    for (QGroupBox* box : window.sTabSheet2->findChildren<QGroupBox*>()) {
        const QRect page = window.sTabSheet2->rect();
        if (!page.contains(box->geometry())) cut << box->title() + " (leaves the page)";
        for (QWidget* w : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible()) continue;
            if (!box->contentsRect().contains(w->geometry()) && !box->rect().contains(w->geometry()))
                cut << NameOf(w) + " (leaves its box)";
            for (QWidget* other : placed)
                if (other->parentWidget() == box && other->geometry().intersects(w->geometry()))
                    overlapping << NameOf(other) + " / " + NameOf(w);
            placed << w;
            const auto* label = qobject_cast<QLabel*>(w);
            if ((label && label->buddy()) || qobject_cast<QAbstractButton*>(w))
                if (const int need = NeededWidth(w); w->width() < need)
                    cut << QStringLiteral("%1: %2 < %3").arg(NameOf(w)).arg(w->width()).arg(need);
        }
    }
    for (QGroupBox* a : window.sTabSheet2->findChildren<QGroupBox*>())
        for (QGroupBox* b : window.sTabSheet2->findChildren<QGroupBox*>())
            if (a < b && a->geometry().intersects(b->geometry()))
                overlapping << NameOf(a) + " / " + NameOf(b);
    if (window.CancelRefresh->width() < NeededWidth(window.CancelRefresh))
        cut << NameOf(window.CancelRefresh);
    Report(cut, "captions cut:");
    Report(overlapping, "controls overlapping:");
    QVERIFY(cut.isEmpty() && overlapping.isEmpty());
}

void TestLanguage::noticesShowWhole() {
    // The notice panel has the width drawn for the Chinese notices; another
    // language's notices are longer, and the panel gives them the room.
    Program program;
    QVERIFY(program.start());
    TMain& window = *program.window;
    QLabel* panel = window.sStatusPanel0;
    const bool english = Expected() == UiLanguage::English;
    // `shown`: what of the notice must be in view (a path can make it longer
    // than any status bar; the tooltip has it whole).
    const auto check = [&](const QString& notice, const QString& shown) {
        QCOMPARE(window.statusText(), notice);
        QCOMPARE(panel->toolTip(), notice);  // whole, in every language
        if (!english) {
            QCOMPARE(panel->width(), 200);
            return;
        }
        QVERIFY(notice.startsWith(shown));
        const int needed = panel->fontMetrics().horizontalAdvance(shown);
        QVERIFY2(UiRecorder::waitUntil([&] { return panel->contentsRect().width() >= needed; }),
                 qPrintable(QString("%1: %2 < %3")
                                .arg(notice)
                                .arg(panel->contentsRect().width())
                                .arg(needed)));
    };
    program.ui->clear();
    program.select(QStringLiteral("10234"));
    window.Menu_reboot->trigger();
    QVERIFY(WaitForNoWorkers());
    QVERIFY(program.ui->log().size() == 1 && program.ui->log()[0].startsWith("notice:"));
    const QString rebooted = program.ui->log()[0].mid(7);
    if (english) QCOMPARE(rebooted, QString("Command [Reboot/Boot] succeeded"));
    check(rebooted, rebooted);

    // The export's notice tells the count first: a cut one still says it.
    const QString exported =
        QCoreApplication::translate("ListExport", "已导出 %1 台服务器到“%2”")
            .arg(12)
            .arg(QStringLiteral("/home/user/servers.csv"));
    if (english) QVERIFY2(exported.startsWith("12 "), qPrintable(exported));
    PostNotice(exported);
    check(exported, english ? QStringLiteral("12 servers exported") : exported);

    // Back to a short one: the panel is never narrower than drawn.
    window.ShowMsg(QStringLiteral("OK"), false, QString());
    QTRY_COMPARE(panel->width(), 200);
}

void TestLanguage::sortedColumnCaptionsShowWhole() {
    // A sorted column shows its mark beside the caption; in English the
    // captions still show whole, in Chinese the columns keep their drawn widths.
    Program program;
    QVERIFY(program.start());
    QHeaderView* header = program.window->ServerList->header();
    QStringList cut;
    for (int column = 0; column < header->count(); ++column) {
        const QPoint at(header->sectionViewportPosition(column) + 4, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(header->sortIndicatorSection(), column);
        if (Expected() != UiLanguage::English) {
            if (column == 4) QCOMPARE(header->sectionSize(column), 50);  // "状态"
            continue;
        }
        // What the header paints: its caption cut to the label's room, less
        // the margins and the mark beside it.
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.rect = QRect(0, 0, header->sectionSize(column), header->height());
        opt.section = column;
        opt.orientation = Qt::Horizontal;
        opt.state |= QStyle::State_Horizontal;
        opt.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder
                                ? QStyleOptionHeader::SortDown
                                : QStyleOptionHeader::SortUp;
        opt.text = header->model()->headerData(column, Qt::Horizontal).toString();
        QStyle* style = header->style();
        int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const auto arrow = Qt::Alignment(
            style->styleHint(QStyle::SH_Header_ArrowAlignment, nullptr, header));
        if (arrow & Qt::AlignVCenter)
            margin += style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
        const QRect label = style->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
        const QString shown =
            header->fontMetrics().elidedText(opt.text, Qt::ElideRight, label.width() - margin);
        if (shown != opt.text) cut << opt.text + " shown as " + shown;
    }
    Report(cut, "column captions cut when sorted:");
    QVERIFY(cut.isEmpty());
}

void TestLanguage::commandLineHelp() {
    QProcess cli;
    QStringList arguments;
    if (!g_languageOption.isEmpty()) arguments << "--language" << g_languageOption;
    cli.start(QStringLiteral(QUORVANE_CLI_PATH), arguments << "--help");
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    const QString help = QString::fromUtf8(cli.readAllStandardOutput());
    QVERIFY(help.contains("--language"));
    if (Expected() == UiLanguage::English) {
        QStringList chinese;
        for (const QString& line : help.split('\n'))
            if (HasCjk(line)) chinese << line;
        Report(chinese, "lines of --help in Chinese under English:");
        QVERIFY2(chinese.isEmpty(), qPrintable(help));
    } else {
        // Qt's parser words stay as they were; the program's are Chinese.
        QVERIFY2(help.startsWith("Usage: "), qPrintable(help));
        QVERIFY2(help.contains(QStringLiteral("命令：")), qPrintable(help));
        QVERIFY2(help.contains(QStringLiteral("每个命令的用法：quorvane-cli 命令 --help")),
                 qPrintable(help));
    }
}

void TestLanguage::commandLineRejectsBadLanguage() {
    QProcess cli;
    cli.start(QStringLiteral(QUORVANE_CLI_PATH), {"--language", "fr", "list"});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 2);
    const QString error = QString::fromUtf8(cli.readAllStandardError());
    QVERIFY2(error.contains("fr"), qPrintable(error));
    // A value that names no language decides nothing: the environment does.
    QCOMPARE(HasCjk(error),
             LanguageFromEnvironment(CurrentLocaleEnvironment()) == UiLanguage::Chinese);
}

// The test's own --language is the program's option, not Qt Test's.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const int at = arguments.indexOf(QStringLiteral("--language"));
    if (at > 0 && at + 1 < arguments.size()) {
        g_languageOption = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    TestLanguage test;
    return QTest::qExec(&test, arguments);
}

#include "tst_language.moc"
