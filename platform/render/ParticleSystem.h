// Bursts of small camera-facing quads: sparks of a smash, dust where the ball lands. Simulated in
// game time in every mode (window, offscreen, headless), so a seeded run has the same particles
// whether or not anything is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/gfx/Texture.h"

namespace platform {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    /// 0 at birth, 1 at death.
    float life01() const { return lifetime > 0 ? age / lifetime : 1; }
};

class ParticleSystem : public Component {
public:
    // Emission.
    int burstCount = 20;  ///< particles per burst
    bool loop = false;    ///< burst again every `lifetime` seconds until stopped
    bool playOnAwake = true;
    float lifetime = 1;           ///< seconds each particle lives
    float speed = 4;              ///< initial speed, units per second
    float speedVariation = 0.3f;  ///< 0..1: speeds spread down to speed * (1 - variation)
    /// Directions within this angle (degrees) of the transform's up; 180 throws all around.
    float spreadAngle = 180;

    // Look over life (linear from start to end).
    float startSize = 0.2f, endSize = 0.05f;
    float startAlpha = 1, endAlpha = 0;
    Color color = Color::white();
    std::shared_ptr<Texture> texture;  ///< nullptr draws a soft round dot
    /// Particle systems draw in this order (lower underneath), after the see-through meshes.
    int sortingOrder = 0;

    // Motion.
    Vec3 gravity{0, -9.81f, 0};  ///< units per second squared

    // One collision plane in world space: particles that cross it bounce back.
    bool collideWithPlane = false;
    Vec3 planePoint{0, 0, 0};
    Vec3 planeNormal{0, 1, 0};
    float bounce = 0.4f;    ///< share of the speed into the plane that comes back
    float friction = 0.2f;  ///< share of the speed along the plane lost at each bounce

    /// Seeds this system's own random source (the game's shared source is never drawn from).
    void setSeed(std::uint64_t seed) { random_.setSeed(seed); }

    /// Starts a burst now (clearing nothing: earlier particles fly on).
    void play();
    /// Ends emission; particles already out live their lives.
    void stop();
    /// Removes every particle.
    void clear() { particles_.clear(); }
    /// Emitting, or particles still alive.
    bool isPlaying() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float sizeAt(const Particle& p) const { return lerp(startSize, endSize, p.life01()); }
    float alphaAt(const Particle& p) const { return lerp(startAlpha, endAlpha, p.life01()); }

    /// Advances every particle by `dt` seconds of game time (update() does this each frame).
    void simulate(float dt);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void emit();

    std::vector<Particle> particles_;
    Random random_{0x9a871c1e5ULL};
    bool playing_ = false;
    float sinceBurst_ = 0;
};

}  // namespace platform
