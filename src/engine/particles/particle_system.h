#pragma once

#include "engine/particles/emitter.h"
#include "engine/scene/component.h"

namespace vm {

/// Runs the emitters of one node in scaled time. It needs no graphics.
class ParticleSystem : public Component {
public:
    /// A particle as it looks now, in world space.
    struct Quad {
        const Emitter* emitter;
        Vec3 position;
        Vec3 velocity;
        float size;
        float radians;
        Color color;
    };

    explicit ParticleSystem(std::vector<Emitter> emitters);

    bool playsWhenEnabled = true;
    /// Multiplies the colours of the emitters that take a tint.
    Color tint;
    /// If not empty, takes the place of their colours over a particle's life.
    std::vector<Color> gradient;

    /// Starts the emitters from their beginning; live particles stay.
    void Play();
    /// Gives off no more; live particles play out.
    void Stop();
    void Clear();
    /// Something is still to be given off.
    bool IsEmitting() const;
    /// Counts a burst that still waits for its delay too, so that 0 means that the effect is over.
    int LiveCount() const;
    /// Runs by itself once a frame.
    void Simulate(float seconds);

    void AppendQuads(std::vector<Quad>& quads) const;
    /// The pictures that its particles take.
    std::vector<SpritePtr> Sprites() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age, life, size, degrees, spin;
    };
    struct Stream {
        Emitter emitter;
        std::vector<Particle> particles;
        bool isEmitting = false;
        bool hasStarted = false;
        float owed = 0;
    };

    void OnLateUpdate() override;
    void Move(Stream& stream, float seconds) const;
    void Emit(Stream& stream, float seconds) const;
    Particle Spawn(const Emitter& emitter, float share) const;
    float WorldScale() const;

    std::vector<Stream> _streams;
    float _time = 0;
    /// Where the node was last frame, so that a fast trail has no gaps.
    std::optional<Vec3> _lastPosition;
};

} // namespace vm
