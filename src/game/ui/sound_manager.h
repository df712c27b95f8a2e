#pragma once

#include <string>
#include <string_view>

namespace vm::game {

enum class GeneralSound { PressButton, PressUpgrade, PressCollect, CloseDialog, ChooseAmmunition, Buy };
enum class BackgroundMusic { None, Castle, Combat };

/// Plays the game's one-shot sounds and its two themes, and applies the player's sound and music settings, which it
/// keeps in the device preferences.
class SoundManager {
public:
    /// Makes the one instance; a second start without Reset is an error.
    static void Start();
    static void Reset();
    static bool IsStarted();

    static void PlayOneShot(std::string_view key, bool isPitchRandom = false);
    static void PlayGeneral(GeneralSound sound);
    /// The same for the screens that also stand without the game's sounds, as in their tests: silent until Start.
    static void PlayOneShotIfStarted(std::string_view key);
    static void PlayGeneralIfStarted(GeneralSound sound);
    static void ChangeBackground(BackgroundMusic music);
    static BackgroundMusic CurrentMusic();
    static void PauseMusic(bool paused);
    /// A sound chosen by its key in the sound table; a key that names a file is refused, since sounds come only from
    /// the catalogue. Silent when the key is unknown.
    static void PlayProgrammerInstrument(std::string_view key);

    static void SetSoundSwitch(bool on);
    static void SetMusicSwitch(bool on);
    static void SetSound(float volume);
    static void SetMusic(float volume);

    static bool SoundSwitch();
    static float SoundVolume();
    static bool SoundEnabled();
    static bool MusicSwitch();
    static float MusicVolume();
    static bool MusicEnabled();

    static std::string_view KeyOf(GeneralSound sound);
    static constexpr std::string_view CastleTheme = "Music/Castle";
    static constexpr std::string_view CombatTheme = "Music/Combat";
    /// The sound of a won fight, played as the fight ends.
    static constexpr std::string_view CombatCompleteEvent = "Sounds/Combat/Victory";
    static constexpr float ThemeFadeSeconds = 1;

private:
    static void ApplySettings();
    static void UpdateBackground();
};

} // namespace vm::game
