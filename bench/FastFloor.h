#pragma once

// What the benchmarks measure the program against, side by side in one run:
// the fast floor of an answer (a plain libcurl download, offering every coding
// as the program does, plus a simdjson DOM of the body), and the median and
// range of a round's figures.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <curl/curl.h>
#include <simdjson.h>

namespace bench {

struct Stats {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    double median() const {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
    }
    QString text(int decimals = 1) const {
        if (v.empty()) return QStringLiteral("-");
        const auto [low, high] = std::minmax_element(v.begin(), v.end());
        return QStringLiteral("%1 [%2-%3]")
            .arg(median(), 0, 'f', decimals)
            .arg(*low, 0, 'f', decimals)
            .arg(*high, 0, 'f', decimals);
    }
};

inline size_t CollectBody(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// The floor of one answer, on the calling thread: milliseconds, -1 on failure.
inline double FloorOnThisThread(const QByteArray& url, const QByteArray& caFile) {
    QElapsedTimer clock;
    clock.start();
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) return -1;
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(body);
    simdjson::dom::element document;
    if (parser.parse(padded).get(document) != simdjson::SUCCESS || !document.is_object()) return -1;
    return clock.nsecsElapsed() / 1e6;
}

// The floors of these answers at once, each on a thread of its own as the
// program's downloads are, while this thread's events go on: per answer, and
// (in *allMs) until the last one was done.
inline std::vector<double> FloorsMs(const QList<QString>& urls, const QByteArray& caFile,
                                    double* allMs = nullptr) {
    std::vector<double> ms(size_t(urls.size()), -1);
    std::vector<std::unique_ptr<QThread>> threads;
    QElapsedTimer clock;
    clock.start();
    for (qsizetype i = 0; i < urls.size(); ++i) {
        // A fresh seccode, as the program sends each request with one.
        const QByteArray wire =
            (urls[i] + QStringLiteral("&seccode=floor%1").arg(i + 1, 4, 10, QLatin1Char('0')))
                .toUtf8();
        threads.emplace_back(QThread::create(
            [wire, caFile, out = &ms[size_t(i)]] { *out = FloorOnThisThread(wire, caFile); }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        while (!thread->wait(5)) QCoreApplication::processEvents();
    if (allMs) *allMs = clock.nsecsElapsed() / 1e6;
    return ms;
}

inline double FloorMs(const QString& url, const QByteArray& caFile) {
    return FloorsMs({url}, caFile).front();
}

}  // namespace bench
