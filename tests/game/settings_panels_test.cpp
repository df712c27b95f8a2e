/*
 * Drives the settings controls with taps and direct calls, and checks the values they leave behind
 * in the preferences, the audio buses, the game rules and the renderer. SettingsToggle is the
 * common part: it holds an active index and a lock for each handle, and the quality, speed and
 * auto end of turn panels build on it. A panel takes its state from the stored preferences when it
 * is built, so tests store values first and build afterwards. The last tests put the panels into
 * the dialog stack, which has to be started before use and reset at the end.
 */
#include "base/preferences.h"
#include "engine/audio/audio.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "engine/render/renderer.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "game/settings/debug_element.h"
#include "game/settings/device_sound.h"
#include "game/settings/lighting.h"
#include "game/settings/settings_panels.h"
#include "game/ui/dialogs.h"
#include "game/ui/option_dialog.h"
#include "game/ui/ui_factory.h"
#include "kit/kit_state.h"
#include "kit/quorvane.h"
#include "kit/settings.h"
#include "kit/storage/filesystem.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/util/lang_helper.h"
#include "small_launch_fixture.h"
#include "support/engine/ui_fixture.h"
#include "support/rules/player_fixture.h"

#include <algorithm>
#include <optional>

namespace vm::test {

// The renderer's switches, read in a file where the renderer's header does not clash with the tables'.
bool Bloom();
bool Grading();

namespace {

using namespace ui;
using game::SettingsToggle;

/// The settings' panels over a launch of the small tables.
class SettingsTest : public SmallLaunchTest {
protected:
    // Labels are given keys, and the translator turns them into words from the loaded language.
    // Tests that compare shown texts depend on it.
    SettingsTest() {
        TextLabel::SetTranslator([](std::string_view key) { return kit::Lang::GetString(key); });
    }
    // The translator and the post-processing switches are global, so they are taken back here
    // before another fixture builds labels or reads bloom.
    ~SettingsTest() override {
        TextLabel::SetTranslator(nullptr);
        game::PostProcessingManager::ResetSwitches();
    }

    // The local Ref ends with this call, but the canvas keeps the panel alive. The returned
    // reference is good until canvas->DestroyChildren(). The frame before the return lets the
    // layout settle, so that taps find their places.
    template <class T>
    T& Panel() {
        Ref<T> panel;
        Build(View<T>().Bind(panel).Width(900));
        Frame();
        return *panel;
    }
    /// Reads the preferences back from their file, as the next launch does.
    void Relaunch() {
        // Reset drops the values held in memory. Without it the checks after a relaunch could pass
        // on values that never reached the file.
        Preferences::Reset();
        Preferences::Open(sandbox.folder / "preferences.json");
    }
};

// One tap on a toggle: the starting state, the handle tapped, and what must follow.
struct ToggleCase {
    int handles;
    int active;
    int tapped;
    // The index reported through Clicked, or -1 when the tap must raise nothing.
    int raised;
    int after;
};

TEST_F(SettingsTest, ToggleTapsMoveTowardsTheNeighbourOfTheActiveEnd) {
    // The selector lies over the active handle: tapping it at an end moves inwards, in the middle does nothing.
    const ToggleCase cases[] = {{2, 0, 0, 1, 1}, {2, 1, 1, 0, 0},  {2, 0, 1, 1, 1}, {3, 0, 0, 1, 1},
                                {3, 2, 2, 1, 1}, {3, 1, 1, -1, 1}, {3, 0, 2, 2, 2}};
    // Take {3, 2, 2, 1, 1}: three handles, the last one active and tapped. The tap lands on the
    // selector, which moves one step inwards, so index 1 is both reported and active, and the
    // filler stands at 1 / 2.
    for (const ToggleCase& c : cases) {
        Ref<SettingsToggle> toggle;
        Build(View<SettingsToggle>(c.handles).Bind(toggle));
        // One false for each handle leaves them all unlocked, so the moves below depend on
        // position alone.
        toggle->Assign(c.active, std::vector<bool>(static_cast<std::size_t>(c.handles), false));
        std::vector<std::pair<int, bool>> raised;
        toggle->Clicked.Add(&*toggle,
                            [&](SettingsToggle&, int index, bool locked) { raised.emplace_back(index, locked); });
        Frame();
        // Tapped by position and not by calling the handle, because the selector has to catch the
        // tap when it covers that handle.
        Tap(CenterOf(toggle->Handle(c.tapped)->GetNode()));
        EXPECT_EQ(toggle->ActiveIndex(), c.after) << c.handles << " handles, " << c.active << " tapped " << c.tapped;
        if (c.raised < 0) {
            EXPECT_TRUE(raised.empty());
        } else {
            ASSERT_EQ(raised.size(), 1u);
            EXPECT_EQ(raised[0].first, c.raised);
        }
        // The filler spans the gaps between handles, so two handles give 0 or 1, and three give 0,
        // 0.5 or 1.
        EXPECT_NEAR(toggle->Filler()->FillAmount(), static_cast<float>(c.after) / (c.handles - 1), 1e-6f);
        // The selector stands over the active handle.
        EXPECT_NEAR(CenterOf(toggle->Selector()->GetNode()).x, CenterOf(toggle->Handle(c.after)->GetNode()).x, 1);
        // The listener holds a reference to this turn's raised list, so the toggle goes before the
        // list leaves scope. It also clears the canvas for the next case.
        canvas->DestroyChildren();
        Frame();
    }
}

TEST_F(SettingsTest, LockedHandlesReportTheirLockAndKeepTheChoice) {
    Ref<SettingsToggle> toggle;
    Build(View<SettingsToggle>(3).Bind(toggle));
    std::vector<std::pair<int, bool>> raised;
    toggle->Clicked.Add(&*toggle, [&](SettingsToggle&, int index, bool locked) { raised.emplace_back(index, locked); });
    toggle->Assign(0, std::vector<bool>{false, true, false});
    EXPECT_EQ(toggle->HandleSprite(1), SettingsToggle::EmptyHandleSprite);
    EXPECT_EQ(toggle->HandleSprite(2), SettingsToggle::FilledHandleSprite);
    // Handle 1 is locked, so the click is reported with its lock and index 0 stays active. The
    // selector, standing at 0, then tries to step inwards to the same handle, hence the same pair
    // twice.
    toggle->ClickHandle(1);
    toggle->ClickSelector();
    EXPECT_EQ(toggle->ActiveIndex(), 0);
    EXPECT_EQ(raised, (std::vector<std::pair<int, bool>>{{1, true}, {1, true}}));
    // With no list every handle is locked.
    toggle->Assign(2, std::nullopt);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(toggle->IsLocked(i));
    // Three handles have the indices 0 to 2, so 3 is refused even though the lock list is absent.
    EXPECT_THROW(toggle->Assign(3, std::nullopt), std::exception);
}

TEST_F(SettingsTest, SoundSwitchAndSliderFollowTheStoredVolumesAndSurviveARelaunch) {
    // Both values have to be stored before the panel is built, since it draws its icon and label
    // from them.
    Preferences::SetFloat(game::DeviceSound::DEVICE_SOUND, 0);
    Preferences::SetInt(game::DeviceSound::DEVICE_SOUND_SWITCH, 0);
    auto& panel = Panel<game::AudioSettingsPanel>();
    EXPECT_TRUE(panel.m_SoundDisabledIcon->IsActive());
    EXPECT_EQ(panel.m_SoundLabel->GetText(), "0");

    // Switching on a bus stored at 0 gives it half volume.
    Tap(CenterOf(panel.m_SoundButton->GetNode()));
    EXPECT_TRUE(game::DeviceSound::SoundSwitch());
    EXPECT_FLOAT_EQ(game::DeviceSound::SoundVolume(), 0.5f);
    EXPECT_FALSE(panel.m_SoundDisabledIcon->IsActive());
    EXPECT_FALSE(Audio::IsPaused(AudioBus::Sounds));
    EXPECT_EQ(panel.m_SoundLabel->GetText(), "50");

    // Switched off, the slider shows 0; moving it to the stored value leaves it off, to another turns it on.
    Tap(CenterOf(panel.m_SoundButton->GetNode()));
    EXPECT_TRUE(Audio::IsPaused(AudioBus::Sounds));
    EXPECT_FLOAT_EQ(panel.m_SoundSlider->Value(), 0);
    // While switched off, the slider shows 0 but the stored volume is still 0.5. Reporting that
    // same value is no change, so the switch must stay off.
    panel.SoundChanged(0.5f);
    EXPECT_FALSE(game::DeviceSound::SoundSwitch());
    // The label cuts the percentage down instead of rounding it: 0.579 shows as 57, not 58.
    panel.m_SoundSlider->SetValue(0.579f);
    EXPECT_TRUE(game::DeviceSound::SoundSwitch());
    EXPECT_EQ(panel.m_SoundLabel->GetText(), "57");

    panel.m_MusicSlider->SetValue(0.25f);
    // The volume is set first and the bus switched off afterwards, so after the relaunch the 0.25
    // must still be stored while the switch is off and the fresh label shows 0.
    Tap(CenterOf(panel.m_MusicButton->GetNode()));
    Relaunch();
    EXPECT_NEAR(game::DeviceSound::SoundVolume(), 0.579f, 1e-6f);
    EXPECT_TRUE(game::DeviceSound::SoundSwitch());
    EXPECT_NEAR(game::DeviceSound::MusicVolume(), 0.25f, 1e-6f);
    EXPECT_FALSE(game::DeviceSound::MusicSwitch());
    // A fresh panel shows what was stored.
    canvas->DestroyChildren();
    Frame();
    auto& again = Panel<game::AudioSettingsPanel>();
    EXPECT_EQ(again.m_SoundLabel->GetText(), "57");
    EXPECT_EQ(again.m_MusicLabel->GetText(), "0");
    EXPECT_TRUE(again.m_MusicDisabledIcon->IsActive());
}

TEST_F(SettingsTest, QualityTogglesBloomAndIsKeptForTheNextLaunch) {
    game::PostProcessingManager post;
    // Bloom can only be seen once a manager exists and a section has given it a profile, so this
    // comes before any change of quality.
    game::PostProcessingManager::UpdateVolume(game::GameSectionId::Region, BoardMapBiome::Forest);
    auto& panel = Panel<game::QualitySettingsPanel>();
    EXPECT_EQ(panel.m_Toggle->ActiveIndex(), 0);
    Tap(CenterOf(panel.m_Toggle->Handle(1)->GetNode()));
    EXPECT_EQ(Preferences::GetInt(game::QualitySettingsPanel::DEVICE_QUALITY), 1);
    EXPECT_EQ(App::QualityLevel(), 1);
    EXPECT_TRUE(Bloom());
    // Quality acts on bloom alone; color grading stays on at both levels.
    EXPECT_TRUE(Grading());
    // Tapping the active one of two flips it.
    Tap(CenterOf(panel.m_Toggle->Handle(1)->GetNode()));
    EXPECT_EQ(App::QualityLevel(), 0);
    EXPECT_FALSE(Bloom());
    EXPECT_TRUE(Grading());
    panel.SetQualitySetting(1);
    Relaunch();
    EXPECT_EQ(Preferences::GetInt(game::QualitySettingsPanel::DEVICE_QUALITY), 1);

    // The second argument picks the kind of text: false gives a translation key, true a plain
    // English name. Levels run from 0 to 1, so 2 throws.
    EXPECT_EQ(game::QualitySettingsPanel::GetQualityText(1, false), "quality_high_post");
    EXPECT_EQ(game::QualitySettingsPanel::GetQualityText(0, true), "Low");
    EXPECT_THROW(game::QualitySettingsPanel::GetQualityText(2, false), std::exception);
}

TEST_F(SettingsTest, LockedSpeedsNameTheirRequirementAndKeepTheSpeed) {
    auto& panel = Panel<game::SpeedSettingsPanel>();
    EXPECT_EQ(panel.m_SpeedTexts[1]->GetText(), "x1.5");
    EXPECT_FALSE(panel.m_Toggle->IsLocked(0));
    EXPECT_TRUE(panel.m_Toggle->IsLocked(1));
    EXPECT_TRUE(panel.m_Toggle->IsLocked(2));
    EXPECT_EQ(panel.m_Toggle->HandleSprite(2), SettingsToggle::EmptyHandleSprite);
    Tap(CenterOf(panel.m_Toggle->Handle(1)->GetNode()));
    // The tap on a locked speed must leave the game at X1 and answer with a flying text that names
    // the requirement, here level 4.
    EXPECT_EQ(GameRules::GameSpeedType(), GameSpeedType::X1);
    EXPECT_EQ(FlyingText(), LangHelper::GetRequirement(VORequirement::CreateLevelRequirement(4), false, {}));
    // It rises from the lock that was tapped, not from the middle of the screen over another setting.
    const Rect lock = panel.m_Toggle->Handle(1)->GetNode().WorldRect();
    const Node* flying = Scene::Find("FlightText");
    ASSERT_NE(flying, nullptr);
    const Vec2 text = flying->WorldRect().Center();
    EXPECT_GT(text.x, lock.min.x);
    EXPECT_LT(text.x, lock.max.x);
    // Heights grow upwards, so min.y is the lock's lower edge. The middle of the text may lie at
    // most one lock height from it.
    EXPECT_NEAR(text.y, lock.min.y, lock.Size().y) << "lock " << lock.min.y << "-" << lock.max.y;
}

TEST_F(SettingsTest, TheLastLockedSpeedsRequirementStaysOverItsRow) {
    // Risen from the last handle itself, a long requirement ran out past the window's edge on a phone.
    auto& panel = Panel<game::SpeedSettingsPanel>();
    ASSERT_TRUE(panel.m_Toggle->IsLocked(2));
    Tap(CenterOf(panel.m_Toggle->Handle(2)->GetNode()));
    // The text moves after it appears, so it is measured after twenty frames, and by its whole
    // rectangle, since a long text may have its middle inside the row and its end outside.
    for (int i = 0; i < 20; ++i)
        Frame();
    const Node* flying = Scene::Find("FlightText");
    ASSERT_NE(flying, nullptr);
    const Rect row = panel.GetNode().WorldRect();
    const Rect tip = flying->WorldRect();
    EXPECT_GE(tip.min.x, row.min.x) << tip.min.x << " left of " << row.min.x;
    EXPECT_LE(tip.max.x, row.max.x) << tip.max.x << " right of " << row.max.x;
}

TEST_F(SettingsTest, AutoEndTurnIsStoredAndItsOffPositionNeverLocked) {
    auto& panel = Panel<game::AutoEndTurnPanel>();
    EXPECT_FALSE(panel.m_Toggle->IsLocked(0));
    // Whether the on position is locked depends on the loaded player and tables. The test asks the
    // rules for the answer and follows the branch that applies.
    EXPECT_EQ(panel.m_Toggle->IsLocked(1), !GameRules::CheckRequirement(game::AutoEndTurnPanel::Requirement()));
    if (!panel.m_Toggle->IsLocked(1)) {
        Tap(CenterOf(panel.m_Toggle->Handle(1)->GetNode()));
        EXPECT_EQ(Preferences::GetInt(game::AutoEndTurnPanel::DEVICE_AUTO_END_TURN), 1);
    } else {
        Tap(CenterOf(panel.m_Toggle->Handle(1)->GetNode()));
        // The default of 0 covers a key that was never written, which is what a refused tap should
        // leave behind.
        EXPECT_EQ(Preferences::GetInt(game::AutoEndTurnPanel::DEVICE_AUTO_END_TURN, 0), 0);
        EXPECT_EQ(FlyingText(), LangHelper::GetRequirement(game::AutoEndTurnPanel::Requirement(), false, {}));
    }
}

TEST_F(SettingsTest, EverySwitchNamesEachOfItsPositionsUnderItsHandle) {
    // A word under the handle, within its width, that tells which end is on.
    const auto named = [](Node& panel, const SettingsToggle& toggle, const char* which) {
        for (int i = 0; i < toggle.HandleCount(); ++i) {
            const Rect handle = toggle.Handle(i)->GetNode().WorldRect();
            const bool found = std::ranges::any_of(panel.GetAllInChildren<TextLabel>(false), [&](TextLabel* label) {
                const Rect at = label->GetNode().WorldRect();
                return !label->GetText().empty() && at.max.y <= handle.min.y + 1 && at.Center().x > handle.min.x &&
                       at.Center().x < handle.max.x;
            });
            EXPECT_TRUE(found) << which << ": nothing under position " << i;
        }
    };
    auto& quality = Panel<game::QualitySettingsPanel>();
    named(quality.GetNode(), *quality.m_Toggle, "graphics");
    auto& speed = Panel<game::SpeedSettingsPanel>();
    named(speed.GetNode(), *speed.m_Toggle, "speed");
    auto& autoEnd = Panel<game::AutoEndTurnPanel>();
    named(autoEnd.GetNode(), *autoEnd.m_Toggle, "automatic end of turn");
}

TEST_F(SettingsTest, TimeScaleButtonGoesGreenAtItsValueAndBackToOne) {
    Ref<game::ToggleTimeScaleButton> button;
    Build(View<game::ToggleTimeScaleButton>(3.0f).Bind(button).Size(240, 120));
    Frame();
    EXPECT_EQ(button->m_Text->GetText(), "x3");
    Tap(CenterOf(button->GetNode()));
    EXPECT_FLOAT_EQ(GameRules::TimeScale(), 3);
    EXPECT_EQ(button->m_Button->NormalColor, (Color{0, 1, 0, 1}));
    Tap(CenterOf(button->GetNode()));
    // The second tap goes back to the time scale listed for the X1 speed and not to a fixed 1, so
    // the check reads it from the same table.
    EXPECT_FLOAT_EQ(GameRules::TimeScale(), References::GAME_SPEED_DICT.at(GameSpeedType::X1).TimeScale);
    EXPECT_EQ(button->m_Button->NormalColor, (Color{1, 1, 1, 1}));
}

TEST_F(SettingsTest, LanguageListLeavesOutTheCurrentOneAndAChoiceRestarts) {
    // Fixes the current language, so the entry that must be left out is known.
    kit::Lang::SetLocale(kit::Locale::EN);
    Ref<game::LangDropdown> dropdown;
    Build(View<game::LangDropdown>().Bind(dropdown).Width(800));
    int restarts = 0;
    // Replaces the restart with a counter, so the choice can be checked while the test goes on
    // running.
    dropdown->Restart = [&] { ++restarts; };
    Frame();
    const std::string english = LangHelper::EnabledLocales().Find(kit::Locale::EN)->Name;
    const auto& options = dropdown->m_Dropdown->Options();
    EXPECT_EQ(std::ranges::find(options, english), options.end());
    // The current language is not among the options, so no index can stand for it. The dropdown
    // stays at -1 and the separate current item shows the name.
    EXPECT_EQ(dropdown->m_Dropdown->Value(), -1);
    EXPECT_EQ(dropdown->_curLangItem->m_Text->GetText(), english);
    EXPECT_EQ(game::LangDropdownItem::FlagKey(kit::Locale::EN),
              "Icons/CountryFlags/country_flags.spriteatlas[lang_en]");
    ASSERT_FALSE(options.empty());
    // Taken as a copy, because options is a reference into the dropdown and a choice may change
    // that list.
    const std::string chosen = options[0];
    dropdown->m_Dropdown->SetValue(0);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(LangHelper::EnabledLocales().Find(kit::Lang::locale())->Name, chosen);
    // The locale is global, and the choice above has just changed it.
    kit::Lang::SetLocale(kit::Locale::EN);
}

TEST_F(SettingsTest, DeveloperModeNeedsTheAdminFlagAndTheService) {
    Quorvane::SetIsAdmin(false);
    // Without the admin flag the request is dropped: the stored developer setting itself stays
    // false.
    game::DebugElement::SetShowCheats(true);
    EXPECT_FALSE(GameRules::Developer().IsShowCheats);
    EXPECT_FALSE(Quorvane::IsAdmin());

    Quorvane::SetIsAdmin(true);
    Node& element = Area().AddChild("DevOnly");
    element.Add<game::DebugElement>();
    game::DebugElement::SetShowCheats(true);
    EXPECT_TRUE(GameRules::Developer().IsShowCheats);
    // With the admin flag the setting is stored, but it has no effect until the service is on too.
    // The element hides itself for as long as any of the conditions is missing.
    EXPECT_FALSE(game::DebugElement::IsShowCheats());
    EXPECT_FALSE(element.IsActive());
    game::DebugElement::SetAdminServiceEnabled(true);
    EXPECT_TRUE(game::DebugElement::IsShowCheats());
    // Enabling the service brings the element back without a second SetShowCheats, so elements
    // must follow either change.
    EXPECT_TRUE(element.IsActive());
    game::DebugElement::SetShowCheats(false);
    EXPECT_FALSE(element.IsActive());
    Quorvane::SetIsAdmin(false);
}

/// The device panels in one dialog on the stack, drawn to look at.
class SettingsDialog : public game::BaseDialog {
public:
    Element Build() {
        return DialogFrame("settings_title", {.close = &CloseBt},
                           {View<game::DeviceSettingsPanel>().Bind(panels).FillWidth()})
            .Name("SettingsDialog");
    }
    // Filled in when the blueprint is built, so it is empty before the dialog has been shown.
    Ref<game::DeviceSettingsPanel> panels;
};

TEST_F(SettingsTest, ThePanelsOpenThroughTheDialogStackAndClose) {
    game::Dialogs::Start(Area());
    // Counted after Start, so that nodes made by the dialog stack itself belong to the baseline.
    const int nodes = Scene::NodeCount();
    const Prefab prefab("SettingsDialog", [](Node& node) { View<SettingsDialog>().blueprint.BuildInto(node); });
    auto* dialog = game::Dialogs::ShowDialog<SettingsDialog>(prefab);
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 20; ++i)
        Frame();
    ASSERT_TRUE(dialog->panels);
    Tap(CenterOf(dialog->panels->Quality->m_Toggle->Handle(1)->GetNode()));
    EXPECT_EQ(Preferences::GetInt(game::QualitySettingsPanel::DEVICE_QUALITY), 1);
    // The picture is written to the test's temporary folder to be looked at; nothing compares it.
    const Bitmap picture = Renderer::Capture({540, 960});
    picture.SavePng(Path(testing::TempDir()) / "vellmoor_settings_panels.png");
    dialog->Close();
    // Closing takes some frames as well, so the open count and the nodes are checked only after
    // they have run.
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(game::Dialogs::OpenCount(), 0u);
    EXPECT_LE(Scene::NodeCount(), nodes);
    game::Dialogs::Reset();
}

// A build with a page for a legal text opens it in the browser; one without shows the game's own text in place of a
// made-up address.
TEST_F(SettingsTest, ALegalButtonOpensTheBuildsPageOrShowsTheGamesOwnText) {
    game::Dialogs::Start(Area());
    kit::QuorvaneSettings settings = kit::QuorvaneSettings::Instance();
    settings.privacyPolicyUrl = "https://example.org/privacy";
    settings.termsOfServiceUrl = "";
    // Puts an altered copy of the settings in force for this test. The reset near the end removes
    // it again, so later tests see the usual values.
    kit::KitState::Get().settings = settings;
    std::vector<std::string> opened;
    // The connection is held in a named variable so that the subscription lasts for the whole
    // test.
    const Connection heard = Device::UrlOpened().Subscribe([&](const std::string& url) { opened.push_back(url); });

    game::Dialogs::ShowLegalDocument(game::Dialogs::LegalDocument::PrivacyPolicy);
    Frame();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
    EXPECT_EQ(game::Dialogs::OpenCount(), 0u);

    game::Dialogs::ShowLegalDocument(game::Dialogs::LegalDocument::TermsOfService);
    Frame();
    // The count is still one: the terms went to the alert and no second address was opened.
    EXPECT_EQ(opened.size(), 1u);
    auto* alert = game::Dialogs::FindDialog<game::OptionDialog>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->Title(), kit::Lang::GetString("settings_terms"));
    EXPECT_EQ(alert->MainText().GetText(), kit::Lang::GetString("settings_terms_text"));
    kit::KitState::Get().settings.reset();
    game::Dialogs::Reset();
}

} // namespace
} // namespace vm::test
