#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vm {

struct Statement;

/// A sound effect or a piece of music as a list of notes to synthesise.
struct Sound {
    static constexpr int SampleRate = 32000;

    enum class Wave { Sine, Triangle, Saw, Square, Noise, Pluck, Bell, Flute, Strings, Horn };

    /// Times are in seconds. A pair slides from its first value to its second.
    struct Note {
        Wave wave = Wave::Sine;
        float start = 0, length = 0;
        std::pair<float, float> hertz{440, 440}, lowpass{0, 0};
        float highpass = 0, resonance = 0;
        float gain = 1, pan = 0;
        float attack = 0, release = 0;
        /// How many times it dies away by a factor of e in a second.
        float decay = 0;
        float vibrato = 0, vibratoHertz = 0, tremolo = 0;
    };

    std::string key;
    std::vector<Note> notes;
    /// The loudest sample, from 0 to 1.
    float peak = 0.6f;
    float reverb = 0;
    /// If not 0 the sound has just this length, and what rings on is folded onto its start.
    float loopSeconds = 0;

    /// Interleaved stereo samples. Any thread may call this.
    std::vector<std::int16_t> Synthesise(float pitch = 1) const;
};

using SoundPtr = std::shared_ptr<const Sound>;

/// Reads an expanded `sound` statement.
Sound ReadSound(const Statement& recipe);

} // namespace vm
