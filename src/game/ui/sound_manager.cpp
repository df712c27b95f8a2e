/*
 * Keeps the device's sound and music settings, applies them to two audio buses and chooses the
 * background theme. All methods share one state. A setter writes to the preferences and then has
 * ApplySettings read everything back, so the state follows what is stored. The music asked for is
 * remembered even while music is off, so that UpdateBackground can start the right theme when it
 * comes back on.
 */
#include "game/ui/sound_manager.h"

#include "base/error.h"
#include "base/log.h"
#include "base/preferences.h"
#include "engine/audio/audio.h"

namespace vm::game {
namespace {

constexpr std::string_view SoundKey = "DEVICE_SOUND";
constexpr std::string_view SoundSwitchKey = "DEVICE_SOUND_SWITCH";
constexpr std::string_view MusicKey = "DEVICE_MUSIC";
constexpr std::string_view MusicSwitchKey = "DEVICE_MUSIC_SWITCH";

// The enabled flags are derived: the switch is on and the volume is above 0. Switch and volume are
// kept apart, so switching off does not lose the volume.
struct State {
    bool started = false;
    BackgroundMusic music = BackgroundMusic::None;
    float soundVolume = 1, musicVolume = 1;
    bool soundSwitch = true, musicSwitch = true;
    bool soundEnabled = true, musicEnabled = true;
};

State& Current() {
    static State state;
    return state;
}

} // namespace

void SoundManager::Start() {
    // A second Start without a Reset in between is an error.
    if (Current().started)
        Fail("SoundManager already exists");
    // Clears whatever was set before the start, such as music chosen through ChangeBackground.
    Current() = {};
    Current().started = true;
    ApplySettings();
}

void SoundManager::Reset() {
    // Audio is touched only if the manager was started, and the theme is cut without a fade.
    // Clearing the state afterwards allows Start to be called again.
    if (Current().started && !Audio::CurrentTheme().empty())
        Audio::StopTheme(0);
    Current() = {};
}

bool SoundManager::IsStarted() {
    return Current().started;
}

void SoundManager::ApplySettings() {
    State& state = Current();
    state.soundVolume = Preferences::GetFloat(SoundKey, 1);
    // A setting that was never stored counts as on, at full volume. A stored value other than 1
    // counts as off.
    state.soundSwitch = Preferences::GetInt(SoundSwitchKey, 1) == 1;
    state.soundEnabled = state.soundSwitch && state.soundVolume > 0;
    state.musicVolume = Preferences::GetFloat(MusicKey, 1);
    state.musicSwitch = Preferences::GetInt(MusicSwitchKey, 1) == 1;
    state.musicEnabled = state.musicSwitch && state.musicVolume > 0;
    // A bus that is off keeps its volume and is paused instead.
    Audio::SetPaused(AudioBus::Sounds, !state.soundEnabled);
    if (state.soundEnabled)
        Audio::SetVolume(AudioBus::Sounds, state.soundVolume);
    Audio::SetPaused(AudioBus::Music, !state.musicEnabled);
    if (state.musicEnabled)
        Audio::SetVolume(AudioBus::Music, state.musicVolume);
}

void SoundManager::UpdateBackground() {
    const State& state = Current();
    // An empty name stands for silence, whether because music is off or because none is asked for.
    const std::string_view wanted = !state.musicEnabled                      ? std::string_view()
                                    : state.music == BackgroundMusic::Castle ? CastleTheme
                                    : state.music == BackgroundMusic::Combat ? CombatTheme
                                                                             : std::string_view();
    if (wanted.empty()) {
        // Comparing with the current theme keeps repeated calls from fading out silence or
        // restarting a theme that already plays.
        if (!Audio::CurrentTheme().empty())
            Audio::StopTheme(ThemeFadeSeconds);
    } else if (Audio::CurrentTheme() != wanted) {
        Audio::PlayTheme(wanted, ThemeFadeSeconds);
    }
}

void SoundManager::PlayOneShot(std::string_view key, bool isPitchRandom) {
    if (!Current().soundEnabled || key.empty())
        return;
    if (isPitchRandom)
        Audio::PlayOneShotWithRandomPitch(key);
    else
        Audio::PlayOneShot(key);
}

std::string_view SoundManager::KeyOf(GeneralSound sound) {
    switch (sound) {
    case GeneralSound::PressButton:
        return "Sounds/UI/Click";
    case GeneralSound::PressUpgrade:
        return "Sounds/UI/LevelUp";
    case GeneralSound::PressCollect:
        return "Sounds/UI/Coin";
    case GeneralSound::CloseDialog:
        return "Sounds/UI/Close";
    case GeneralSound::ChooseAmmunition:
        return "Sounds/UI/Unlock";
    case GeneralSound::Buy:
        return "Sounds/UI/Coin";
    }
    // Reached only by a number cast to the enum that matches none of its cases.
    Fail("sound is out of range: {}", static_cast<int>(sound));
}

void SoundManager::PlayGeneral(GeneralSound sound) {
    // The value is looked at only while sound is on.
    if (Current().soundEnabled)
        Audio::PlayOneShot(KeyOf(sound));
}

void SoundManager::PlayOneShotIfStarted(std::string_view key) {
    // Sound counts as enabled in the default state too, so PlayOneShot would not refuse by itself
    // before Start.
    if (IsStarted())
        PlayOneShot(key);
}

void SoundManager::PlayGeneralIfStarted(GeneralSound sound) {
    if (IsStarted())
        PlayGeneral(sound);
}

void SoundManager::PlayProgrammerInstrument(std::string_view key) {
    if (!Current().soundEnabled || key.empty())
        return;
    // A dot or a backslash marks a file name: "click.wav" is refused with a warning, while
    // "Sounds/UI/Click" passes, as forward slashes belong to catalogue keys.
    if (key.find('.') != std::string_view::npos || key.find('\\') != std::string_view::npos) {
        Log::Warning("The sound key \"{}\" names a file; sounds come only from the catalogue", key);
        return;
    }
    Audio::PlayOneShot(key);
}

void SoundManager::ChangeBackground(BackgroundMusic music) {
    if (music == Current().music)
        return;
    // Stored first, because UpdateBackground reads the choice from the state. With music off the
    // choice is still kept for later.
    Current().music = music;
    UpdateBackground();
}

BackgroundMusic SoundManager::CurrentMusic() {
    return Current().music;
}

void SoundManager::PauseMusic(bool paused) {
    // While music is off its bus is already paused, and PauseMusic(false) must not set it going.
    if (Current().musicEnabled)
        Audio::SetPaused(AudioBus::Music, paused);
}

void SoundManager::SetSoundSwitch(bool on) {
    // The order matters: ApplySettings reads this value back from the preferences.
    Preferences::SetInt(SoundSwitchKey, on ? 1 : 0);
    ApplySettings();
}

void SoundManager::SetSound(float volume) {
    Preferences::SetFloat(SoundKey, volume);
    ApplySettings();
}

void SoundManager::SetMusicSwitch(bool on) {
    // Taken before ApplySettings, which overwrites the flag.
    const bool before = Current().musicEnabled;
    Preferences::SetInt(MusicSwitchKey, on ? 1 : 0);
    ApplySettings();
    // The theme is looked at again only when music goes on or off as a whole. Turning the switch
    // on at volume 0 changes nothing audible, so the theme is left alone.
    if (Current().musicEnabled != before)
        UpdateBackground();
}

void SoundManager::SetMusic(float volume) {
    const bool before = Current().musicEnabled;
    Preferences::SetFloat(MusicKey, volume);
    ApplySettings();
    // Going from 0.5 to 0.8 only changes the bus volume; going from 0.5 to 0 turns music off and
    // fades the theme out.
    if (Current().musicEnabled != before)
        UpdateBackground();
}

bool SoundManager::SoundSwitch() {
    return Current().soundSwitch;
}
float SoundManager::SoundVolume() {
    // This is the stored volume, which can be above 0 while the switch is off; SoundEnabled()
    // tells whether effects are heard.
    return Current().soundVolume;
}
bool SoundManager::SoundEnabled() {
    return Current().soundEnabled;
}
bool SoundManager::MusicSwitch() {
    return Current().musicSwitch;
}
float SoundManager::MusicVolume() {
    return Current().musicVolume;
}
bool SoundManager::MusicEnabled() {
    return Current().musicEnabled;
}

} // namespace vm::game
