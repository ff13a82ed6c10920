#pragma once

// libcurl, loaded when the first request is made rather than when the program
// starts. With it come some thirty libraries (TLS, Kerberos, LDAP, SSH, IDN,
// HTTP/2…) that would otherwise be mapped and linked before the window can be
// painted, for a first request that only goes out once it is. Qt loads OpenSSL
// the same way.
//
// Only libcurl's OpenSSL 3 build will do: each request's TLS context is given
// the program's trust store through OpenSSL (see TlsSettings, OpenSslLibrary).

#include <curl/curl.h>

namespace curlapi {

// Loads libcurl and initialises it, once for the whole run; false when it
// cannot be loaded, is older than the one the program was built against (7.88
// at least), is not safe to use from several threads, or is not the OpenSSL 3
// build. Safe from any thread.
bool Load();

// Valid once Load() has returned true.
extern decltype(&::curl_version_info) version_info;
extern decltype(&::curl_easy_init) easy_init;
extern decltype(&::curl_easy_cleanup) easy_cleanup;
extern decltype(&::curl_easy_setopt) easy_setopt;
extern decltype(&::curl_easy_getinfo) easy_getinfo;
extern decltype(&::curl_multi_init) multi_init;
extern decltype(&::curl_multi_cleanup) multi_cleanup;
extern decltype(&::curl_multi_add_handle) multi_add_handle;
extern decltype(&::curl_multi_remove_handle) multi_remove_handle;
extern decltype(&::curl_multi_perform) multi_perform;
extern decltype(&::curl_multi_poll) multi_poll;
extern decltype(&::curl_multi_info_read) multi_info_read;

}  // namespace curlapi
