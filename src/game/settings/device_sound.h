#pragma once

namespace vm::game {

/// The player's sound and music switches and volumes, kept in the preferences and applied to the engine's two buses.
/// A bus that is switched off is paused, not muted.
class DeviceSound {
public:
    static constexpr const char* DEVICE_SOUND = "DEVICE_SOUND";
    static constexpr const char* DEVICE_SOUND_SWITCH = "DEVICE_SOUND_SWITCH";
    static constexpr const char* DEVICE_MUSIC = "DEVICE_MUSIC";
    static constexpr const char* DEVICE_MUSIC_SWITCH = "DEVICE_MUSIC_SWITCH";
    /// The short sound of a settings control.
    static constexpr const char* ButtonPressSound = "UI/ButtonPress";

    static bool SoundSwitch();
    static void SetSoundSwitch(bool on);
    static float SoundVolume();
    static void SetSound(float volume);
    static bool MusicSwitch();
    static void SetMusicSwitch(bool on);
    static float MusicVolume();
    static void SetMusic(float volume);

    /// Puts the stored settings on the buses, as at start-up.
    static void Apply();
};

} // namespace vm::game
