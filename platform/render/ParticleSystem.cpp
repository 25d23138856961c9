/*
 * Throws bursts of particles from the transform's position and moves them under gravity, with an
 * optional bounce off one plane. emit() appends a burst to the shared particle list, and
 * simulate() ages, moves and expires that list. play() emits its first burst at once, so playing_
 * only tells simulate() whether a looping system still owes further bursts.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderWorld.h"

namespace platform {

void ParticleSystem::awake() {
    if (playOnAwake) play();
}

void ParticleSystem::onEnable() { RenderWorld::get().add(this); }
void ParticleSystem::onDisable() { RenderWorld::get().remove(this); }

void ParticleSystem::update() { simulate(Time::deltaTime()); }

void ParticleSystem::play() {
    playing_ = true;
    sinceBurst_ = 0;
    emit();
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::emit() {
    const Vec3 origin = transform().position();
    const Quat rot = transform().rotation();
    const float spread = std::clamp(spreadAngle, 0.0f, 180.0f) * kDeg2Rad;
    const int count = std::max(burstCount, 0);
    particles_.reserve(particles_.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap within `spread` of local up.
        const float cosMax = std::cos(spread);
        // Area on a sphere grows evenly with the cosine, so an even pick between cosMax and 1
        // avoids crowding around up. A spread of 180 gives cosMax -1, the whole sphere; 90 gives
        // 0, the upper half.
        const float cosT = 1 - random_.value() * (1 - cosMax);
        const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
        const float phi = random_.value() * 2 * kPi;
        const Vec3 local{sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
        const float s = speed * (1 - std::clamp(speedVariation, 0.0f, 1.0f) * random_.value());
        Particle p;
        p.position = origin;
        p.velocity = (rot * local) * s;
        p.lifetime = std::max(lifetime, 1e-3f);
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    const Vec3 n = planeNormal.normalized();
    const bool collide = collideWithPlane && n.sqrMagnitude() > 0;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        const Vec3 before = p.position;
        p.position += p.velocity * dt;
        if (!collide) continue;
        const float was = dot(before - planePoint, n);
        const float is = dot(p.position - planePoint, n);
        // Only a crossing from front to back bounces; a particle that starts behind the plane
        // flies on.
        if (was >= 0 && is < 0) {
            // Back onto the plane, with the speed into it turned around and damped.
            p.position -= n * is;
            // Negative here, since the step went through the plane. With -5 and a bounce of 0.4,
            // the particle leaves at 2 along n.
            const float into = dot(p.velocity, n);
            const Vec3 along = p.velocity - n * into;
            p.velocity = along * (1 - std::clamp(friction, 0.0f, 1.0f)) - n * (into * std::clamp(bounce, 0.0f, 1.0f));
        }
    }
    // Runs before a looped burst is added, so new particles enter the next step at age 0.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (playing_) {
        if (loop) {
            sinceBurst_ += dt;
            if (sinceBurst_ >= lifetime) {
                sinceBurst_ = 0;
                emit();
            }
        } else {
            playing_ = false;  // a single burst is out; the system plays on while particles live
        }
    }
}

}  // namespace platform
