#pragma once

// Stands in for a translation into another language: every text of the program
// (its source texts are Chinese) comes back marked "EN:", Qt's own English ones
// as they are.

#include <QString>
#include <QTranslator>

namespace testsupport {

class MarkingTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override {
        const QString text = QString::fromUtf8(source);
        for (QChar c : text)
            if (c.unicode() > 0x7f) return QStringLiteral("EN:") + text;
        return {};
    }
};

}  // namespace testsupport
