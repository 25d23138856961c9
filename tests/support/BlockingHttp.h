// One blocking HTTP request with libcurl's easy interface, for tests and benchmarks that play the
// client from plain threads. A Client keeps its connection open between requests.
#pragma once

#include <string>

namespace testsupport {

struct HttpReply {
    long status = 0;  ///< 0: no reply (error says why)
    std::string body;
    std::string error;
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// POSTs `body` with the given content type (a form unless told).
    HttpReply post(const std::string& url, const std::string& body,
                   const std::string& contentType = "application/x-www-form-urlencoded");
    HttpReply get(const std::string& url);

private:
    HttpReply perform(const std::string& url);
    void* easy_;
};

}  // namespace testsupport
