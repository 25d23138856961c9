// The console's view of the web client: waiting for the network, the request list, and requests
// of the tester's own.
#include "platform/core/Automation.h"
#include "platform/core/Log.h"
#include "platform/net/WebClient.h"

namespace platform::net {

namespace {

/// "/api/..." goes to the backend address; anything else is taken as a whole address.
bool resolveAddress(const std::string& word, std::string& url, std::string& error) {
    // Tests for an empty word before front() is read. An empty word passes through unchanged and
    // is refused later, when send checks the address.
    if (word.empty() || word.front() != '/') {
        url = word;
        return true;
    }
    std::string base = backendBase();
    if (base.empty()) {
        error = "no backend address is set (--backend URL) for the path " + word;
        return false;
    }
    url = base + word;
    return true;
}

Automation::Result netCommand(const Automation::Args& args) {
    const std::string usage = "net get URL|PATH | net post URL|PATH [NAME=VALUE ...]";
    if (args.size() < 2 || (args[0] != "get" && args[0] != "post")) return Automation::Result::fail("usage: " + usage);
    const bool isPost = args[0] == "post";
    if (!isPost && args.size() != 2) return Automation::Result::fail("net get takes one address");
    std::string url, error;
    if (!resolveAddress(args[1], url, error)) return Automation::Result::fail(error);
    Form form;
    for (std::size_t i = 2; i < args.size(); ++i) {
        // Splits at the first "=", so "q=a=b" is the field q with the value "a=b", and "q=" sends
        // an empty value. "=x" has no name and is rejected.
        auto eq = args[i].find('=');
        if (eq == std::string::npos || eq == 0)
            return Automation::Result::fail("a form field is NAME=VALUE, not '" + args[i] + "'");
        form.add(args[i].substr(0, eq), args[i].substr(eq + 1));
    }
    // The client is made here, after the arguments have been checked, so a mistyped command
    // doesn't create one.
    WebClient* client = WebClient::get();
    if (!client) return Automation::Result::fail("no engine is running");
    // No callback is passed. The reply is read afterwards from `dump net`, where showBody makes
    // this request the "console" entry.
    WebRequest r = client->send(isPost ? Method::Post : Method::Get, url, isPost ? form.encoded() : std::string(), {},
                                /*showBody=*/true);
    return Automation::Result::print(strCat("request ", r.id(), ": ", methodName(r.method()), " ", url));
}

}  // namespace

void registerNetAutomation() {
    // Each WebClient constructor calls this function, so the flag keeps a second client from
    // registering the same names again.
    static bool done = false;
    if (done) return;
    done = true;
    Automation::addRealTimeCondition(
        "net_idle", "until net_idle SECONDS   no web request is in flight (SECONDS of real time)",
        [](const Automation::Args& args, std::string& error) {
            if (!args.empty()) {
                error = "net_idle takes only the timeout";
                return false;
            }
            // Uses find, not get, so asking whether the network is idle doesn't make a client.
            // Having no client counts as idle.
            WebClient* client = WebClient::find();
            // inFlight also counts requests that have ended but are still queued, so the condition
            // doesn't hold until those are handed out.
            return !client || client->inFlight() == 0;
        },
        [](double seconds) {
            if (WebClient* client = WebClient::find()) client->waitForActivity(seconds);
        });
    Automation::addDumpSection("net", [] {
        if (WebClient* client = WebClient::find()) return client->dumpJson();
        // Has the same keys as WebClient::dumpJson, so a reader needs no special case before the
        // first request. Keep the two in step.
        return std::string(R"({"inFlight":[],"finished":[],"last":null,"console":null,"started":0})");
    });
    Automation::addCommand("net",
                           "net get URL|PATH | net post URL|PATH [NAME=VALUE ...]   a request of "
                           "your own (a /PATH goes to the backend)",
                           netCommand);
}

}  // namespace platform::net
