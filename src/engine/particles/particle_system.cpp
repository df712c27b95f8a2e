/*
 * Simulates the particles of a node's emitters and hands them out as world-space quads. Each
 * emitter has its own stream, which holds its live particles and the fraction of a particle still
 * owed. Play rewinds the shared time, and each late update then calls Simulate, which moves the
 * old particles, gives off new ones and records where the node is. AppendQuads reads the result
 * without changing it.
 */
#include "engine/particles/particle_system.h"

#include "base/frame_loop.h"
#include "base/random.h"
#include "engine/assets/recipe.h"
#include "engine/scene/node.h"

#include <algorithm>

namespace vm {
namespace {

constexpr std::size_t MostParticles = 2000;

float Draw(Vec2 range) {
    return Lerp(range.x, range.y, static_cast<float>(Random::ForViews().NextDouble()));
}

/// A direction within the angle around y.
Vec3 DrawDirection(float degrees) {
    // Equal steps in height cut equal areas from a sphere, so drawing y evenly spreads the
    // directions evenly. At 180 degrees y runs from -1 to 1, the whole sphere; at 0 it is 1,
    // straight up.
    const float y = Draw({std::cos(glm::radians(degrees)), 1});
    const float angle = Draw({0, 2 * Pi});
    const float radius = std::sqrt(std::max(0.f, 1 - y * y));
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

/// The way outwards and the place, in a shape of extent 1.
std::pair<Vec3, Vec3> DrawPlace(Emitter::Shape shape) {
    using enum Emitter::Shape;
    const float angle = Draw({0, 2 * Pi});
    const Vec3 way = shape == Disc || shape == Ring ? Vec3(std::cos(angle), 0, std::sin(angle)) : DrawDirection(180);
    if (shape == Box)
        return {way, Vec3{Draw({-1, 1}), Draw({-1, 1}), Draw({-1, 1})}};
    // The root evens out a disc: a draw of 0.25 gives radius 0.5, and that inner circle holds a
    // quarter of the area. Shell and ring stay on the rim.
    return {way, shape == Shell || shape == Ring ? way : way * std::sqrt(Draw({0, 1}))};
}

} // namespace

ParticleSystem::ParticleSystem(std::vector<Emitter> emitters) {
    for (Emitter& emitter : emitters)
        _streams.push_back({std::move(emitter)});
}

void ParticleSystem::OnEnabled() {
    if (playsWhenEnabled)
        Play();
}

void ParticleSystem::OnDisabled() {
    Stop();
    Clear();
}

void ParticleSystem::OnLateUpdate() {
    Simulate(FrameLoop::DeltaTime());
}

void ParticleSystem::Play() {
    _time = 0;
    // Without this, the first particles after a restart would be strung out from where the node
    // was when it last ran.
    _lastPosition.reset();
    for (Stream& stream : _streams) {
        stream.isEmitting = true;
        stream.hasStarted = false;
    }
}

void ParticleSystem::Stop() {
    for (Stream& stream : _streams)
        stream.isEmitting = false;
}

void ParticleSystem::Clear() {
    for (Stream& stream : _streams)
        stream.particles.clear();
}

bool ParticleSystem::IsEmitting() const {
    return std::ranges::any_of(_streams, &Stream::isEmitting);
}

int ParticleSystem::LiveCount() const {
    int count = 0;
    // A stream that has yet to start counts as one, so an effect in its delay isn't taken for
    // finished.
    for (const Stream& stream : _streams)
        count += static_cast<int>(stream.particles.size()) + (stream.isEmitting && !stream.hasStarted);
    return count;
}

float ParticleSystem::WorldScale() const {
    const Vec3 scale = glm::abs(GetNode().WorldScale());
    return (scale.x + scale.y + scale.z) / 3;
}

void ParticleSystem::Simulate(float seconds) {
    _time += seconds;
    for (Stream& stream : _streams) {
        // Moving comes first, so that new particles are shown at their starting place and age 0.
        Move(stream, seconds);
        if (stream.isEmitting && _time >= stream.emitter.delay)
            Emit(stream, seconds);
    }
    _lastPosition = GetNode().Position();
}

void ParticleSystem::Move(Stream& stream, float seconds) const {
    const Emitter& emitter = stream.emitter;
    // The exponential makes drag independent of the frame rate: two steps of half the time slow a
    // particle as much as one whole step.
    const float slowing = std::exp(-emitter.drag * seconds);
    // Local particles are kept in the node's space and turn around the bare offset; the others are
    // already in world space and need the centre there.
    const Vec3 centre = emitter.isLocal ? emitter.offset : GetNode().TransformPoint(emitter.offset);
    const Quat swirl = glm::angleAxis(glm::radians(emitter.orbit) * seconds, Vec3(0, 1, 0));
    for (Particle& particle : stream.particles) {
        particle.age += seconds;
        particle.velocity = swirl * (particle.velocity * slowing - Vec3(0, emitter.gravity * seconds, 0));
        particle.position = centre + swirl * (particle.position - centre) + particle.velocity * seconds;
        particle.degrees += particle.spin * seconds;
    }
    std::erase_if(stream.particles, [](const Particle& particle) { return particle.age >= particle.life; });
}

void ParticleSystem::Emit(Stream& stream, float seconds) const {
    const Emitter& emitter = stream.emitter;
    const float running = _time - emitter.delay;
    // The time by which this frame ran past the emitter's duration; it stays 0 when there is no
    // limit.
    const float overrun = emitter.duration > 0 ? std::max(0.f, running - emitter.duration) : 0;
    // The first call owes the whole burst. With a rate and no burst it owes one, so a slow stream
    // shows something at once.
    if (!std::exchange(stream.hasStarted, true))
        stream.owed = static_cast<float>(std::max(emitter.burst, 1));
    // Only the part of the frame inside the emitting time counts. With rate 100, duration 1, a
    // frame of 0.1 and 1.04 seconds running, the overrun is 0.04, so 0.06 seconds add 6 particles.
    stream.owed += emitter.rate * std::max(0.f, std::min(seconds, running) - overrun);
    const int count = FloorToInt(stream.owed);
    // The fraction is carried over: of 2.7 owed, 2 are given off now and 0.7 waits. Particles that
    // the limit below turns away are not owed again.
    stream.owed -= static_cast<float>(count);
    for (int i = 0; i < count && stream.particles.size() < MostParticles; ++i)
        stream.particles.push_back(Spawn(emitter, static_cast<float>(i) / static_cast<float>(count)));
    // A pure burst ends after its first call; a rate goes on until its duration has passed.
    stream.isEmitting = emitter.rate > 0 && overrun == 0;
}

ParticleSystem::Particle ParticleSystem::Spawn(const Emitter& emitter, float share) const {
    auto [way, place] = DrawPlace(emitter.shape);
    if (emitter.direction != Vec3(0))
        way = glm::normalize(emitter.direction);
    // Draws the spread around the y axis, then turns that axis onto the way outwards or the fixed
    // direction.
    way = Quat(Vec3(0, 1, 0), way) * DrawDirection(emitter.spreadDegrees);
    Particle particle{emitter.offset + place * emitter.extent,
                      way * Draw(emitter.speed),
                      0,
                      std::max(Draw(emitter.life), 1e-3f),
                      1 + Draw({-emitter.sizeSpread, emitter.sizeSpread}),
                      Draw(emitter.angle),
                      Draw(emitter.spin)};
    if (!emitter.isLocal) {
        const Node& node = GetNode();
        // A steady stream spreads a frame's particles along the path the node has just covered.
        // With four of them the shares are 0, 0.25, 0.5 and 0.75 of the way back; a burst stays in
        // one place.
        const Vec3 back = emitter.rate > 0 ? _lastPosition.value_or(node.Position()) - node.Position() : Vec3(0);
        particle.position = node.TransformPoint(particle.position) + back * share;
        // The 0 leaves out the node's translation, while its rotation and scale still apply.
        particle.velocity = node.WorldMatrix() * Vec4(particle.velocity, 0);
    }
    return particle;
}

void ParticleSystem::AppendQuads(std::vector<Quad>& quads) const {
    const float scale = WorldScale();
    for (const Stream& stream : _streams) {
        const Emitter& emitter = stream.emitter;
        const Mat4 toWorld = emitter.isLocal ? GetNode().WorldMatrix() : Mat4(1);
        const std::vector<Color>& colors = emitter.isTinted && !gradient.empty() ? gradient : emitter.colors;
        for (const Particle& particle : stream.particles) {
            const float t = particle.age / particle.life;
            Color color = SampleStops(colors, t) * (emitter.isTinted ? tint : Color());
            // Alpha follows the lowest of full, fade-in and fade-out. With a fade-in share of 0.1,
            // a particle at t 0.05 has about half its alpha. The small floors prevent a division
            // by zero when a fade is 0.
            color.a *= std::min(
                {1.f, (t + 1e-3f) / std::max(emitter.fade.x, 1e-3f), (1 - t) / std::max(emitter.fade.y, 1e-3f)});
            // The quad points at the emitter inside this system, so it must not outlive the
            // system.
            quads.push_back({&emitter, toWorld * Vec4(particle.position, 1), toWorld * Vec4(particle.velocity, 0),
                             SampleStops(emitter.sizes, t) * particle.size * scale, glm::radians(particle.degrees),
                             color});
        }
    }
}

std::vector<SpritePtr> ParticleSystem::Sprites() const {
    std::vector<SpritePtr> sprites;
    for (const Stream& stream : _streams)
        if (stream.emitter.sprite && std::ranges::find(sprites, stream.emitter.sprite) == sprites.end())
            sprites.push_back(stream.emitter.sprite);
    return sprites;
}

} // namespace vm
