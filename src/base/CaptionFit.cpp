/*
 * For each group box placed directly on a page, labels shorter than their text grow in height
 * around their middle. Labels whose text plus a gap would run into their buddy field push every
 * child from the leftmost such field rightward by the largest overrun, and the box widens by the
 * same amount. FitCaptions then moves the page's widgets lying right of the box over as well, but
 * only when the widened box would reach another box.
 */
#include "base/CaptionFit.h"

#include <algorithm>
#include <climits>

#include <QGroupBox>
#include <QLabel>

namespace {

constexpr int kGap = 6;  // between a label's text and its field

QList<QWidget*> DirectChildren(QWidget* parent) {
    return parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// Returns how far the box grew.
int FitBox(QGroupBox* box) {
    // shift ends as the largest overrun of any captioned label; column is the leftmost x of those
    // labels' fields.
    int shift = 0;
    int column = INT_MAX;
    QList<QLabel*> captions;
    for (QLabel* label : box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QSize hint = label->sizeHint();
        if (hint.height() > label->height()) {
            // Grown around the same middle, so it stays in line with its field.
            const int grow = hint.height() - label->height();
            // Example: height 16 with a hint of 20 grows by 4; the top moves up 2, clamped at 0 so
            // it stays inside the box.
            label->setGeometry(label->x(), std::max(0, label->y() - grow / 2), label->width(),
                               hint.height());
        }
        QWidget* field = label->buddy();
        // Only labels with a buddy in this same box, standing to its right, decide the shift;
        // others are only heightened.
        if (!field || field->parentWidget() != box || field->x() <= label->x()) continue;
        captions << label;
        column = std::min(column, field->x());
        // Example: label at x 10 whose text needs 80, field at x 90: 10 + 80 + 6 - 90 = 6.
        shift = std::max(shift, label->x() + hint.width() + kGap - field->x());
    }
    if (shift <= 0) return 0;
    for (QWidget* child : DirectChildren(box))
        if (child->x() >= column) child->move(child->x() + shift, child->y());
    // Each caption then reaches to the gap before its moved field.
    for (QLabel* label : captions)
        label->resize(label->buddy()->x() - kGap - label->x(), label->height());
    box->resize(box->width() + shift, box->height());
    return shift;
}

}  // namespace

void FitCaptions(QWidget* page) {
    const auto boxes = page->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    for (QGroupBox* box : boxes) {
        // Taken before FitBox widens the box, so boxes that already stood to its right are still
        // told apart.
        const int oldRight = box->geometry().right();
        const int shift = FitBox(box);
        if (shift <= 0) continue;
        // What stands to its right moves over when the box would now reach it.
        const int right = box->geometry().right() + kGap;
        const bool reaches = std::any_of(boxes.begin(), boxes.end(), [&](QGroupBox* other) {
            return other != box && other->x() > oldRight && other->x() <= right;
        });
        if (!reaches) continue;
        // Every widget right of the old edge moves, not only the box that was reached.
        for (QWidget* w : DirectChildren(page))
            if (w != box && w->x() > oldRight) w->move(w->x() + shift, w->y());
    }
}
