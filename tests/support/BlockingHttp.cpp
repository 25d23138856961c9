/*
 * Sends blocking HTTP requests through one curl handle for each client object. Both post and get
 * set the request's method and then call perform, which sets the common options, runs the transfer
 * and returns either status and body or an error text. Options stay on the handle between
 * requests, so each call has to replace or clear what the last one left.
 */
#include "BlockingHttp.h"

#include <mutex>

#include <curl/curl.h>

namespace testsupport {

namespace {

std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    // Curl may deliver a body in several pieces, without a terminating zero; returning any other
    // count would abort the transfer.
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

}  // namespace

HttpClient::HttpClient() {
    static std::once_flag once;
    // Clients may be created on several threads, but the global set-up should run once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    easy_ = curl_easy_init();
}

HttpClient::~HttpClient() { curl_easy_cleanup(static_cast<CURL*>(easy_)); }

HttpReply HttpClient::perform(const std::string& url) {
    CURL* e = static_cast<CURL*>(easy_);
    HttpReply r;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for timeouts, which is unsuitable in a program with threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Ignores proxy settings from the environment, so requests go straight to the server.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, 20000L);
    // The error buffer and the body are locals of this call, so both pointers are set anew for
    // each request.
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r.body);
    CURLcode code = curl_easy_perform(e);
    if (code != CURLE_OK) {
        // Curl can fail without filling the buffer; the general text for the code is used then.
        r.error = errorText[0] ? errorText : curl_easy_strerror(code);
        r.body.clear();
        return r;
    }
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &r.status);
    return r;
}

HttpReply HttpClient::post(const std::string& url, const std::string& body, const std::string& contentType) {
    CURL* e = static_cast<CURL*>(easy_);
    std::string header = "Content-Type: " + contentType;
    curl_slist* headers = curl_slist_append(nullptr, header.c_str());
    // An empty Expect header stops curl from waiting for a "100 Continue" before it sends a larger
    // body.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    // The size must be set before the copy is made, or curl would measure the body up to its first
    // zero byte.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
    HttpReply r = perform(url);
    // The handle keeps only a pointer to the list, so it is detached before the list is freed.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return r;
}

HttpReply HttpClient::get(const std::string& url) {
    // Switches the handle back from POST if the previous request was one.
    curl_easy_setopt(static_cast<CURL*>(easy_), CURLOPT_HTTPGET, 1L);
    return perform(url);
}

}  // namespace testsupport
