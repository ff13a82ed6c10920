#include "base/NoticePanel.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "base/Translations.h"

namespace {

class NoticePanelAccessible : public QAccessibleWidget {
public:
    explicit NoticePanelAccessible(QWidget* panel)
        : QAccessibleWidget(panel, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        const auto* panel = static_cast<const QLabel*>(widget());
        switch (t) {
            case QAccessible::Name:
                return panel->accessibleName().isEmpty() ? panel->text()
                                                         : panel->accessibleName();
            case QAccessible::Description:
                // The tooltip repeats the notice: read once is enough.
                return panel->accessibleDescription();
            default:
                return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface* PanelFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("NoticePanel") && object && object->isWidgetType())
        return new NoticePanelAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

NoticePanel::NoticePanel(QWidget* parent) : QLabel(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(PanelFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    if (InstalledLanguage() == UiLanguage::Chinese) {
        setFixedWidth(kDrawnWidth);
    } else {
        // Never narrower than drawn; wider while the status bar has room, and
        // a notice that is longer still is whole in the tooltip.
        setMinimumWidth(kDrawnWidth);
    }
}

void NoticePanel::showNotice(const QString& text) {
    setText(text);
    setToolTip(text);
    // Shown again with the new text: how a notification is announced over
    // AT-SPI (the platform has no event for a bare announcement).
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
