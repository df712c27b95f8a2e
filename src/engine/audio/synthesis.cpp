/*
 * Renders a sound's notes to 16-bit stereo. Synthesise gives each note a Voice that adds itself to
 * one floating-point mix, then adds the reverb, folds what lies past a loop's end onto its start
 * and scales the result to the wanted peak. Within a Voice, Steer sets pitch, filter and loudness
 * once a block, and Oscillate and Filter make each sample from them. The random source has a fixed
 * seed, so the same sound and pitch give the same samples.
 */
#include "engine/audio/sound.h"

#include "base/math.h"
#include "base/random.h"

#include <algorithm>
#include <array>

namespace vm {
namespace {

constexpr float Rate = Sound::SampleRate;
constexpr float ReverbTailSeconds = 1.6f;
/// Slides, envelopes and filters move on once in so many samples.
constexpr std::size_t Block = 16;

std::size_t Samples(float seconds) {
    return static_cast<std::size_t>(seconds * Rate);
}

float Fraction(float value) {
    return value - static_cast<float>(static_cast<int>(value));
}

/// The sine of a phase in turns, from a table.
float Sine(float turns) {
    constexpr std::size_t Size = 4096;
    static const auto table = [] {
        std::array<float, Size> values;
        for (std::size_t i = 0; i < Size; ++i)
            values[i] = std::sin(2 * Pi * static_cast<float>(i) / Size);
        return values;
    }();
    // The signed integer lets negative phases wrap: -0.25 becomes -1024, which modulo 4096 is
    // 3072, three quarters of a turn.
    return table[static_cast<std::size_t>(static_cast<std::int64_t>(turns * Size)) % Size];
}

/// A sawtooth with its jump rounded off, which would otherwise whistle at high pitches.
float Saw(float phase, float step) {
    // Bends one step on either side of the jump. With step 0.1, phase 0.95 gives 0.9 - 0.25 =
    // 0.65, and phase 0.05 gives -0.9 + 0.25 = -0.65. The step must stay below 0.5 or the two
    // zones would overlap; Steer caps it at 0.45.
    const float t = phase < step ? phase / step - 1 : phase > 1 - step ? (phase - 1) / step + 1 : 0;
    return 2 * phase - 1 + (phase < step ? t * t : -t * t);
}

float Slide(std::pair<float, float> ends, float t) {
    // Moves by equal ratios, as pitch is heard: from 100 to 400, halfway is 200. Equal ends come
    // back untouched, so a low-pass of 0 stays 0; otherwise the floor of 1 avoids dividing by 0.
    return ends.first == ends.second
               ? ends.first
               : std::max(ends.first, 1.f) * std::pow(std::max(ends.second, 1.f) / std::max(ends.first, 1.f), t);
}

/// Plays one note.
class Voice {
public:
    Voice(const Sound::Note& note, float pitch, Random& random) : _note(note), _pitch(pitch), _random(random) {}

    void AddTo(std::vector<Vec2>& mix) {
        const std::size_t first = Samples(_note.start);
        const std::size_t count = std::min(Samples(_note.length + _note.release), mix.size() - first);
        const Vec2 sides = Vec2(std::sqrt(1 - _note.pan), std::sqrt(1 + _note.pan)) * _note.gain;
        float level = 0;
        float levelStep = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // Steers for the end of the block and ramps to that loudness in 16 even steps, since a
            // jump in level would click.
            if (i % Block == 0)
                levelStep = (Steer(static_cast<float>(i + Block) / Rate) - level) / Block;
            level += levelStep;
            mix[first + i] += sides * (Filter(Oscillate()) * level);
        }
    }

private:
    /// Sets pitch and filter for that time and returns the loudness.
    float Steer(float time) {
        const float t = Clamp01(time / _note.length);
        const float wobble = Sine(time * _note.vibratoHertz);
        const float hertz = Slide(_note.hertz, t) * _pitch * std::exp2(_note.vibrato * wobble / 12);
        _step = std::min(hertz / Rate, 0.45f);
        _brightness = std::exp(-time * 7);
        const float swell = Clamp01(time / _note.attack);
        float cutoff = Slide(_note.lowpass, t) * _pitch;
        if (cutoff <= 0 && _note.wave == Sound::Wave::Strings)
            cutoff = 700 + 2.5f * hertz;
        if (cutoff <= 0 && _note.wave == Sound::Wave::Horn)
            cutoff = hertz * (1.2f + 2.8f * swell);
        // 0 switches the low-pass off. The cap keeps the tangent away from a quarter turn, where
        // it grows without bound.
        _tuning = cutoff > 0 ? std::tan(Pi * std::min(cutoff / Rate, 0.45f)) : 0;
        const float ending = Clamp01(1 - (time - _note.length) / _note.release);
        return swell * ending * ending * std::exp(-_note.decay * std::max(0.f, time - _note.attack)) *
               (1 - _note.tremolo * (0.5f + 0.5f * wobble));
    }

    float Oscillate() {
        using enum Sound::Wave;
        const float phase = _phases[0] = Fraction(_phases[0] + _step);
        // A partial whose ratio is not whole needs a phase of its own, because the main one drops
        // back by a turn; 2 * phase and 3 * phase survive that drop.
        const auto partial = [this](std::size_t index, float ratio) {
            return _phases[index] = Fraction(_phases[index] + _step * ratio);
        };
        switch (_note.wave) {
        case Triangle:
            return 1 - 4 * std::abs(Fraction(phase + 0.25f) - 0.5f);
        case Saw:
            return 0.6f * vm::Saw(phase, _step);
        case Square:
            return 0.5f * (vm::Saw(phase, _step) - vm::Saw(Fraction(phase + 0.5f), _step));
        case Noise:
            return _random.Range(-1, 1);
        case Pluck:
            return vm::Sine(phase + (0.06f + 0.26f * _brightness) * vm::Sine(phase)) +
                   0.2f * _brightness * vm::Sine(3 * phase);
        case Bell:
            return 0.75f * vm::Sine(phase) + 0.2f * vm::Sine(partial(1, 2.005f)) +
                   0.35f * _brightness * vm::Sine(partial(2, 4.16f));
        case Flute:
            return 0.8f * vm::Sine(phase) + 0.18f * vm::Sine(2 * phase) + 0.06f * vm::Sine(3 * phase) +
                   0.03f * _brightness * _random.Range(-1, 1);
        case Strings:
            // The two detuned saws drift against the first, at 440 Hz by about 1.8 and 2 Hz.
            return 0.4f *
                   (vm::Saw(phase, _step) + vm::Saw(partial(1, 1.004f), _step) + vm::Saw(partial(2, 0.9955f), _step));
        case Horn:
            return 0.8f * vm::Saw(phase, _step) + 0.3f * vm::Saw(partial(1, 1.002f), _step);
        case Sine:
            break;
        }
        return vm::Sine(phase);
    }

    /// A state-variable low-pass, then a one-pole high-pass.
    float Filter(float sample) {
        if (_tuning > 0) {
            // From 1.5 down to 0.075 at resonance 0.95. At 0 the filter would ring without end.
            const float damping = 1.5f * (1 - _note.resonance);
            const float band = (_band + _tuning * (sample - _low)) / (1 + _tuning * (_tuning + damping));
            sample = _low + _tuning * band;
            _band = 2 * band - _band;
            _low = 2 * sample - _low;
        }
        _rumble += (sample - _rumble) * Clamp(2 * Pi * _note.highpass / Rate, 0.f, 0.8f);
        return sample - _rumble;
    }

    const Sound::Note& _note;
    float _pitch;
    Random& _random;
    std::array<float, 3> _phases{0, 0.3f, 0.7f};
    float _step = 0, _brightness = 1, _tuning = 0, _band = 0, _low = 0, _rumble = 0;
};

/// Four delay lines that feed each other, which sounds like a stone hall.
void AddReverb(std::vector<Vec2>& mix, float amount) {
    std::array<std::vector<float>, 4> lines{std::vector<float>(1123), std::vector<float>(1487),
                                            std::vector<float>(1871), std::vector<float>(2333)};
    Vec4 dulled(0);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        for (int line = 0; line < 4; ++line)
            dulled[line] += 0.55f * (lines[line][i % lines[line].size()] - dulled[line]);
        // This mixing of the lines keeps their energy, so the 0.8 is what makes the hall die away.
        const Vec4 fed =
            (dulled - 0.5f * (dulled.x + dulled.y + dulled.z + dulled.w)) * 0.8f + 0.3f * (mix[i].x + mix[i].y);
        // The tiny offset keeps fading lines from sinking into denormal floats, which are slow on
        // many processors.
        for (int line = 0; line < 4; ++line)
            lines[line][i % lines[line].size()] = fed[line] + 1e-12f;
        mix[i] += Vec2(dulled.x - dulled.z, dulled.y - dulled.w) * amount;
    }
}

} // namespace

std::vector<std::int16_t> Sound::Synthesise(float pitch) const {
    float seconds = loopSeconds;
    for (const Note& note : notes)
        seconds = std::max(seconds, note.start + note.length + note.release);
    // The extra block makes up for times that are rounded down, and keeps the mix from being
    // empty.
    std::vector<Vec2> mix(Samples(seconds + (reverb > 0 ? ReverbTailSeconds : 0)) + Block, Vec2(0));
    Random random(1);
    for (const Note& note : notes)
        Voice(note, pitch, random).AddTo(mix);
    if (reverb > 0)
        AddReverb(mix, reverb);
    if (const std::size_t loop = Samples(loopSeconds); loop > 0) {
        // With a loop of 2 s, or 64,000 samples, sample 64,100 is added to sample 100. The reverb
        // is already in, so its tail goes round too.
        for (std::size_t i = loop; i < mix.size(); ++i)
            mix[i % loop] += mix[i];
        mix.resize(loop);
    }
    float loudest = 1e-6f;
    for (const Vec2 sample : mix)
        loudest = std::max({loudest, std::abs(sample.x), std::abs(sample.y)});
    std::vector<std::int16_t> samples;
    samples.reserve(mix.size() * 2);
    // Gains matter only relative to each other: the loudest sample lands on peak * 32767, which
    // for 0.6 is about 19,660.
    for (const Vec2 sample : mix)
        for (int side = 0; side < 2; ++side)
            samples.push_back(static_cast<std::int16_t>(TruncateToInt(sample[side] / loudest * peak * 32767)));
    return samples;
}

} // namespace vm
