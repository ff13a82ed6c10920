#include "api/CurlLibrary.h"

#include <mutex>

#include <QLibrary>

namespace curlapi {

decltype(&::curl_version_info) version_info = nullptr;
decltype(&::curl_easy_init) easy_init = nullptr;
decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
decltype(&::curl_easy_setopt) easy_setopt = nullptr;
decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
decltype(&::curl_multi_init) multi_init = nullptr;
decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
decltype(&::curl_multi_perform) multi_perform = nullptr;
decltype(&::curl_multi_poll) multi_poll = nullptr;
decltype(&::curl_multi_info_read) multi_info_read = nullptr;

namespace {

template <typename F>
bool Resolve(QLibrary& library, const char* name, F* to) {
    *to = reinterpret_cast<F>(library.resolve(name));
    return *to != nullptr;
}

bool LoadOnce() {
    // libcurl.so.4: the soname of every libcurl 7 and 8. It stays loaded for the run.
    static QLibrary library(QStringLiteral("curl"), 4);
    if (!library.load()) return false;
    decltype(&::curl_global_init) global_init = nullptr;
    if (!(Resolve(library, "curl_global_init", &global_init) &&
          Resolve(library, "curl_version_info", &version_info) &&
          Resolve(library, "curl_easy_init", &easy_init) &&
          Resolve(library, "curl_easy_cleanup", &easy_cleanup) &&
          Resolve(library, "curl_easy_setopt", &easy_setopt) &&
          Resolve(library, "curl_easy_getinfo", &easy_getinfo) &&
          Resolve(library, "curl_multi_init", &multi_init) &&
          Resolve(library, "curl_multi_cleanup", &multi_cleanup) &&
          Resolve(library, "curl_multi_add_handle", &multi_add_handle) &&
          Resolve(library, "curl_multi_remove_handle", &multi_remove_handle) &&
          Resolve(library, "curl_multi_perform", &multi_perform) &&
          Resolve(library, "curl_multi_poll", &multi_poll) &&
          Resolve(library, "curl_multi_info_read", &multi_info_read)))
        return false;
    const curl_version_info_data* info = version_info(CURLVERSION_NOW);
    if (!info || !info->ssl_version || qstrncmp(info->ssl_version, "OpenSSL/", 8) != 0)
        return false;
    return global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

}  // namespace

bool Load() {
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] { loaded = LoadOnce(); });
    return loaded;
}

}  // namespace curlapi
