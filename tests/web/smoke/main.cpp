// The browser build, checked under node: a ball dropped on a floor through the engine's frame loop
// and Bullet, a tween on the same clock, the settings store written to a file in the in-memory file
// system, closed and read back, and a bad JSON text refused. Prints what it saw; exits 1 at
// anything off.
#include <SDL_version.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/json/Json.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"
#include "platform/tween/TransformTweens.h"

using namespace platform;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "web-smoke: FAILED: %s\n", what.c_str());
        ++failures;
    }
}

bool near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

void libraries() {
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    std::printf("libraries: SDL %d.%d.%d, SQLite %s (thread-safe: %d)\n", sdl.major, sdl.minor, sdl.patch,
                sqlite3_libversion(), sqlite3_threadsafe());
    // Debian's SDL, not emscripten's download port (a different version) or its SDL 1 shim.
    check(sdl.major == 2 && sdl.minor == 26, "SDL is not the 2.26 built from Debian's source");
    check(sqlite3_threadsafe() == 0, "SQLite was built with threads");
}

void physics() {
    Engine engine;
    GameObject* floor = GameObject::create("floor");
    floor->addComponent<BoxCollider>()->setSize({10, 1, 10});  // top at y = 0.5
    GameObject* ball = GameObject::create("ball");
    ball->transform().setPosition({0, 3, 0});
    ball->addComponent<SphereCollider>()->setRadius(0.25f);
    auto* body = ball->addComponent<Rigidbody>();
    GameObject* marker = GameObject::create("marker");
    tween::moveX(marker->transform(), 4, 1.0f);

    engine.frame(Clock::kFixedDelta);
    const Vec3 v1 = body->velocity(), p1 = body->position();
    std::printf("physics: after one step the ball is at y=%.5f falling at %.5f m/s\n", p1.y, v1.y);
    const double g = 9.81, dt = Clock::kFixedDelta;
    check(near(v1.y, -g * dt, 1e-4), "one step of gravity");
    check(near(p1.y, 3 - g * dt * dt, 1e-4), "one step of motion");

    for (int i = 0; i < 149; ++i) engine.frame(Clock::kFixedDelta);  // 3 s in all
    const Vec3 p = body->position(), v = body->velocity();
    std::printf("physics: after %llu steps it rests at y=%.3f (speed %.4f m/s)\n",
                static_cast<unsigned long long>(engine.service<PhysicsWorld>().stepCount()), p.y,
                std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
    check(near(p.y, 0.75, 0.02), "the ball rests on the floor");
    check(std::fabs(v.y) < 0.05f, "the ball has stopped");
    const float x = marker->transform().position().x;
    std::printf("tween: the marker moved to x=%.3f in 1 s of game time\n", x);
    check(near(x, 4, 1e-4), "the tween reached its end");
}

void store() {
    const std::filesystem::path dir = "/smoke-data";
    std::filesystem::create_directories(dir);
    const auto file = dir / Store::kFileName;
    {
        Store s(file);
        check(s.persistent(), "the store opened its file");
        check(s.setString("name", "Spike") && s.setInt("coins", 1250) && s.setFloat("volume", 0.8f),
              "writes to the store");
    }
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(file, ec);
    check(!ec && bytes > 0, "settings.db exists after the store closed");

    Store s(file);
    check(s.getString("name") == "Spike", "string read back");
    check(s.getInt("coins") == 1250, "int read back");
    check(s.getFloat("volume") == 0.8f, "float read back");
    const std::string dump = storeDumpJson(s);
    std::printf("store: %s (%llu bytes) read back %s\n", file.c_str(), static_cast<unsigned long long>(bytes),
                dump.c_str());
    const JsonParseResult parsed = parseJson(dump);
    check(parsed.ok && parsed.value.size() == 3, "the dump is JSON with the three keys");
    // The reader catches the parser's exception: a build without exception support aborts here.
    const JsonParseResult bad = parseJson("{\"coins\": 12");
    std::printf("json: a cut-off text is refused: %s\n", bad.error.c_str());
    check(!bad.ok && !bad.error.empty(), "a cut-off text is refused with a reason");
}

}  // namespace

int main() {
    libraries();
    physics();
    store();
    if (failures) {
        std::printf("web-smoke: %d check(s) failed\n", failures);
        return 1;
    }
    std::printf("web-smoke: ok\n");
    return 0;
}
