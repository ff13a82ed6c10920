// The command line: any arguments are parsed and applied without harm, and an
// endpoint that is accepted is one the program can append its query to.

#include <QUrl>

#include "FuzzCommon.h"
#include "api/ApiUrls.h"
#include "app/AppOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    QStringList arguments{QStringLiteral("quorvane")};
    for (const QByteArray& part : fuzz::Bytes(data, size).split('\0'))
        arguments << QString::fromUtf8(part);
    // These print and end the process, as they should; not what is fuzzed here.
    for (const QString& a : arguments)
        if (a.startsWith(QLatin1String("--h")) || a.startsWith(QLatin1String("--v")) ||
            a == QLatin1String("-h") || a == QLatin1String("-v") || a == QLatin1String("-?") ||
            (a.startsWith(QLatin1Char('-')) && !a.startsWith(QLatin1String("--")) &&
             (a.contains(u'h') || a.contains(u'v') || a.contains(u'?'))))
            return 0;

    AppOptions options;
    int exitCode = 0;
    if (!ParseAppOptions(arguments, &options, &exitCode)) return 0;
    // Only the endpoint is applied: a CA or settings file named by the input
    // would reach into the machine.
    options.apiCaFile.clear();
    options.configFile.clear();
    const QString before = ApiBaseUrl;
    QString error;
    if (ApplyAppOptions(options, &error) && !options.apiBaseUrl.isEmpty()) {
        const QUrl url(ApiBaseUrl + QStringLiteral("x&pwd=y"), QUrl::StrictMode);
        fuzz::Require(url.isValid() && url.scheme() == QLatin1String("https") &&
                      !url.hasFragment());
    }
    ApiBaseUrl = before;
    return 0;
}
