// One request in flight, as the web client's back end carries it: libcurl natively, the
// browser's fetch in the web build. Private to platform/net.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/net/WebClient.h"

#ifdef __EMSCRIPTEN__
struct emscripten_fetch_t;
#else
#include <curl/curl.h>
#endif

namespace platform::net {

namespace detail {
double secondsSince(std::chrono::steady_clock::time_point t);
}  // namespace detail

struct WebClient::Transfer {
    std::shared_ptr<detail::RequestState> state;
    DoneCallback onDone;
    std::string body;  // reply bytes so far
    std::size_t maxBody = 0;
    bool tooLarge = false;
    bool showBody = false;
    std::chrono::steady_clock::time_point startedAt;
#ifdef __EMSCRIPTEN__
    emscripten_fetch_t* fetch = nullptr;
    std::string postBody;  // the browser reads it when the request goes out
    bool ended = false;    // the browser answered (or gave up); poll hands it out
    WebResult result;
#else
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string statusLine;  // the last "HTTP/..." line seen
    char errorText[CURL_ERROR_SIZE] = {};
#endif
    ~Transfer();
};

}  // namespace platform::net
