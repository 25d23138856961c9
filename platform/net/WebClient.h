// The engine's web client: one libcurl multi handle that carries every request in flight (in the
// browser build, the browser's fetch carries them: WebClientFetch.cpp). It is
// an engine service (made on first use), advanced once per frame from its Update hook on the main
// thread: each frame it lets libcurl do what the sockets allow without waiting, then hands out
// the requests that ended, in the order they ended. Nothing here waits on the network except
// waitForActivity, which only the console's `until net_idle` calls between frames.
//
// Console: `until net_idle SECONDS` (frames run until nothing is in flight, for at most SECONDS of
// real time), `dump net` (see dumpJson), `net get URL|PATH`, `net post URL|PATH [NAME=VALUE ...]`
// (a PATH starting with "/" goes to the backend address).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/net/WebRequest.h"

namespace platform::net {

class WebClient {
public:
    /// Time and size limits applied to every request started after they are set.
    struct Limits {
        double connectSeconds = 5;           ///< to open the connection, TLS included
        double totalSeconds = 15;            ///< for the whole request, the reply's last byte included
        std::size_t maxBodyBytes = 1 << 20;  ///< a longer reply body ends the request as a failure
    };
    /// Finished requests `dump net` keeps (the newest).
    static constexpr std::size_t kFinishedKept = 16;

    explicit WebClient(Engine& engine);
    /// Cuts short what is still in flight: those handles read as done with status 0 and
    /// "cancelled: the engine stopped"; their callbacks are not called.
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    /// The current engine's client (made on first use), or nullptr without an engine.
    static WebClient* get();
    /// The current engine's client if one was made; never makes one.
    static WebClient* find();

    /// Starts a request (`body` is the encoded form of a POST). A refused address or a request
    /// libcurl cannot take ends in the next frame as a failure. `showBody` keeps the reply text in
    /// `dump net` (the console's own requests; the game's replies may carry its tokens).
    WebRequest send(Method method, std::string url, std::string body, DoneCallback onDone, bool showBody = false);

    /// One step: lets libcurl move every request on without waiting, then completes those that
    /// ended. The Update hook calls it once per frame.
    void poll();
    /// Requests started and not yet handed out as done.
    std::size_t inFlight() const { return transfers_.size() + ended_.size(); }
    /// Waits up to `maxSeconds` of real time for a socket to have something, returning sooner when
    /// one does (or at once with nothing in flight). For the console's waits between frames only.
    void waitForActivity(double maxSeconds);

    void setLimits(const Limits& limits) { limits_ = limits; }
    const Limits& limits() const { return limits_; }

    /// What `dump net` shows of one finished request.
    struct Finished {
        std::uint64_t id = 0;
        Method method = Method::Get;
        std::string url;
        long status = 0;
        std::string error;
        std::size_t bytes = 0;  ///< length of the reply text
        double seconds = 0;     ///< real time from start to end
        bool showBody = false;
        std::string text;  ///< the reply text, kept only with showBody
    };
    const std::deque<Finished>& finished() const { return finished_; }
    /// Requests started in this engine, refused ones included.
    std::uint64_t started() const { return seq_; }

    /// `dump net`: {"inFlight":[{"id","method","url","seconds"}],
    /// "finished":[{"id","method","url","status","error","bytes","seconds"(,"text")}] oldest first,
    /// "last": the newest finished (or null), "console": the newest finished that the console's
    /// `net` command made, with its reply text (or null), "started": N}.
    std::string dumpJson() const;

    struct Transfer;  // one request in flight (WebTransfer.h)

private:
    using SteadyTime = std::chrono::steady_clock::time_point;
    struct Ended {
        std::shared_ptr<detail::RequestState> state;
        DoneCallback onDone;
        SteadyTime startedAt;
        bool showBody;
    };
    /// Why the back end can send nothing at all (libcurl could not be loaded), else empty.
    static std::string backEndMissing();
    /// The back end's part of send: hands the request to libcurl or the browser; the reason when
    /// it could not.
    std::string startTransfer(Transfer& t, Method method, const std::string& body);
    void finishTransfer(Transfer& t, int curlCode);
    /// Hands out the requests that ended: `dump net` first, then their callbacks.
    void handOutEnded();
    void endLater(std::shared_ptr<detail::RequestState> state, WebResult result, DoneCallback onDone,
                  SteadyTime startedAt, bool showBody);

    Engine& engine_;
    Engine::HookId hook_ = 0;
    void* multi_ = nullptr;  // CURLM*
    Limits limits_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<Ended> ended_;  // done, handed out at the end of the next poll
    std::deque<Finished> finished_;
    std::optional<Finished> lastShown_;
    std::uint64_t seq_ = 0;
    std::string noProxy_;
};

/// Adds `until net_idle`, `dump net` and the `net` command to the console (once; harmless to call
/// again).
void registerNetAutomation();

}  // namespace platform::net
