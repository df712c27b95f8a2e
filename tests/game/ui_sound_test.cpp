/*
 * Checks that music and sound settings decide what reaches the audio engine. The fixture starts
 * the static SoundManager for each test and resets it afterwards, and a subscription to Audio
 * writes down every key that is played. Tests change a switch or a volume, ask for a theme or a
 * sound, and compare that list or the state of the bus.
 */
#include "base/preferences.h"
#include "engine/audio/audio.h"
#include "game/ui/sound_manager.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using game::BackgroundMusic;
using game::GeneralSound;
using game::SoundManager;

class UiSoundTest : public UiTest {
protected:
    UiSoundTest() { SoundManager::Start(); }
    // The manager is static and a second Start throws, so leaving it running would break the next
    // test's constructor.
    ~UiSoundTest() override { SoundManager::Reset(); }
    std::vector<std::string> played;
    // Declared after the list it writes to, so it is destroyed first and the callback cannot reach
    // a dead vector. It is also connected before the constructor body calls Start.
    Connection connection = Audio::Played().Subscribe([this](const std::string& key) { played.push_back(key); });
};

TEST_F(UiSoundTest, OneThemeAtATimeAndNoneWhileMusicIsOff) {
    EXPECT_THROW(SoundManager::Start(), std::exception);
    SoundManager::ChangeBackground(BackgroundMusic::Castle);
    SoundManager::ChangeBackground(BackgroundMusic::Castle); // not restarted
    EXPECT_EQ(Audio::CurrentTheme(), SoundManager::CastleTheme);
    SoundManager::ChangeBackground(BackgroundMusic::Combat);
    EXPECT_EQ(Audio::CurrentTheme(), SoundManager::CombatTheme);
    SoundManager::SetMusicSwitch(false);
    EXPECT_TRUE(Audio::IsPaused(AudioBus::Music));
    // Two seconds give the theme time to end; after them no theme is current, although the manager
    // still remembers the section.
    Frame(2);
    EXPECT_EQ(Audio::CurrentTheme(), "");
    SoundManager::SetMusicSwitch(true);
    EXPECT_EQ(Audio::CurrentTheme(), SoundManager::CombatTheme);
    // Castle appears once despite two requests. Combat appears twice: once when chosen and once
    // when the music is switched on again.
    EXPECT_EQ(played, (std::vector<std::string>{"Music/Castle", "Music/Combat", "Music/Combat"}));
}

TEST_F(UiSoundTest, SettingsAreKeptAndASilentBusKeepsItsVolume) {
    SoundManager::SetSound(0.4f);
    EXPECT_FLOAT_EQ(Audio::Volume(AudioBus::Sounds), 0.4f);
    // The switch and the volume are separate settings: off pauses the bus and leaves 0.4 in place,
    // ready for when sound returns.
    SoundManager::SetSoundSwitch(false);
    EXPECT_FALSE(SoundManager::SoundEnabled());
    EXPECT_TRUE(Audio::IsPaused(AudioBus::Sounds));
    EXPECT_FLOAT_EQ(Audio::Volume(AudioBus::Sounds), 0.4f);
    SoundManager::PlayGeneral(GeneralSound::PressButton);
    SoundManager::PlayOneShot("Sounds/UI/Open");
    EXPECT_TRUE(played.empty());

    // A restart reads what the player chose.
    SoundManager::Reset();
    SoundManager::Start();
    EXPECT_FALSE(SoundManager::SoundSwitch());
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0.4f);
    SoundManager::SetSoundSwitch(true);
    SoundManager::SetSound(0);
    EXPECT_FALSE(SoundManager::SoundEnabled()) << "a zero volume is off too";
    SoundManager::SetSound(1);
    SoundManager::PlayGeneral(GeneralSound::CloseDialog);
    // An empty key is passed over quietly, so the close sound stays the one entry in the list.
    SoundManager::PlayOneShot("");
    EXPECT_EQ(played, (std::vector<std::string>{"Sounds/UI/Close"}));
}

TEST_F(UiSoundTest, AMusicBusPausedBySettingsIsNotResumedByAVideo) {
    SoundManager::ChangeBackground(BackgroundMusic::Castle);
    SoundManager::SetMusic(0);
    EXPECT_TRUE(Audio::IsPaused(AudioBus::Music));
    // The pair stands for a video that starts and ends. Music is off through its zero volume, so
    // the second call must not lift that pause.
    SoundManager::PauseMusic(true);
    SoundManager::PauseMusic(false);
    EXPECT_TRUE(Audio::IsPaused(AudioBus::Music)) << "the video's resume unpaused music that is off";
    // Raising the volume from nothing turns the music on and starts the section's theme again.
    Frame(2);
    SoundManager::SetMusic(0.5f);
    EXPECT_TRUE(SoundManager::MusicEnabled());
    EXPECT_FALSE(Audio::IsPaused(AudioBus::Music));
    EXPECT_EQ(Audio::CurrentTheme(), SoundManager::CastleTheme);
}

TEST_F(UiSoundTest, KeyedAndGeneralSoundsPlayOnlyWhatTheTableHolds) {
    SoundManager::PlayProgrammerInstrument("Sounds/UI/Coin");
    // A key missing from the table is ignored without an exception, whereas an enum value out of
    // range throws while sound is on.
    SoundManager::PlayProgrammerInstrument("../secret.ogg");
    EXPECT_EQ(played, (std::vector<std::string>{"Sounds/UI/Coin"}));
    const auto outOfRange = static_cast<GeneralSound>(9);
    EXPECT_THROW(SoundManager::PlayGeneral(outOfRange), std::exception);
    SoundManager::SetSoundSwitch(false);
    EXPECT_NO_THROW(SoundManager::PlayGeneral(outOfRange)) << "the value is looked at only while sound is on";
    SoundManager::PlayProgrammerInstrument("Sounds/UI/Coin");
    EXPECT_EQ(played.size(), 1u);
}

TEST_F(UiSoundTest, ScreensWithoutTheGameSoundsStaySilentUntilTheyStart) {
    // The fixture has already started the manager, so it is reset to get the state of a screen
    // without game sounds. The later Start also leaves the fixture's destructor a running manager
    // to reset.
    SoundManager::Reset();
    SoundManager::PlayOneShotIfStarted("Sounds/UI/Open");
    SoundManager::PlayGeneralIfStarted(GeneralSound::PressButton);
    EXPECT_TRUE(played.empty());
    SoundManager::Start();
    SoundManager::PlayOneShotIfStarted("Sounds/UI/Open");
    SoundManager::PlayGeneralIfStarted(GeneralSound::PressButton);
    EXPECT_EQ(played, (std::vector<std::string>{"Sounds/UI/Open",
                                                std::string(SoundManager::KeyOf(GeneralSound::PressButton))}));
}

} // namespace
} // namespace vm::test
