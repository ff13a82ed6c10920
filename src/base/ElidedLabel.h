#pragma once

// A one-line label that shows a long text cut in the middle ("…") to its
// width, and whole in its tooltip. It takes the text only when it is shown: a
// label on a page not opened yet costs nothing at start-up (its font would
// otherwise be loaded before the window's first paint).

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    void setFullText(const QString& text);
    QString fullText() const { return m_full; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();

    QString m_full;
};
