/*
 * Stores each switch or volume in the preferences, then puts the switch and volume of that bus on
 * the audio engine together. Apply repeats the second step for both buses from what is stored.
 */
#include "game/settings/device_sound.h"

#include "base/math.h"
#include "base/preferences.h"
#include "engine/audio/audio.h"

namespace vm::game {

namespace {

void ApplyBus(AudioBus bus, bool on, float volume) {
    // The volume is set even on a paused bus, so it is already right when the bus resumes.
    Audio::SetVolume(bus, volume);
    Audio::SetPaused(bus, !on);
}

} // namespace

bool DeviceSound::SoundSwitch() {
    return Preferences::GetInt(DEVICE_SOUND_SWITCH, 1) != 0;
}

void DeviceSound::SetSoundSwitch(bool on) {
    Preferences::SetInt(DEVICE_SOUND_SWITCH, on ? 1 : 0);
    ApplyBus(AudioBus::Sounds, on, SoundVolume());
}

float DeviceSound::SoundVolume() {
    // Clamped on reading as well, since the stored number may come from elsewhere.
    return Clamp01(Preferences::GetFloat(DEVICE_SOUND, 1));
}

void DeviceSound::SetSound(float volume) {
    Preferences::SetFloat(DEVICE_SOUND, Clamp01(volume));
    // The stored switch goes along, so moving the volume does not resume a paused bus.
    ApplyBus(AudioBus::Sounds, SoundSwitch(), SoundVolume());
}

bool DeviceSound::MusicSwitch() {
    return Preferences::GetInt(DEVICE_MUSIC_SWITCH, 1) != 0;
}

void DeviceSound::SetMusicSwitch(bool on) {
    Preferences::SetInt(DEVICE_MUSIC_SWITCH, on ? 1 : 0);
    ApplyBus(AudioBus::Music, on, MusicVolume());
}

float DeviceSound::MusicVolume() {
    return Clamp01(Preferences::GetFloat(DEVICE_MUSIC, 1));
}

void DeviceSound::SetMusic(float volume) {
    Preferences::SetFloat(DEVICE_MUSIC, Clamp01(volume));
    ApplyBus(AudioBus::Music, MusicSwitch(), MusicVolume());
}

void DeviceSound::Apply() {
    ApplyBus(AudioBus::Sounds, SoundSwitch(), SoundVolume());
    ApplyBus(AudioBus::Music, MusicSwitch(), MusicVolume());
}

} // namespace vm::game
