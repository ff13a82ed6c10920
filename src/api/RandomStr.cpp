#include "api/RandomStr.h"

#include <QRandomGenerator>

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";
constexpr int kAlphabetSize = sizeof(kAlphabet) - 1;
static_assert(kAlphabetSize == 62);
}  // namespace

QString RandomStr(int length) {
    const int n = length >= 5 ? length : 8;
    // The system generator is seeded by the operating system once and is
    // thread-safe, so two calls made in the same clock tick still differ.
    QRandomGenerator* rng = QRandomGenerator::system();
    QString text(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) text[i] = QLatin1Char(kAlphabet[rng->bounded(kAlphabetSize)]);
    return text;
}
