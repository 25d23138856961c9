// The backend client against a raw test server: every way a reply can come back, read into the
// reply records as the account and the push component see them.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "OnlineFixture.h"
#include "game/services/CourierClient.h"

using CourierClient::ApiResponse;
using CourierClient::HttpApi;
using CourierClient::ReplyFields;
using testsupport::RawHttpServer;

namespace {

class CourierClientTest : public OnlineFixture {};

/// A port on 127.0.0.1 that nothing listens on.
int closedPort() {
    // The address is zeroed, so the bind asks for port 0 and the system picks a free one, which
    // getsockname then reads back. There is no listen call, and the close gives the port up, so a
    // connection to it is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // The port is held in network byte order. Port 8080 is the bytes 1F 90, which a little-endian
    // machine would read as 36895 without the conversion.
    return ntohs(a.sin_port);
}

// Flattens a record to one comparable text, such as "no such user|true|404|", where the empty end
// is a missing version. An absent record gives "none", which differs from a present record with
// empty fields.
std::string describe(const std::optional<ReplyFields>& r) {
    if (!r) return "none";
    return r->Message + "|" + (r->Error ? "true" : "false") + "|" + std::to_string(r->StatusCode) + "|" + r->version;
}
// The two records of a reply may have different types, so both are cut down to their shared base
// for describe(). It compiles only for types derived from ReplyFields; an empty optional stays
// empty.
template <class R>
std::optional<ReplyFields> fields(const std::optional<R>& r) {
    if (!r) return std::nullopt;
    return static_cast<const ReplyFields&>(*r);
}

}  // namespace

TEST_F(CourierClientTest, EveryKindOfReplyEndsAsWritten) {
    const std::string json404 = R"({"message":"no such user","error":true,"statusCode":404})";
    const std::string html = "<html><body><h1>500 Internal Server Error</h1></body></html>";
    // With no JSON to read, the client builds the message from the status line. The StatusCode in
    // the record is then 400, although the HTTP status was 500.
    const std::string fallback500 = "Request was failed due to HTTP/1.1 500 Internal Server Error|true|400|";
    struct Case {
        const char* name;
        bool post;
        std::optional<std::string> reply;  // nullopt: no server listens
        bool failed;                       // the operation ended without a reply
        bool success;
        std::optional<std::string> text;  // the body as read, when the case pins it
        std::string api, error;           // describe() of each record
    };
    // GET and POST differ on errors. A 404 with JSON fills both records for a POST but only Error
    // for a GET; a 500 page gives a GET the built message, while a POST ends as a failure. No
    // network still counts as a reply, unsuccessful and without records. A bad UTF-8 byte becomes
    // the replacement character, and a missing statusCode reads as 0.
    const Case cases[] = {
        {"204 empty", true, "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n", false, true, "", "none", "none"},
        {"404 json post", true, json(404, "Not Found", json404), false, false, json404, "no such user|true|404|",
         "no such user|true|404|"},
        {"404 json get", false, json(404, "Not Found", json404), false, false, json404, "none",
         "no such user|true|404|"},
        {"no network", true, std::nullopt, false, false, "", "none", "none"},
        {"500 html get", false, RawHttpServer::reply(500, "Internal Server Error", "text/html", html), false, false,
         html, "none", fallback500},
        {"500 html post", true, RawHttpServer::reply(500, "Internal Server Error", "text/html", html), true, false,
         std::nullopt, "", ""},
        {"keys in any case", true,
         json(200, "OK",
              R"({"MESSAGE":"ok","Error":false,"STATUSCODE":200,"Version":"1.2",)"
              R"("data":{"user":{}}})"),
         false, true, std::nullopt, "ok|false|200|1.2", "none"},
        {"invalid utf-8", true, json(200, "OK", "{\"message\":\"caf\xE9\"}"), false, true, std::nullopt,
         "caf\xEF\xBF\xBD|false|0|", "none"},
        {"json but not an object", true, json(200, "OK", "[1,2]"), true, true, std::nullopt, "", ""},
        {"a field of another type", true, json(200, "OK", R"({"statusCode":"200"})"), true, true, std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/api/x";
        std::optional<RawHttpServer> server;
        if (c.reply) {
            // The reply is captured by reference, which holds because the case array outlives the
            // server made in this iteration.
            server.emplace([&](const RawHttpServer::Request&) { return c.reply; });
            url = server->url("/api/x");
        }
        std::optional<ApiResponse> reply;
        std::optional<std::string> failure;
        auto onReply = [&](const ApiResponse& r) { reply = r; };
        auto onFailure = [&](const std::string& why) { failure = why; };
        if (c.post) HttpApi::Post(url, platform::net::Form().add("game_id", 23003), true, onReply, onFailure);
        else HttpApi::Get(url, true, onReply, onFailure);
        // Both callbacks write to locals of this iteration, so the request has to end before they
        // go out of scope.
        settle();
        EXPECT_EQ(failure.has_value(), c.failed);
        EXPECT_EQ(reply.has_value(), !c.failed) << "one end or the other";
        // A failed operation has no reply to look into, so the empty record texts in those rows
        // are not compared.
        if (!reply) continue;
        EXPECT_EQ(reply->IsSuccess, c.success);
        // Rows without a text leave the body unchecked and pin only the records.
        if (c.text) {
            EXPECT_EQ(reply->Text, *c.text);
        }
        EXPECT_EQ(describe(fields(reply->Api)), c.api);
        EXPECT_EQ(describe(fields(reply->Error)), c.error);
    }
}
