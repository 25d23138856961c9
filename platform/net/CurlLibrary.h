// libcurl, loaded when the first web request needs it rather than at start: a headless match or an
// offline game never maps it, nor the TLS, Kerberos, LDAP and SSH libraries it brings. Private to
// platform/net (the native back end; the browser build fetches through the browser).
#pragma once

#include <curl/curl.h>

#include <string>

namespace platform::net::detail {

/// The few libcurl functions the web client calls.
struct CurlApi {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) url_set = nullptr;
    decltype(&curl_url_get) url_get = nullptr;
    decltype(&curl_url_cleanup) url_cleanup = nullptr;
    decltype(&curl_free) free = nullptr;
};

/// The shared object the game loads: Debian's libcurl with the ABI of the headers it was built with.
inline constexpr const char* kCurlLibrary = "libcurl.so.4";

/// Opens `soname` and finds every function of CurlApi in it; false, with the reason, when the
/// library or one of its functions is missing (the library is then left unloaded).
bool loadCurl(const char* soname, CurlApi& api, std::string& why);

/// The process's libcurl, loaded and set up (curl_global_init) on the first call; nullptr when it
/// cannot be, with the reason in curlError() and one error line in the log.
const CurlApi* curl();
/// Why curl() answered nullptr; empty when it loaded (asking loads it).
const std::string& curlError();

}  // namespace platform::net::detail
