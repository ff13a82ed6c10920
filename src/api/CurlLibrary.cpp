#include "api/CurlLibrary.h"

#include "api/LateLibrary.h"
#include "api/OpenSslLibrary.h"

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

// 7.88: CURLOPT_PROTOCOLS_STR, CURL_VERSION_THREADSAFE, curl_multi_poll.
constexpr unsigned int kOldestLibcurl = 0x075800;
static_assert(LIBCURL_VERSION_NUM >= kOldestLibcurl, "built against a libcurl older than 7.88");

bool LoadOnce() {
    // libcurl.so.4: the soname of every libcurl 7 and 8. It stays loaded for the run.
    static QLibrary library(QStringLiteral("curl"), 4);
    if (!library.load()) return false;
    decltype(&::curl_global_init) global_init = nullptr;
    if (!(ResolveInto(library, "curl_global_init", &global_init) &&
          ResolveInto(library, "curl_version_info", &version_info) &&
          ResolveInto(library, "curl_easy_init", &easy_init) &&
          ResolveInto(library, "curl_easy_cleanup", &easy_cleanup) &&
          ResolveInto(library, "curl_easy_setopt", &easy_setopt) &&
          ResolveInto(library, "curl_easy_getinfo", &easy_getinfo) &&
          ResolveInto(library, "curl_multi_init", &multi_init) &&
          ResolveInto(library, "curl_multi_cleanup", &multi_cleanup) &&
          ResolveInto(library, "curl_multi_add_handle", &multi_add_handle) &&
          ResolveInto(library, "curl_multi_remove_handle", &multi_remove_handle) &&
          ResolveInto(library, "curl_multi_perform", &multi_perform) &&
          ResolveInto(library, "curl_multi_poll", &multi_poll) &&
          ResolveInto(library, "curl_multi_info_read", &multi_info_read)))
        return false;
    // Before any other call into it: no other thread gets past Load() until this returns.
    if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return false;
    const curl_version_info_data* info = version_info(CURLVERSION_NOW);
    if (!info) return false;
    // The options and answers this program relies on are those of the libcurl
    // it was built against: an older one would refuse some of them, or take
    // them without acting on them. Requests run on several threads at once.
    if (info->version_num < kOldestLibcurl || info->version_num < LIBCURL_VERSION_NUM ||
        !(info->features & CURL_VERSION_THREADSAFE))
        return false;
    // Its OpenSSL must be the one the program talks to (OpenSslLibrary).
    return info->ssl_version && qstrncmp(info->ssl_version, "OpenSSL/3.", 10) == 0 &&
           sslapi::Load();
}

}  // namespace

bool Load() {
    // Made once, by whichever thread comes first; the others wait for it.
    static const bool loaded = LoadOnce();
    return loaded;
}

}  // namespace curlapi
