/*
 * Turns a parsed `sound` statement into the notes that Sound::Synthesise later plays. ReadSound
 * sets the values for the whole sound, then SoundReader walks the child lines: a group recurses
 * and hands down start, gain and transposition, while another line names an instrument and plays
 * its arguments one after the other. Beats become seconds on the way, so notes hold absolute
 * times. InstrumentOf relies on Reject not returning.
 */
#include "engine/audio/sound.h"

#include "base/text.h"
#include "engine/assets/recipe.h"

#include <algorithm>
#include <span>

namespace vm {
namespace {

constexpr float LongestSeconds = 240;

/// An instrument and how it sounds when nothing else is said.
struct Instrument {
    std::string_view name;
    Sound::Wave wave;
    float attack, release, decay, vibrato;
    // If false, a note given no decay dies away by e^4 over its own length, to about 2%. If true
    // it takes the decay above, however long it is.
    bool sustains;
};

constexpr Instrument Instruments[] = {
    {"sine", Sound::Wave::Sine, 0.004f, 0.03f, 0, 0, false},
    {"triangle", Sound::Wave::Triangle, 0.004f, 0.03f, 0, 0, false},
    {"saw", Sound::Wave::Saw, 0.004f, 0.03f, 0, 0, false},
    {"square", Sound::Wave::Square, 0.004f, 0.03f, 0, 0, false},
    {"noise", Sound::Wave::Noise, 0.002f, 0.03f, 0, 0, false},
    {"pluck", Sound::Wave::Pluck, 0.002f, 0.6f, 2.5f, 0, true},
    {"bell", Sound::Wave::Bell, 0.002f, 0.9f, 3, 0, true},
    {"flute", Sound::Wave::Flute, 0.05f, 0.12f, 0.15f, 0.12f, true},
    {"strings", Sound::Wave::Strings, 0.22f, 0.45f, 0, 0.05f, true},
    {"horn", Sound::Wave::Horn, 0.045f, 0.15f, 0.3f, 0.04f, true},
};

/// "440", or a note's name such as "A4", "F#3" or "Bb5".
float ToHertz(const Statement& line, std::string_view text) {
    if (text.empty() || text[0] < 'A' || text[0] > 'G')
        return Clamp(line.ToNumber(text), 1.f, Sound::SampleRate / 2.f);
    // Semitones from the A of the same octave, for A to G. Octaves begin at C, so C to G lie below
    // A: C4 is 440 * 2^(-9/12), about 262 Hz.
    constexpr int StepsFromA[] = {0, 2, -9, -7, -5, -4, -2};
    // 1 for a sharp and -1 for a flat. F#3 is -4 + 1 = -3 steps and one octave down, so about 185
    // Hz.
    const int accidental = text.substr(1).starts_with('#') - text.substr(1).starts_with('b');
    const float octave = Clamp(line.ToNumber(text.substr(accidental != 0 ? 2 : 1)), 0.f, 9.f);
    return 440 * std::exp2(octave - 4 + static_cast<float>(StepsFromA[text[0] - 'A'] + accidental) / 12);
}

class SoundReader {
public:
    SoundReader(Sound& sound, float beat) : _sound(sound), _beat(beat) {}

    /// What a group hands down.
    struct Context {
        float start = 0;
        float gain = 1;
        float semitones = 0;
    };

    // Each line starts from the group's start and not where the line before ended, so lines sound
    // together unless `at` moves them. Gains multiply and transpositions add up through nested
    // groups.
    void Read(const Statement& parent, const Context& outer) {
        for (const Statement& line : parent.children) {
            Context context{outer.start + line.Number("at", 0) * _beat, outer.gain * line.Number("gain", 1),
                            outer.semitones + line.Number("transpose", 0)};
            const float every = line.Number("every", 0) * _beat;
            for (int left = line.Count("repeat", 1, 0, 512); left > 0; --left) {
                float length = 0;
                if (line.word == "group")
                    Read(line, context);
                else
                    length = Play(line, context);
                // A group gives no length, so without `every` its repeats start at the same time.
                context.start += every > 0 ? every : length;
            }
        }
    }

private:
    static const Instrument& InstrumentOf(const Statement& line) {
        const auto found = std::ranges::find(Instruments, line.word, &Instrument::name);
        if (found == std::end(Instruments))
            line.Reject(fmt::format("'{}' is no instrument or macro", line.word));
        return *found;
    }

    /// Each argument is a step: "C4", "C4+E4" together, "C4|2" twice as long, "300..80" sliding, "-" silent.
    float Play(const Statement& line, const Context& context) {
        // At 60 beats a minute, which is also the default, a step is a quarter of a second; at
        // another tempo it is one beat. At tempo 120, "C4|2 E4" plays C4 for 1 s and then E4 for
        // 0.5 s.
        const float step = line.Number("len", _beat == 1 ? 0.25f : 1) * _beat;
        float time = 0;
        for (const std::string& word : SplitWords(line.arguments.empty() ? "440" : Join(line.arguments, " "))) {
            const std::vector<std::string> parts = Split(word, '|');
            const float length = step * (parts.size() > 1 ? line.ToNumber(parts[1]) : 1);
            for (const std::string& pitch : Split(parts[0], '+'))
                if (pitch != "-")
                    AddNote(line, context, pitch, context.start + time, length);
            time += length;
        }
        return time;
    }

    void AddNote(const Statement& line, const Context& context, std::string_view pitch, float start, float length) {
        const Instrument& instrument = InstrumentOf(line);
        // `hold` changes how long the note sounds, but not when the next one starts.
        Sound::Note note{.wave = instrument.wave, .start = start, .length = length * line.Number("hold", 1)};
        // Without ".." there is one part, so both ends are equal and the pitch stands still.
        const std::vector<std::string> ends = Split(pitch, "..");
        const float shift = std::exp2(Clamp(context.semitones, -60.f, 60.f) / 12);
        note.hertz = {ToHertz(line, ends.front()) * shift, ToHertz(line, ends.back()) * shift};
        const Vec2 lowpass = line.Range("lowpass", Vec2(0));
        note.lowpass = {lowpass.x, lowpass.y};
        note.highpass = line.Number("highpass", 0);
        note.resonance = Clamp(line.Number("resonance", 0), 0.f, 0.95f);
        note.gain = context.gain;
        note.pan = Clamp(line.Number("pan", 0), -1.f, 1.f);
        // Voice divides by both times, so neither may be 0.
        note.attack = std::max(line.Number("attack", instrument.attack), 0.001f);
        note.release = std::max(line.Number("release", instrument.release), 0.005f);
        note.decay = std::max(0.f, line.Number("decay", instrument.sustains ? instrument.decay : 4 / note.length));
        note.vibrato = Clamp(line.Number("vibrato", instrument.vibrato), 0.f, 24.f);
        note.vibratoHertz = line.Number("wobble", 5.2f);
        note.tremolo = Clamp01(line.Number("tremolo", 0));
        // Negated so that a NaN fails as well. The count stops nested repeats, of which two levels
        // of 512 would already make 262,144 notes.
        if (!(start >= 0 && note.length > 0 && start + note.length + note.release < LongestSeconds) ||
            _sound.notes.size() > 20'000)
            line.Reject("the note is out of range");
        _sound.notes.push_back(note);
    }

    Sound& _sound;
    float _beat;
};

} // namespace

Sound ReadSound(const Statement& recipe) {
    Sound sound{.key = recipe.Argument(0)};
    const float beat = 60 / static_cast<float>(recipe.Count("tempo", 60, 20, 400));
    sound.peak = Clamp01(recipe.Number("volume", 0.6f));
    sound.reverb = Clamp01(recipe.Number("reverb", 0.12f));
    sound.loopSeconds = Clamp(recipe.Number("loop", 0) * beat, 0.f, LongestSeconds);
    SoundReader(sound, beat).Read(recipe, {});
    if (sound.notes.empty())
        recipe.Reject("the sound has no notes");
    recipe.RejectUnread();
    return sound;
}

} // namespace vm
