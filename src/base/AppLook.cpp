#include "base/AppLook.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QSvgRenderer>
#include <QWidget>

namespace {

const QStringList kCjkFamilies = {QStringLiteral("SimSun"),
                                  QStringLiteral("NSimSun"),
                                  QStringLiteral("Noto Sans CJK SC"),
                                  QStringLiteral("Noto Sans SC"),
                                  QStringLiteral("WenQuanYi Micro Hei"),
                                  QStringLiteral("Microsoft YaHei")};

QFont CjkFont(const QString& first, int pixels) {
    QFont font;
    QStringList families = kCjkFamilies;
    if (!first.isEmpty()) families.prepend(first);
    font.setFamilies(families);
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

namespace {

LookChoice g_look = LookChoice::Standard;

// The relative luminance and contrast ratio of the web's accessibility rules.
double Luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Mix(const QColor& from, const QColor& to, double share) {
    const auto mix = [share](double a, double b) { return a + (b - a) * share; };
    return QColor::fromRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
                            float(mix(from.blueF(), to.blueF())));
}

// A hint is set back from the text toward its ground, but never so far that it
// stops being readable: 4.5:1 is the floor for small text, and the margin
// above it keeps thin strokes of a small font readable once smoothed.
constexpr double kHintContrast = 5.0;

QColor HintColor(const QColor& text, const QColor& base, const QColor& window) {
    const QColor solidText = Mix(base, text, text.alphaF());
    for (double share = 0.4; share > 0.0; share -= 0.02) {
        const QColor hint = Mix(solidText, base, share);
        if (Contrast(hint, base) >= kHintContrast && Contrast(hint, window) >= kHintContrast)
            return hint;
    }
    return solidText;
}

QPalette FusionPalette() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion ? fusion->standardPalette() : QPalette();
}

const char* const kBlackOnWhite = "quorvaneBlackOnWhite";
const char* const kWarningText = "quorvaneWarningText";

void PaintBlackOnWhite(QWidget* w) {
    if (CurrentLook() != LookChoice::Standard) {
        w->setPalette(QPalette());  // back to the program's palette
        return;
    }
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    // A list that cannot be typed into is drawn as a button: white and black there too.
    if (qobject_cast<QComboBox*>(w)) {
        pal.setColor(QPalette::Button, Qt::white);
        pal.setColor(QPalette::ButtonText, Qt::black);
    }
    w->setPalette(pal);
}

void PaintWarning(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, WarningTextColor());
    w->setPalette(pal);
}

// The desktop's palette changes under the program (a dark theme is chosen):
// the hints are worked out again from its new colours.
class DesktopHints : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp &&
            CurrentLook() == LookChoice::System) {
            const QPalette now = QGuiApplication::palette();
            const QPalette wanted = SystemLookPalette(now);
            if (wanted.placeholderText() != now.placeholderText())
                QApplication::setPalette(wanted);
        }
        return QObject::eventFilter(watched, event);
    }
};

void FollowDesktopHints() {
    static QPointer<DesktopHints> follower;
    if (follower || !qApp) return;
    follower = new DesktopHints(qApp);
    qApp->installEventFilter(follower);
}

}  // namespace

QPalette StandardPalette() {
    QPalette pal = FusionPalette();
    pal.setColor(QPalette::Window, QColor(0xf5, 0xf6, 0xf8));
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(0xf0, 0xf3, 0xf7));
    pal.setColor(QPalette::Button, QColor(0xf3, 0xf4, 0xf6));
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    pal.setColor(QPalette::ButtonText, QColor(0x20, 0x20, 0x20));
    pal.setColor(QPalette::Highlight, QColor(0x1f, 0x6f, 0xd1));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::Link, QColor(0x1f, 0x4e, 0x9a));
    // A command that cannot be chosen must look so.
    const QColor grey(0x9a, 0x9a, 0x9a);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, grey);
    return WithReadableHints(pal);
}

QPalette DarkPalette() {
    QPalette pal = FusionPalette();
    const QColor text(0xe6, 0xe6, 0xe6);
    const QColor window(0x2b, 0x2d, 0x30);
    const QColor base(0x1e, 0x1f, 0x22);
    const QColor button(0x3a, 0x3c, 0x40);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Window, window);
        pal.setColor(group, QPalette::Base, base);
        pal.setColor(group, QPalette::AlternateBase, QColor(0x26, 0x28, 0x2b));
        pal.setColor(group, QPalette::Button, button);
        pal.setColor(group, QPalette::Light, QColor(0x55, 0x58, 0x5d));
        pal.setColor(group, QPalette::Midlight, QColor(0x46, 0x49, 0x4d));
        pal.setColor(group, QPalette::Mid, QColor(0x5f, 0x62, 0x67));
        pal.setColor(group, QPalette::Dark, QColor(0x19, 0x1a, 0x1c));
        pal.setColor(group, QPalette::Shadow, Qt::black);
        pal.setColor(group, QPalette::Highlight, QColor(0x2f, 0x65, 0xca));
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
        pal.setColor(group, QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
        pal.setColor(group, QPalette::LinkVisited, QColor(0xc5, 0x8a, 0xf9));
        pal.setColor(group, QPalette::ToolTipBase, button);
        pal.setColor(group, QPalette::ToolTipText, text);
        pal.setColor(group, QPalette::BrightText, Qt::white);
        for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            pal.setColor(group, role, text);
    }
    // Greyed out but still readable on every ground, the buttons' included.
    const QColor grey(0xa6, 0xa6, 0xa6);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, grey);
    pal.setColor(QPalette::Disabled, QPalette::HighlightedText, grey);
    pal.setColor(QPalette::Disabled, QPalette::Highlight, button);
    return WithReadableHints(pal);
}

QPalette WithReadableHints(QPalette pal) {
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::PlaceholderText,
                     HintColor(pal.color(group, QPalette::Text), pal.color(group, QPalette::Base),
                               pal.color(group, QPalette::Window)));
    return pal;
}

QPalette SystemLookPalette(const QPalette& desktop) {
    // Only the hints are the program's own: every other colour stays the
    // desktop's, and keeps following it.
    QPalette hints;
    const QPalette readable = WithReadableHints(desktop);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        hints.setColor(group, QPalette::PlaceholderText,
                       readable.color(group, QPalette::PlaceholderText));
    return hints.resolve(desktop);
}

void ApplyLook(LookChoice choice) {
    g_look = choice;
    switch (choice) {
        case LookChoice::Standard:
            QApplication::setPalette(StandardPalette());
            break;
        case LookChoice::Dark:
            QApplication::setPalette(DarkPalette());
            break;
        case LookChoice::System:
            // An empty palette resolves to the platform theme's, dark or light,
            // and keeps following it when the desktop changes; the hints are
            // worked out from it, since a desktop's own may be barely visible.
            QApplication::setPalette(QPalette());
            QApplication::setPalette(SystemLookPalette(QGuiApplication::palette()));
            FollowDesktopHints();
            break;
    }
    // The windows hear of a new palette through posted events: deliver them now,
    // so that everything below, and whoever asked, sees the new colours.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
    const QWidgetList widgets = QApplication::allWidgets();
    // A style sheet took its colours when it was applied; apply it again. First,
    // since that resets the colours of the widgets inside.
    for (QWidget* w : widgets) {
        if (w->styleSheet().isEmpty()) continue;
        const QString sheet = w->styleSheet();
        w->setStyleSheet({});
        w->setStyleSheet(sheet);
    }
    for (QWidget* w : widgets) {
        if (w->property(kBlackOnWhite).toBool()) PaintBlackOnWhite(w);
        if (w->property(kWarningText).toBool()) PaintWarning(w);
    }
}

void ApplyAppLook(QApplication& app, LookChoice choice) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ApplyLook(choice);
    app.setWindowIcon(AppIcon());
}

LookChoice CurrentLook() { return g_look; }

bool DarkPaletteInUse() {
    const QPalette pal = QGuiApplication::palette();
    return pal.color(QPalette::Window).lightness() < pal.color(QPalette::WindowText).lightness();
}

QString LookKey(LookChoice choice) {
    switch (choice) {
        case LookChoice::System:
            return QStringLiteral("system");
        case LookChoice::Dark:
            return QStringLiteral("dark");
        case LookChoice::Standard:
            break;
    }
    return QStringLiteral("standard");
}

LookChoice LookFromKey(const QString& key) {
    if (key == QLatin1String("system")) return LookChoice::System;
    if (key == QLatin1String("dark")) return LookChoice::Dark;
    return LookChoice::Standard;
}

QColor WarningTextColor() {
    return DarkPaletteInUse() ? QColor(0xff, 0x7b, 0x72) : QColor(Qt::red);
}

void SetWarningText(QLabel* label) {
    label->setProperty(kWarningText, true);
    PaintWarning(label);
}

QFont MainWindowFont() { return CjkFont({}, 15); }

QFont WebLabelFont(const QString& caption) {
    // One bold face for the whole caption where one will do. A caption with
    // Chinese in it opens a Chinese bold face anyway, and its Latin letters
    // come from that one too (the sans-serif Chinese fonts are Arial's kind);
    // a second bold face for them alone would be opened before the first
    // paint. A caption without Chinese (the English interface) takes a Latin
    // font of Arial's kind and leaves the large Chinese face unopened.
    const bool chinese = std::any_of(caption.begin(), caption.end(),
                                     [](QChar c) { return c.script() == QChar::Script_Han; });
    QFont font;
    font.setFamilies(
        chinese
            ? QStringList{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                          QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Microsoft YaHei")}
            : QStringList{QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("DejaVu Sans")} +
                  kCjkFamilies);
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

QFont DialogFont() { return CjkFont(QStringLiteral("Tahoma"), 12); }

int StatusBarHeight() { return 24; }

void SetBlackOnWhite(QWidget* edit) {
    edit->setProperty(kBlackOnWhite, true);
    PaintBlackOnWhite(edit);
}

QIcon PictureIcon(const QString& svgFile, std::initializer_list<int> sizes) {
    // Drawn here rather than by Qt's SVG icon plug-in: the sizes a window needs
    // are known, and the plug-in would have to be found and loaded at start-up.
    QSvgRenderer svg(svgFile);
    QIcon icon;
    for (int size : sizes) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        svg.render(&p);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QIcon AppIcon() {
    return PictureIcon(QStringLiteral(":/icons/quorvane.svg"), {16, 24, 32, 48, 128});
}
