/*
 * Plays synthesised sounds and looping themes through SDL_mixer. A request makes or reuses a
 * Recording, whose samples are computed on a thread of their own, and Update, run at the end of
 * each frame, starts it once they are there. Everything but the Played event lives in one
 * AudioState, which Open equips with a device and Close resets. Without a device nothing is
 * synthesised, yet the current theme is still tracked and Played still raised.
 */
#include "engine/audio/audio.h"

#include "base/frame_loop.h"
#include "base/log.h"
#include "base/random.h"
#include "engine/assets/catalogue.h"
#include "engine/audio/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <future>
#include <map>
#include <set>

#include <fcntl.h>
#include <unistd.h>

namespace vm {
namespace {

/// The first two channels take turns with the themes, so that one can fade out under the other.
constexpr int ThemeChannels = 2;
// Includes the channels of the themes, so 22 are left for other sounds.
constexpr int Channels = 24;
// Pitches are rounded to steps of 0.04 so that nearby ones share a recording: 1.07 is 26.75 steps,
// becomes 27 and plays at 1.08.
constexpr float PitchSteps = 25;

/// The samples of a sound at one pitch, once their thread has made them.
class Recording {
public:
    Recording(SoundPtr sound, float pitch)
        : _making(
              std::async(std::launch::async, [sound = std::move(sound), pitch] { return sound->Synthesise(pitch); })) {}

    bool IsMade() const {
        // Chunk takes the result out of the future, which is no longer valid afterwards; that too
        // means made.
        return !_making.valid() || _making.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    // Null until the samples are ready, and it never waits for them.
    Mix_Chunk* Chunk() {
        if (_making.valid() && _making.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            _samples = _making.get();
            // The chunk refers to the samples without copying them, so `_samples` must stay as it
            // is, and `_chunk` is declared after it to be freed first. Each sample has two bytes.
            _chunk.reset(
                Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(_samples.data()), static_cast<Uint32>(_samples.size() * 2)));
        }
        return _chunk.get();
    }

private:
    std::future<std::vector<std::int16_t>> _making;
    std::vector<std::int16_t> _samples;
    std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)> _chunk{nullptr, Mix_FreeChunk};
};

struct Bus {
    float volume = 1;
    bool isPaused = false;
};

struct Theme {
    Recording* waiting = nullptr;
    float level = 0;
    /// The change of level in a second.
    float slope = 0;
};

struct AudioState {
    bool hasDevice = false;
    bool isSuspended = false;
    std::array<Bus, 2> buses;
    std::string themeKey;
    std::array<Theme, ThemeChannels> themes;
    int themeChannel = 0;
    // By key and pitch step. Themes and waiting shots point at the recordings, which a map does
    // not move when others are added.
    std::map<std::pair<std::string, int>, Recording> recordings;
    // Being a set, it plays a sound once if it is asked for several times at one pitch before it
    // starts.
    std::set<Recording*> waitingShots;
    std::set<std::string, std::less<>> unknownKeys;
    Connection update;
};

AudioState& State() {
    static AudioState state;
    return state;
}

Bus& BusOf(AudioBus bus) {
    return State().buses[static_cast<std::size_t>(bus)];
}

bool IsKnown(std::string_view key) {
    if (Catalogue::Exists<Sound>(key))
        return true;
    // Each unknown key is logged once, and an empty one not at all.
    if (!key.empty() && State().unknownKeys.emplace(key).second)
        Log::Warning("There is no sound '{}'", key);
    return false;
}

Recording* Record(std::string_view key, float pitch) {
    if (!State().hasDevice)
        return nullptr;
    const int step = RoundToInt(Clamp(pitch, 0.25f, 4.f) * PitchSteps);
    // The thread starts only when the pair is new; otherwise the recording at hand is returned.
    return &State()
                .recordings
                .try_emplace({std::string(key), step}, Catalogue::Get<Sound>(key),
                             static_cast<float>(step) / PitchSteps)
                .first->second;
}

void ApplyBuses() {
    const AudioState& state = State();
    for (int channel = 0; channel < Channels && state.hasDevice; ++channel) {
        const bool isTheme = channel < ThemeChannels;
        const Bus& bus = BusOf(isTheme ? AudioBus::Music : AudioBus::Sounds);
        // The factors multiply: a bus at 0.5 and a theme faded to 0.5 give 128 * 0.25 = 32.
        Mix_Volume(channel, RoundToInt(MIX_MAX_VOLUME * bus.volume * (isTheme ? state.themes[channel].level : 1)));
        bus.isPaused || state.isSuspended ? Mix_Pause(channel) : Mix_Resume(channel);
    }
}

void Update() {
    AudioState& state = State();
    std::erase_if(state.waitingShots, [](Recording* shot) {
        Mix_Chunk* chunk = shot->Chunk();
        if (chunk)
            Mix_PlayChannel(-1, chunk, 0);
        return chunk != nullptr;
    });
    for (int channel = 0; channel < ThemeChannels; ++channel) {
        Theme& theme = state.themes[channel];
        // The fade waits as well, so a theme that is slow to make still fades in from the start.
        if (theme.waiting && !theme.waiting->Chunk())
            continue;
        if (theme.waiting)
            Mix_PlayChannel(channel, std::exchange(theme.waiting, nullptr)->Chunk(), -1);
        theme.level = Clamp01(theme.level + theme.slope * FrameLoop::UnscaledDeltaTime());
        // A slope of plain 0 belongs to a channel that has had no theme; only one that is fading
        // out has the sign set.
        if (theme.level == 0 && std::signbit(theme.slope))
            Mix_HaltChannel(channel);
    }
    // Comes last so that channels started above get their volume and pause within the same frame.
    ApplyBuses();
}

/// Keeps what the system's sound libraries print while a device is sought off the terminal: on a machine with no
/// sound card they fill it with lines of their own, where the game says it once in its log.
class QuietStandardError {
public:
    QuietStandardError() {
        // What is already buffered still goes to the terminal; the flush in the destructor sends
        // what came since to nowhere.
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (_saved >= 0 && nowhere >= 0)
            dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0)
            close(nowhere);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
    ~QuietStandardError() {
        if (_saved < 0)
            return;
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
    }

private:
    int _saved = -1;
};

bool OpenDevice() {
    const QuietStandardError quiet;
    // Chunks are handed over as raw samples, so the device has to take 16-bit stereo at the rate
    // of Sound; allowing no changes makes SDL convert for the hardware.
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
           Mix_OpenAudioDevice(Sound::SampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0;
}

float FadeSlope(float seconds) {
    // A fade of 2 seconds changes the level by 0.5 a second. The lower bound turns a fade of 0
    // into a near instant one instead of a division by zero.
    return 1 / std::max(seconds, 0.001f);
}

} // namespace

void Audio::Open() {
    AudioState& state = State();
    if (state.hasDevice)
        return;
    state.hasDevice = OpenDevice();
    if (!state.hasDevice) {
        // The error is read before the subsystem is shut down.
        Log::Info("No sound device, playing silent: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(Channels);
    // Keeps shots, which take any free channel, off those of the themes.
    Mix_ReserveChannels(ThemeChannels);
    state.update = FrameLoop::EndOfFrame().Subscribe(Update);
    ApplyBuses();
}

void Audio::Close() {
    if (State().hasDevice) {
        // The chunks are freed while the mixer is still open. This also waits for threads that are
        // still synthesising, as the future of an async call blocks when destroyed.
        State().recordings.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    State() = {};
}

bool Audio::HasDevice() {
    return State().hasDevice;
}

void Audio::PlayOneShot(std::string_view key, float pitch) {
    // A shot on a paused bus is dropped for good and raises no event.
    if (!IsKnown(key) || IsPaused(AudioBus::Sounds))
        return;
    if (Recording* recording = Record(key, pitch))
        State().waitingShots.insert(recording);
    Played()(std::string(key));
}

void Audio::PlayOneShotWithRandomPitch(std::string_view key) {
    PlayOneShot(key, 0.5f + static_cast<float>(Random::ForViews().NextDouble()));
}

void Audio::PlayTheme(std::string_view key, float fadeSeconds) {
    AudioState& state = State();
    if (state.themeKey == key)
        return;
    // Has to come before the channel changes, since it fades the current one, and before the key
    // is set, since it clears it. An unknown key therefore ends in silence.
    StopTheme(fadeSeconds);
    if (!IsKnown(key))
        return;
    state.themeKey = key;
    state.themeChannel = (state.themeChannel + 1) % ThemeChannels;
    state.themes[state.themeChannel] = {Record(key, 1), 0, FadeSlope(fadeSeconds)};
    Played()(std::string(key));
}

void Audio::StopTheme(float fadeSeconds) {
    State().themeKey.clear();
    Theme& theme = State().themes[State().themeChannel];
    // A theme whose samples are not ready yet will not start at all; its recording is kept for
    // another time.
    theme.waiting = nullptr;
    theme.slope = -FadeSlope(fadeSeconds);
}

const std::string& Audio::CurrentTheme() {
    return State().themeKey;
}

void Audio::Prepare(std::string_view key) {
    if (IsKnown(key))
        Record(key, 1);
}

Task<> Audio::LoadBank(std::string pattern) {
    std::vector<std::string> keys;
    // Without a device Record gives null, the list stays empty and the wait below ends at once.
    for (const AssetLocation& location : Catalogue::Matching(pattern))
        if (location.Is<Sound>() && Record(location.id, 1))
            keys.push_back(location.id);
    // By key, as closing the audio forgets the recordings.
    co_await WaitUntil([keys = std::move(keys)] {
        return std::ranges::all_of(keys, [](const std::string& key) {
            // Pitch 1 is step 25, the key under which Record stored it above.
            const auto recording = State().recordings.find({key, RoundToInt(PitchSteps)});
            return recording == State().recordings.end() || recording->second.IsMade();
        });
    });
}

float Audio::Volume(AudioBus bus) {
    return BusOf(bus).volume;
}

void Audio::SetVolume(AudioBus bus, float volume) {
    BusOf(bus).volume = Clamp01(volume);
    ApplyBuses();
}

bool Audio::IsPaused(AudioBus bus) {
    return BusOf(bus).isPaused;
}

void Audio::SetPaused(AudioBus bus, bool isPaused) {
    BusOf(bus).isPaused = isPaused;
    ApplyBuses();
}

void Audio::Suspend(bool isSuspended) {
    // Kept apart from the pause of each bus, so that ending the suspension leaves a paused bus
    // paused.
    State().isSuspended = isSuspended;
    ApplyBuses();
}

Event<const std::string&>& Audio::Played() {
    // Lives outside AudioState, so subscribers survive Close.
    static Event<const std::string&> played;
    return played;
}

} // namespace vm
