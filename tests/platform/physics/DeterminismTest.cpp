// The same scene fed the same inputs ends in bit-identical states, in this process and another.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "PhysicsTestScene.h"
#include "tests/sandbox/PhysicsSandbox.h"

using namespace physics_test;

namespace {

constexpr const char* kChildEnv = "SPIKE_PHYSICS_HASH_CHILD";

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void add(Vec3 v) { bytes(&v, sizeof v); }
    void add(Quat q) { bytes(&q, sizeof q); }
    void add(int v) { bytes(&v, sizeof v); }
};

/// Five seconds of the sandbox: the ball bounces over the net and through the zone, the capsule
/// jumps, and every 0.8 s a push goes off near the ball.
std::uint64_t sandboxHash() {
    Engine e;
    auto s = sandbox::buildPhysicsSandbox(e);
    auto* counter = s.trigger->getComponent<sandbox::TriggerCounter>();
    auto* jumper = s.capsule->getComponent<sandbox::PhysicsJumper>();
    Fnv f;
    for (int i = 0; i < 250; ++i) {
        if (i % 40 == 20)
            s.ballBody()->addExplosionForce(4000, s.ball->transform().position() + Vec3{0.2f, -0.5f, 0.1f}, 3);
        if (i == 120) s.ball->getComponent<SphereCollider>()->material().bounciness = 0.95f;
        steps(e, 1);
        for (GameObject* go : {s.ball, s.capsule}) {
            auto* rb = go->getComponent<Rigidbody>();
            f.add(go->transform().position());
            f.add(go->transform().rotation());
            f.add(rb->velocity());
            f.add(rb->angularVelocity());
        }
        f.add(counter->enters);
        f.add(counter->exits);
        f.add(jumper->jumps);
    }
    // The scene must actually have done what it is meant to pin down.
    EXPECT_GE(counter->enters, 1);
    EXPECT_GE(counter->exits, 1);
    EXPECT_GE(jumper->jumps, 2);
    return f.h;
}

std::string hashInChildProcess() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "cannot find this test binary";
    const std::string cmd = std::string(kChildEnv) + "=1 '" + self.string() +
                            "' --gtest_filter=Determinism.ChildPrintsHash 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return "popen failed";
    std::string out;
    std::array<char, 256> buf{};
    while (fgets(buf.data(), buf.size(), pipe)) out += buf.data();
    pclose(pipe);
    const auto at = out.find("HASH=");
    return at == std::string::npos ? "no hash in: " + out : out.substr(at + 5, 16);
}

std::string hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

TEST(Determinism, SandboxRunsBitIdenticalInProcessAndAcross) {
    const std::uint64_t first = sandboxHash();
    // Something else in between, so leftover state would show.
    {
        Engine e;
        ball({0, 1, 0});
        steps(e, 30);
    }
    EXPECT_EQ(sandboxHash(), first);
    EXPECT_EQ(hashInChildProcess(), hex(first));
}

TEST(Determinism, ChildPrintsHash) {
    if (!std::getenv(kChildEnv)) GTEST_SKIP() << "run by SandboxRunsBitIdenticalInProcessAndAcross";
    std::printf("HASH=%s\n", hex(sandboxHash()).c_str());
}

}  // namespace
