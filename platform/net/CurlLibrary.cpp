/*
 * Opens libcurl at run time and hands out its functions as a table of pointers. The first curl()
 * or curlError() call goes through loaded(), which runs loadCurl and then libcurl's global set-up
 * once and keeps the outcome, good or bad, for the rest of the process. A failed load is therefore
 * not tried again.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/core/Log.h"

namespace platform::net::detail {

namespace {

// Looks up one symbol and stores it with the pointer type of `fn`. Only the first missing name
// goes into `why`, so `why` must be empty before a run of lookups.
template <typename Fn>
bool find(void* lib, const char* name, Fn& fn, std::string& why) {
    fn = reinterpret_cast<Fn>(::dlsym(lib, name));
    if (!fn && why.empty()) why = std::string("it has no ") + name;
    return fn != nullptr;
}

struct Loaded {
    CurlApi api;
    std::string error;
    bool ok = false;
};

Loaded& loaded() {
    static Loaded l;
    static std::once_flag once;
    // Threads that arrive together wait here for the one load, so none sees a half-filled table.
    std::call_once(once, [] {
        l.ok = loadCurl(kCurlLibrary, l.api, l.error);
        if (l.ok && l.api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            // The table is already filled, so this flag alone makes curl() answer nullptr.
            l.ok = false;
            l.error = "libcurl could not set itself up";
        }
        if (!l.ok) Log::error("Web requests: " + l.error + "; every request will fail");
    });
    return l;
}

}  // namespace

bool loadCurl(const char* soname, CurlApi& api, std::string& why) {
    why.clear();
    void* lib = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = ::dlerror();
        why = std::string(soname) + " could not be loaded (" + (e ? e : "no reason given") + ")";
        return false;
    }
    // Filled aside and copied out at the end, so a failed load leaves the caller's `api` as it
    // was.
    CurlApi a;
    bool ok = find(lib, "curl_global_init", a.global_init, why);
    // find stands left of && so that it runs even after a miss; `ok` stays false once one lookup
    // has failed.
    ok = find(lib, "curl_easy_init", a.easy_init, why) && ok;
    ok = find(lib, "curl_easy_cleanup", a.easy_cleanup, why) && ok;
    ok = find(lib, "curl_easy_setopt", a.easy_setopt, why) && ok;
    ok = find(lib, "curl_easy_getinfo", a.easy_getinfo, why) && ok;
    ok = find(lib, "curl_easy_strerror", a.easy_strerror, why) && ok;
    ok = find(lib, "curl_slist_append", a.slist_append, why) && ok;
    ok = find(lib, "curl_slist_free_all", a.slist_free_all, why) && ok;
    ok = find(lib, "curl_multi_init", a.multi_init, why) && ok;
    ok = find(lib, "curl_multi_cleanup", a.multi_cleanup, why) && ok;
    ok = find(lib, "curl_multi_add_handle", a.multi_add_handle, why) && ok;
    ok = find(lib, "curl_multi_remove_handle", a.multi_remove_handle, why) && ok;
    ok = find(lib, "curl_multi_perform", a.multi_perform, why) && ok;
    ok = find(lib, "curl_multi_info_read", a.multi_info_read, why) && ok;
    ok = find(lib, "curl_multi_poll", a.multi_poll, why) && ok;
    ok = find(lib, "curl_url", a.url, why) && ok;
    ok = find(lib, "curl_url_set", a.url_set, why) && ok;
    ok = find(lib, "curl_url_get", a.url_get, why) && ok;
    ok = find(lib, "curl_url_cleanup", a.url_cleanup, why) && ok;
    ok = find(lib, "curl_free", a.free, why) && ok;
    if (!ok) {
        why = std::string(soname) + " cannot be used: " + why;
        ::dlclose(lib);
        return false;
    }
    // Kept loaded for the rest of the process: its handles may live until the engine stops.
    api = a;
    return true;
}

const CurlApi* curl() {
    Loaded& l = loaded();
    return l.ok ? &l.api : nullptr;
}

const std::string& curlError() { return loaded().error; }

}  // namespace platform::net::detail
