#pragma once

// The status bar's notice panel. It shows the last notice, whole in its
// tooltip, and tells a screen reader each one as it comes: the panel is a
// notification to assistive technology, and every notice shows it anew, which
// is what screen readers announce without the focus moving there. A change of
// a label's text alone is only heard when the label has the focus.
//
// Its width is the one drawn for the Chinese notices; in another language a
// notice is usually longer, and the panel grows to it as far as the status bar
// has room.

#include <QLabel>

class NoticePanel : public QLabel {
    Q_OBJECT
public:
    static constexpr int kDrawnWidth = 200;

    explicit NoticePanel(QWidget* parent = nullptr);

    void showNotice(const QString& text);
};
