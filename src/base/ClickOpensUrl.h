#pragma once

// A left click on the widget it watches opens an address in the desktop's
// browser, like a web link, without the widget having to look like one (a
// rich-text link would draw itself underlined in the link colour).

#include <QObject>
#include <QUrl>

class ClickOpensUrl : public QObject {
public:
    // Installs itself on widget and belongs to it.
    ClickOpensUrl(QObject* widget, const QUrl& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QUrl m_url;
};
