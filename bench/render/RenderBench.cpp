// Frame cost of the render sandbox at 1280 x 720 on the offscreen path (Mesa llvmpipe with two
// threads, as on the test machines), and the time from process start to the first frame, measured
// by starting this same program in a mode that draws one frame and says so over a pipe.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"
#include "tests/sandbox/RenderPhysicsSandbox.h"
#include "tests/sandbox/RenderSandbox.h"

// Times frames of two sandbox scenes in-process, and the first frame of a freshly started process
// through a pipe. The static firstFrameChild is constructed before main in each run of the
// program; it returns at once unless two environment variables are set. firstFrame sets them,
// starts the same executable and blocks until one byte comes back. In the child that constructor
// does all the work and exits, so main and the benchmarks do not run there.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The last argument 0 keeps a value already in the environment, so a caller can choose another
// thread count. firstFrame's children inherit the setting through environ.
void useTwoRasterThreads() { ::setenv("LP_NUM_THREADS", "2", 0); }

// Child mode: build the scene, draw and show one frame, tell the parent, leave.
struct FirstFrameChild {
    FirstFrameChild() {
        const char* mode = std::getenv("SPIKE_BENCH_FIRST_FRAME");
        const char* fd = std::getenv("SPIKE_BENCH_FIRST_FRAME_FD");
        if (!mode || !fd) return;
        const int out = std::atoi(fd);
        // Stays 'x' unless a frame is finished, so a failed window or renderer still sends a byte
        // and the parent gets an answer.
        char result = 'x';
        {
            platform::Engine engine;
            sandbox::buildRenderSandbox(engine);
            if (std::strcmp(mode, "window") == 0) {
                // The window path on SDL's offscreen driver: open, draw, present.
                ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
                platform::Window window;
                if (window.open()) {
                    window.pumpEvents(engine);
                    engine.frame(window.frameDelta());
                    window.present();
                    // Waits for the drawing to complete, so 'k' means a finished frame and not
                    // just a submitted one.
                    engine.service<platform::RenderWorld>().presenter()->finish();
                    result = 'k';
                }
            } else {
                std::string error;
                auto r = platform::makeOffscreenRenderer(1280, 720, error);
                if (r) {
                    engine.frame(1.0 / 60);
                    r->render(engine);
                    r->finish();
                    result = 'k';
                }
            }
            // Written inside the engine's scope, so the engine's teardown falls after the byte and
            // outside the parent's time. The window or renderer, local to its branch, is already
            // destroyed here.
            [[maybe_unused]] const auto n = ::write(out, &result, 1);
        }
        // Ends the process without static destructors or exit handlers, and before main could
        // start the benchmarks.
        std::_Exit(result == 'k' ? 0 : 1);
    }
} firstFrameChild;

void BM_SandboxOffscreen1280x720(benchmark::State& state) {
    useTwoRasterThreads();
    platform::Engine engine;
    sandbox::buildRenderSandbox(engine);
    std::string error;
    auto renderer = platform::makeOffscreenRenderer(1280, 720, error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    // 30 frames of 1/60 s move the scene on by half a second.
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60);  // particles out, bodies moving
    // One draw before the loop keeps first-use costs out of the measured frames.
    renderer->render(engine);
    renderer->finish();
    for (auto _ : state) {
        engine.frame(1.0 / 60);
        renderer->render(engine);
        renderer->finish();
    }
}
BENCHMARK(BM_SandboxOffscreen1280x720)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The physics sandbox with Bullet moving it: physics steps, interpolated drawing and particles.
void BM_PhysicsSandboxOffscreen1280x720(benchmark::State& state) {
    useTwoRasterThreads();
    platform::Engine engine;
    sandbox::dressPhysicsSandbox(engine, sandbox::buildPhysicsSandbox(engine));
    std::string error;
    auto renderer = platform::makeOffscreenRenderer(1280, 720, error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60);
    for (auto _ : state) {
        engine.frame(1.0 / 60);
        renderer->render(engine);
        renderer->finish();
    }
}
BENCHMARK(BM_PhysicsSandboxOffscreen1280x720)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SandboxScreenshotPixels(benchmark::State& state) {
    useTwoRasterThreads();
    platform::Engine engine;
    sandbox::buildRenderSandbox(engine);
    std::string error;
    auto renderer = platform::makeOffscreenRenderer(1280, 720, error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The engine is not stepped between captures, so the loop times capture alone.
    for (auto _ : state) benchmark::DoNotOptimize(renderer->capture(engine));
}
BENCHMARK(BM_SandboxScreenshotPixels)->Unit(benchmark::kMillisecond);

void firstFrame(benchmark::State& state, const char* mode) {
    useTwoRasterThreads();
    for (auto _ : state) {
        int fds[2];
        // Descriptors from pipe stay open across exec, so the number passed in the environment is
        // valid in the child.
        if (::pipe(fds) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        ::setenv("SPIKE_BENCH_FIRST_FRAME", mode, 1);
        ::setenv("SPIKE_BENCH_FIRST_FRAME_FD", std::to_string(fds[1]).c_str(), 1);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, nullptr};
        pid_t pid = 0;
        const auto start = Clock::now();
        const int rc = ::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ);
        ::unsetenv("SPIKE_BENCH_FIRST_FRAME");
        ::unsetenv("SPIKE_BENCH_FIRST_FRAME_FD");
        ::close(fds[1]);
        char got = 0;
        // The parent's write end must be closed by now: if the child dies without writing, read
        // then returns 0 instead of blocking forever.
        const bool read = rc == 0 && ::read(fds[0], &got, 1) == 1;
        const auto end = Clock::now();
        ::close(fds[0]);
        int status = 0;
        // Reaps the child after the end time is taken, so its exit is not measured and no zombie
        // remains.
        if (rc == 0) ::waitpid(pid, &status, 0);
        if (!read || got != 'k') {
            state.SkipWithError("the child drew no frame");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void BM_StartToFirstFrameOffscreen(benchmark::State& state) { firstFrame(state, "offscreen"); }
void BM_StartToFirstFrameWindow(benchmark::State& state) { firstFrame(state, "window"); }
// 10 iterations in each of 3 repetitions start 30 child processes.
BENCHMARK(BM_StartToFirstFrameOffscreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartToFirstFrameWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
