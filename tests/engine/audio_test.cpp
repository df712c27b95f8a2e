/*
 * Plays sounds with no device, with the system's driver and with a device that opens, and expects
 * the same answers from the game's side. The driver is chosen through SDL_AUDIODRIVER before
 * Audio::Open, and the Played signal shows which keys were taken, so nothing has to be heard. The
 * last tests look at the synthesised samples themselves and at a bank whose sounds take real time
 * to make.
 */
#include "engine/assets/catalogue.h"
#include "engine/audio/audio.h"
#include "engine/audio/sound.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <thread>

namespace vm {
namespace {

using testing::ElementsAre;

struct Sounding : test::EngineTest {
    std::vector<std::string> played;
    // Declared after the vector it fills, so the vector is there first and is destroyed last.
    Connection connection = Audio::Played().Subscribe([this](const std::string& key) { played.push_back(key); });

    Sounding() {
        Catalogue::Add<Sound>("Sfx/ping", [] {
            Sound sound{.key = "Sfx/ping"};
            sound.notes.push_back({.length = 0.05f});
            return std::make_shared<const Sound>(std::move(sound));
        });
    }
};

TEST_F(Sounding, WithNoDeviceEverythingWorksInSilence) {
    // No driver at all: opening fails quietly and the game plays on.
    const char* before = std::getenv("SDL_AUDIODRIVER");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Audio::Open();
    setenv("SDL_AUDIODRIVER", before ? before : "dummy", 1);
    EXPECT_FALSE(Audio::HasDevice());

    Audio::PlayOneShot("Sfx/ping");
    Audio::PlayOneShot("");
    Audio::PlayTheme("Sfx/ping", 0.5f);
    EXPECT_EQ(Audio::CurrentTheme(), "Sfx/ping");
    Audio::SetVolume(AudioBus::Music, 0.25f);
    Audio::SetPaused(AudioBus::Sounds, true);
    EXPECT_FLOAT_EQ(Audio::Volume(AudioBus::Music), 0.25f);
    EXPECT_TRUE(Audio::IsPaused(AudioBus::Sounds));
    // With 0 the theme is gone at once, before any frame has run.
    Audio::StopTheme(0);
    EXPECT_EQ(Audio::CurrentTheme(), "");
    Frames(3);
    // One entry for the one-shot and one for the theme; the empty key leaves none.
    EXPECT_THAT(played, ElementsAre("Sfx/ping", "Sfx/ping"));
    EXPECT_THAT(log.exceptions, testing::IsEmpty());
}

TEST_F(Sounding, TheSystemsOwnDriverFindsNoDeviceWithoutATrailOnTheTerminal) {
    // The sound card's own driver, as a player's machine picks it; without a card its library would print a page of
    // complaints. Whether or not this machine has one, nothing reaches the terminal, and the game plays on.
    const char* before = std::getenv("SDL_AUDIODRIVER");
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    // The capture works on the process's error stream itself, so it also catches what a C library
    // prints.
    testing::internal::CaptureStderr();
    Audio::Open();
    const std::string printed = testing::internal::GetCapturedStderr();
    setenv("SDL_AUDIODRIVER", before ? before : "dummy", 1);
    EXPECT_EQ(printed, "");
    Audio::PlayOneShot("Sfx/ping");
    Frames(3);
    EXPECT_THAT(played, ElementsAre("Sfx/ping"));
    EXPECT_THAT(log.errors, testing::IsEmpty());
    Audio::Close();
}

TEST_F(Sounding, AnUnknownSoundIsWarnedOfOnceAndAnEmptyKeyIsSilent) {
    Audio::PlayOneShot("");
    Audio::PlayOneShot("Sfx/missing");
    Audio::PlayOneShot("Sfx/missing");
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_TRUE(played.empty());
}

TEST_F(Sounding, ADummyDeviceTakesSoundsAndClosesCleanly) {
    Audio::Open();
    Audio::PlayOneShot("Sfx/ping", 1.2f);
    Audio::PlayTheme("Sfx/ping", 0.1f);
    // The theme is already playing, so this call must not start it again: the list at the end
    // holds one entry for the one-shot and one for the theme.
    Audio::PlayTheme("Sfx/ping", 0.1f);
    Audio::Suspend(true);
    Frames(5);
    Audio::Suspend(false);
    Audio::Close();
    EXPECT_FALSE(Audio::HasDevice());
    EXPECT_EQ(Audio::CurrentTheme(), "");
    EXPECT_THAT(played, ElementsAre("Sfx/ping", "Sfx/ping"));
}

TEST_F(Sounding, SynthesisIsBoundedAndLoopsFoldToTheirLength) {
    Sound sound{.key = "loop"};
    // The note and its release together outlast the loop of half a second, so the tail has to be
    // folded back into it. The result stays at half a second of samples, with two values for each
    // step of time.
    sound.notes.push_back({.wave = Sound::Wave::Pluck, .length = 0.5f, .release = 0.5f, .decay = 2});
    sound.loopSeconds = 0.5f;
    const std::vector<std::int16_t> samples = sound.Synthesise();
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(Sound::SampleRate / 2 * 2));
    // With a projection, max still returns the sample and not its size, so the sign has to be
    // taken off again below.
    const auto loudest = std::ranges::max(samples, {}, [](std::int16_t s) { return std::abs(s); });
    EXPECT_GT(std::abs(loudest), 1000);
    // The limit is 19660.2 plus 2 for rounding; the check before it rules out silence.
    EXPECT_LE(std::abs(loudest), 32767 * 0.6 + 2);
}

TEST_F(Sounding, ABankIsLoadedWhenAllItsSoundsAreMade) {
    Catalogue::Add<Sound>("Sfx/long", [] {
        Sound sound{.key = "Sfx/long"};
        sound.notes.push_back({.length = 2.0f});
        return std::make_shared<const Sound>(std::move(sound));
    });
    // With no device there is nothing to make.
    EXPECT_TRUE(Audio::LoadBank("Sfx/*").IsDone());
    Audio::Open();
    // Without a device the bank would be done at once and the checks below would mean nothing.
    ASSERT_TRUE(Audio::HasDevice());
    Task<> loading = Audio::LoadBank("Assets/GameData/Sfx/*");
    // Two seconds of sound are not made in the moment it takes to ask for them.
    EXPECT_FALSE(loading.IsDone());
    // Waits at least three seconds in all, 600 times 5 ms, before giving up. The sleep gives the
    // synthesis real time, which frames run back to back would not.
    for (int frame = 0; frame < 600 && !loading.IsDone(); ++frame) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(loading.IsDone());
    EXPECT_FALSE(loading.HasFailed());
    Audio::Close();
}

} // namespace
} // namespace vm
