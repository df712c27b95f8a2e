#pragma once

#include "base/event.h"
#include "base/task.h"

#include <string>
#include <string_view>

namespace vm {

enum class AudioBus { Sounds, Music };

/// Plays the catalogue's sounds, which are synthesised on other threads when first wanted. Until Open, or with no
/// audio device, everything works but nothing is heard.
class Audio {
public:
    static void Open();
    /// Also forgets the theme and the settings of the buses.
    static void Close();
    static bool HasDevice();

    /// An empty key is silent, and an unknown one is warned of once.
    static void PlayOneShot(std::string_view key, float pitch = 1);
    /// At a pitch from 0.5 up to 1.5, drawn from the views' random source so that the rules' draws stay the same.
    static void PlayOneShotWithRandomPitch(std::string_view key);
    /// Loops the theme, fading out the one before. Asking for the one that plays changes nothing.
    static void PlayTheme(std::string_view key, float fadeSeconds = 1);
    static void StopTheme(float fadeSeconds = 1);
    static const std::string& CurrentTheme();
    /// Starts synthesising a sound that will be wanted soon.
    static void Prepare(std::string_view key);
    /// Starts synthesising every sound whose key matches the pattern, and ends when all are ready. With no device it
    /// ends at once.
    static Task<> LoadBank(std::string pattern);

    static float Volume(AudioBus bus);
    static void SetVolume(AudioBus bus, float volume);
    static bool IsPaused(AudioBus bus);
    static void SetPaused(AudioBus bus, bool isPaused);
    /// Holds all sound while the window is minimised, leaving the buses' settings alone.
    static void Suspend(bool isSuspended);

    /// Raised with the key of each one-shot and theme that is started.
    static Event<const std::string&>& Played();
};

} // namespace vm
