/*
 * Builds the settings panels for sound, graphics quality, game speed, automatic end of turn and
 * language, along with a button that toggles the time scale. The panels that own controls follow
 * one cycle: Build lays them out, OnCreated attaches the handlers, and OnEnabled loads the current
 * values. Those values live in DeviceSound, Preferences, GameRules and kit::Lang; the controls
 * only mirror them, so a handler writes there first and the display follows. The speed panel and
 * the time-scale button also subscribe to changes while enabled and drop the subscription in
 * OnDisabled.
 */
#include "game/settings/settings_panels.h"

#include "base/error.h"
#include "base/log.h"
#include "base/preferences.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/audio/audio.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/settings/debug_element.h"
#include "game/settings/device_sound.h"
#include "game/settings/lighting.h"
#include "game/ui/ui_factory.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/util/lang_helper.h"

#include <cmath>

namespace vm::game {

using namespace ui;

namespace {

// An empty sound name means no sound is played.
void PlayPress(const std::string& sound) {
    if (!sound.empty())
        Audio::PlayOneShot(sound);
}

/// What opens a locked handle, rising from that handle's row: in the middle of the screen it stood over another
/// setting.
void TellLock(const SettingsToggle& toggle, int index, std::string text) {
    const Ref<Node>& root = UIFactory::CanvasRoot();
    const Ref<PushButton> handle = toggle.Handle(index);
    // Without a canvas or a handle there is nothing to anchor to, so the text is shown by the
    // plain call, with no position of its own.
    if (!root || !handle) {
        UIFactory::FlightText(std::move(text), false);
        return;
    }
    // Centred over the whole row, so that a long requirement for the last handle stays inside the window.
    const Rect lock = handle->GetNode().WorldRect();
    const Rect row = toggle.GetNode().WorldRect();
    UIFactory::FlightOptions options;
    options.parent = root;
    // The x comes from the row and the y from the handle: a row from x 100 to 500 and a handle
    // whose min.y is 300 give the world point (300, 300). It is converted to the root's local
    // space because the text becomes the root's child.
    options.customPosition = root->InverseTransformPoint(Vec3(row.Center().x, lock.min.y, 0));
    // The conversion can leave a depth, which is dropped to keep the text in the canvas plane.
    options.customPosition->z = 0;
    options.isScale = true;
    UIFactory::FlightText(std::move(text), options);
}

/// A bus's value as the slider and its label show it: the label truncates to whole percent.
void ShowVolume(Slider& slider, TextLabel& label, float value) {
    // The volume handlers call this from inside ValueChanged, so a notifying setter would start
    // them again.
    slider.SetValueWithoutNotify(value);
    label.SetText(fmt::format("{0}", static_cast<int>(value * 100)));
}

constexpr float PanelWidth = 860;
constexpr const char* SoundIcon = "Shell/Sound";
constexpr const char* MusicIcon = "Shell/Music";

// The tolerance is 1e-6 for values up to 1 and grows with the larger value above that: for 4 it is
// about 4e-6. So 0.5 and 0.5000005 count as equal, while 0.5 and 0.51 do not.
bool Approximately(float a, float b) {
    return std::abs(a - b) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

// One layout serves both buses; the four references are the panel's own fields, which its handlers
// use later. The slider runs from 0 to 1, the same scale as the stored volume, and ShowVolume
// turns that into percent. The title key also forms the node names, such as
// "settings_sound_switch".
Element BusRow(const char* titleKey, const char* icon, Ref<PushButton>& button, Ref<Node>& disabledIcon,
               Ref<TextLabel>& label, Ref<Slider>& slider) {
    return Row({Tappable(
                    Box({Icon(icon, theme::IconMedium),
                         Icon(theme::art::Close, theme::IconSmall).Bind(disabledIcon).CenterAt(anchor::BottomRight)}))
                    .Bind(button)
                    .Size(theme::IconMedium)
                    .Name(std::string(titleKey) + "_switch"),
                Column({Label(titleKey, theme::Strong), SliderBar(0, 1).Bind(slider).FillWidth()}).FillWidth().Gap(8),
                Label(theme::Number).Bind(label).Width(110).Name(std::string(titleKey) + "_value")})
        .AlignMiddle();
}

const GameSpeedPreset& Preset(GameSpeedType type) {
    return References::GAME_SPEED_DICT.at(type);
}

} // namespace

// The sound and music switches and sliders.

Element AudioSettingsPanel::Build() {
    return Column(
               {BusRow("settings_sound", SoundIcon, m_SoundButton, m_SoundDisabledIcon, m_SoundLabel, m_SoundSlider),
                BusRow("settings_music", MusicIcon, m_MusicButton, m_MusicDisabledIcon, m_MusicLabel, m_MusicSlider)})
        .Gap(24)
        .Width(PanelWidth);
}

// Filling the sliders in OnEnabled does not reach these handlers, because ShowVolume sets them
// without notifying.
void AudioSettingsPanel::OnCreated() {
    m_SoundSlider->ValueChanged.Add(this, [this](float value) { SoundChanged(value); });
    m_MusicSlider->ValueChanged.Add(this, [this](float value) { MusicChanged(value); });
    m_SoundButton->Clicked.Add(this, [this] { SoundSwitchPressed(); });
    m_MusicButton->Clicked.Add(this, [this] { MusicSwitchPressed(); });
}

// A bus that is switched off shows 0 while its stored volume is left alone. With 0.5 stored and
// the switch off, the slider stands at 0; turning the switch on brings back 50.
void AudioSettingsPanel::OnEnabled() {
    const bool sound = DeviceSound::SoundSwitch();
    m_SoundDisabledIcon->SetActive(!sound);
    ShowVolume(*m_SoundSlider, *m_SoundLabel, sound ? DeviceSound::SoundVolume() : 0);
    const bool music = DeviceSound::MusicSwitch();
    m_MusicDisabledIcon->SetActive(!music);
    ShowVolume(*m_MusicSlider, *m_MusicLabel, music ? DeviceSound::MusicVolume() : 0);
}

void AudioSettingsPanel::SoundSwitchPressed() {
    const bool on = !DeviceSound::SoundSwitch();
    DeviceSound::SetSoundSwitch(on);
    m_SoundDisabledIcon->SetActive(!on);
    // Turning on a bus that was silenced by its slider gives it half volume rather than nothing.
    if (on && DeviceSound::SoundVolume() == 0)
        DeviceSound::SetSound(0.5f);
    // Comes after the half-volume step, so the slider shows the volume that now applies.
    ShowVolume(*m_SoundSlider, *m_SoundLabel, on ? DeviceSound::SoundVolume() : 0);
}

void AudioSettingsPanel::MusicSwitchPressed() {
    const bool on = !DeviceSound::MusicSwitch();
    DeviceSound::SetMusicSwitch(on);
    m_MusicDisabledIcon->SetActive(!on);
    // A stored volume of 0 becomes 0.5 and the label reads 50; any other stored volume is kept.
    if (on && DeviceSound::MusicVolume() == 0)
        DeviceSound::SetMusic(0.5f);
    ShowVolume(*m_MusicSlider, *m_MusicLabel, on ? DeviceSound::MusicVolume() : 0);
}

void AudioSettingsPanel::SoundChanged(float value) {
    // Taken before SetSound overwrites it, since the test below needs the earlier volume.
    const float old = DeviceSound::SoundVolume();
    PlayPress(m_ButtonPressSettingsEvent);
    DeviceSound::SetSound(value);
    ShowVolume(*m_SoundSlider, *m_SoundLabel, value);
    // Moving the slider of a muted bus turns it on: with 0.5 stored and the switch off, a move to
    // 0.3 stores 0.3, sets the switch and hides the crossed icon. A value equal to the stored one
    // leaves the switch as it is.
    if (!DeviceSound::SoundSwitch() && !Approximately(value, old)) {
        DeviceSound::SetSoundSwitch(true);
        m_SoundDisabledIcon->SetActive(false);
    }
}

// Follows the same steps as SoundChanged, except that no press sound is played.
void AudioSettingsPanel::MusicChanged(float value) {
    const float old = DeviceSound::MusicVolume();
    DeviceSound::SetMusic(value);
    ShowVolume(*m_MusicSlider, *m_MusicLabel, value);
    if (!DeviceSound::MusicSwitch() && !Approximately(value, old)) {
        DeviceSound::SetMusicSwitch(true);
        m_MusicDisabledIcon->SetActive(false);
    }
}

// Graphics quality.

Element QualitySettingsPanel::Build() {
    // Each position is named under its handle, as the battle speed's are.
    return Column({Label("settings_quality", theme::Strong),
                   View<SettingsToggle>(2).Bind(m_Toggle).Name("QualityToggle"),
                   Row({Label(GetQualityText(0, false), theme::Caption).Width(SettingsToggle::HandleStep),
                        Label(GetQualityText(1, false), theme::Caption).Width(SettingsToggle::HandleStep)})
                       .Gap(0)})
        .Gap(8);
}

// The handle's index is itself the quality value. The lock flag is ignored because OnEnabled
// assigns both positions as unlocked.
void QualitySettingsPanel::OnCreated() {
    m_Toggle->Clicked.Add(this, [this](SettingsToggle&, int index, bool) { SetQualitySetting(index); });
}

// A missing preference counts as 0. The clamp affects only what is shown: a stored 3 would select
// position 1 and stay 3 in the preferences until a handle is pressed.
void QualitySettingsPanel::OnEnabled() {
    // Start-up keeps the stored value within 0..1.
    m_Toggle->Assign(std::clamp(Preferences::GetInt(DEVICE_QUALITY, 0), 0, 1), std::vector<bool>{false, false});
}

// With translate false the language key itself is returned, which is what Build and the statistics
// use. Values other than 0 and 1 end in Fail.
std::string QualitySettingsPanel::GetQualityText(int value, bool translate) {
    std::string key;
    if (value == 0)
        key = "quality_low";
    else if (value == 1)
        key = "quality_high_post";
    else
        Fail("Specified argument was out of the range of valid values. (Parameter 'value', value {})", value);
    return translate ? kit::Lang::GetString(key) : key;
}

void QualitySettingsPanel::SetQualitySetting(int value) {
    // Looked up first, so a value out of range fails before anything is stored or applied. The
    // text is the key and not its translation, which keeps the reported fact the same in each
    // language.
    const std::string text = GetQualityText(value, false);
    PlayPress(m_ButtonPressSettingsEvent);
    // The stored value is what OnEnabled reads next time; the call after it makes the change take
    // effect now.
    Preferences::SetInt(DEVICE_QUALITY, value);
    ApplyDeviceQuality(value);
    GameRules::SendFactToStat("QualityPanel", "SetQuality", {{"value", std::to_string(value)}, {"text", text}});
    if (DebugElement::IsShowCheats())
        Log::Info("(adm) set {0} ({1})", value, text);
}

// Game speed.

Element SpeedSettingsPanel::Build() {
    // One label is made per speed, all bound to the same list, so m_SpeedTexts[i] belongs to
    // SpeedTypes[i]. Refresh relies on that order. Each is one handle step wide so that it stands
    // under its handle.
    Elements texts;
    for (std::size_t i = 0; i < SpeedTypes.size(); ++i)
        texts.push_back(Label(theme::Caption).Bind(m_SpeedTexts).Width(SettingsToggle::HandleStep));
    return Column({Label("settings_speed", theme::Strong),
                   View<SettingsToggle>(static_cast<int>(SpeedTypes.size())).Bind(m_Toggle).Name("SpeedToggle"),
                   Row(std::move(texts)).Gap(0)})
        .Gap(8);
}

// Turns the current speed into its position in SpeedTypes, which is also the handle's index;
// SetSpeedIndex is the way back. A speed that is not in the list ends in Fail.
int SpeedSettingsPanel::SpeedIndex() const {
    const GameSpeedType current = GameRules::GameSpeedType();
    for (std::size_t i = 0; i < SpeedTypes.size(); ++i)
        if (SpeedTypes[i] == current)
            return static_cast<int>(i);
    Fail("Sequence contains no matching element: game speed {}", static_cast<int>(current));
}

void SpeedSettingsPanel::SetSpeedIndex(int index) {
    GameRules::SetGameSpeedType(SpeedTypes.at(static_cast<std::size_t>(index)));
}

void SpeedSettingsPanel::OnCreated() {
    // The lock flag is the one last given by Refresh. A free handle sets the speed; a locked one
    // changes nothing and names the first of its requirements.
    m_Toggle->Clicked.Add(this, [this](SettingsToggle&, int index, bool locked) {
        const GameSpeedPreset& preset = Preset(SpeedTypes.at(static_cast<std::size_t>(index)));
        if (!locked) {
            SetSpeedIndex(index);
            PlayPress(m_ButtonPressSettingsEvent);
        } else if (!preset.Requirements.empty()) {
            TellLock(*m_Toggle, index, LangHelper::GetRequirement(preset.Requirements.front(), false, {}));
        }
    });
}

void SpeedSettingsPanel::OnEnabled() {
    Refresh();
    // A change in bonuses or subscriptions can lock or unlock a speed while the panel is open, so
    // the handles are then worked out again.
    _subscription = GameRules::BonusesSubscriptionChanged().Subscribe([this](const std::string&) { Refresh(); });
}

void SpeedSettingsPanel::OnDisabled() {
    // Assigning an empty subscription lets go of the old one, so the callback, which holds this
    // panel's pointer, does not run while the panel is disabled.
    _subscription = {};
}

void SpeedSettingsPanel::Refresh() {
    std::vector<bool> locked;
    for (std::size_t i = 0; i < SpeedTypes.size(); ++i) {
        const GameSpeedPreset& preset = Preset(SpeedTypes[i]);
        m_SpeedTexts[i]->SetText(preset.Name);
        // The toggle wants true for locked, hence the negated check. The list must keep the order
        // of SpeedTypes, since Assign matches it to the handles by position.
        locked.push_back(!GameRules::CheckRequirementAny(preset.Requirements));
    }
    m_Toggle->Assign(SpeedIndex(), locked);
}

// Automatic end of turn.

Element AutoEndTurnPanel::Build() {
    // Without its words the switch does not tell which end is on.
    return Column({Label("settings_auto_end_turn", theme::Strong),
                   View<SettingsToggle>(2).Bind(m_Toggle).Name("AutoEndTurnToggle"),
                   Row({Label("settings_auto_end_turn_off", theme::Caption).Width(SettingsToggle::HandleStep),
                        Label("settings_auto_end_turn_on", theme::Caption).Width(SettingsToggle::HandleStep)})
                       .Gap(0)})
        .Gap(8);
}

// The lock in OnEnabled and the explanation in the click handler both take the rule from here, so
// they cannot disagree.
const VORequirement& AutoEndTurnPanel::Requirement() {
    return References::AUTO_END_TURN_REQUIREMENT;
}

void AutoEndTurnPanel::OnCreated() {
    m_Toggle->Clicked.Add(this, [this](SettingsToggle&, int index, bool locked) {
        // Leaves before the preference is written, so a locked choice is explained but not stored.
        if (locked) {
            TellLock(*m_Toggle, index, LangHelper::GetRequirement(Requirement(), false, {}));
            return;
        }
        PlayPress(m_ButtonPressSettingsEvent);
        // The index is the stored value: 0 for the handle labelled off, 1 for the one labelled on.
        Preferences::SetInt(DEVICE_AUTO_END_TURN, index);
    });
}

void AutoEndTurnPanel::OnEnabled() {
    // Only the second position can be locked; switching the feature off needs no requirement.
    m_Toggle->Assign(std::clamp(Preferences::GetInt(DEVICE_AUTO_END_TURN, 0), 0, 1),
                     std::vector<bool>{false, !GameRules::CheckRequirement(Requirement())});
}

// The time-scale button.

Element ToggleTimeScaleButton::Build() {
    return ButtonWith({Label(theme::ButtonText).Bind(m_Text)}, theme::Quiet).Bind(m_Button).Name("TimeScaleButton");
}

void ToggleTimeScaleButton::OnCreated() {
    m_Button->Clicked.Add(this, [this] { Clicked(); });
}

void ToggleTimeScaleButton::OnEnabled() {
    // The scale can be changed from elsewhere, so the colour follows the event and not only this
    // button's own clicks.
    _subscription = GameRules::TimeScaleChanged().Subscribe([this](float) { Refresh(); });
    Refresh();
}

void ToggleTimeScaleButton::OnDisabled() {
    _subscription = {};
}

bool ToggleTimeScaleButton::IsNewTimeScale() const {
    return Approximately(GameRules::TimeScale(), m_NewTimeScale);
}

void ToggleTimeScaleButton::Refresh() {
    m_Text->SetText(fmt::format("x{0}", m_NewTimeScale));
    // Green while this button's scale is in force, white otherwise.
    const Color color = IsNewTimeScale() ? Color{0, 1, 0, 1} : Color{1, 1, 1, 1};
    // The colour goes into the button's normal state as well as straight to the image, so a later
    // state refresh does not bring back the old one.
    m_Button->NormalColor = color;
    m_Button->RefreshState();
    if (Image* image = m_Button->GetNode().Get<Image>())
        image->SetColor(color);
}

// Switches between this button's own scale and that of the X1 preset. It does not repaint the
// button itself; that is left to the TimeScaleChanged subscription.
void ToggleTimeScaleButton::Clicked() {
    if (GameRules::TimeScale() != m_NewTimeScale)
        GameRules::SetTimeScale(m_NewTimeScale);
    else
        GameRules::SetTimeScale(Preset(GameSpeedType::X1).TimeScale);
}

// The language selector.

Element LangDropdownItem::Build() {
    return Row({Icon(theme::IconSmall).Bind(m_Icon), Label(theme::Body).Bind(m_Text).NoWrap()}).Gap(12).AlignMiddle();
}

// With m_AutoRefresh set, the item works out its language from the text already in its label, so
// that text must be in place by now.
void LangDropdownItem::OnStart() {
    if (m_AutoRefresh)
        RefreshByAssignedText();
}

// The enum name is lowered to match the sprite names: RU gives the key ending in "[lang_ru]".
std::string LangDropdownItem::FlagKey(kit::Locale locale) {
    return "Icons/CountryFlags/country_flags.spriteatlas[lang_" + ToLower(EnumName(locale)) + "]";
}

// The label has to match a locale's Name exactly; text that belongs to no enabled locale ends in
// Fail.
void LangDropdownItem::RefreshByAssignedText() {
    for (const auto& [locale, info] : LangHelper::EnabledLocales())
        if (info.Name == m_Text->GetText()) {
            Refresh(locale);
            return;
        }
    Fail("Sequence contains no matching element: language '{}'", m_Text->GetText());
}

void LangDropdownItem::Refresh(kit::Locale locale) {
    // Kept in a local because info points into it and is used further down.
    const auto enabled = LangHelper::EnabledLocales();
    const LangHelper::LocaleInfo* info = enabled.Find(locale);
    if (!info)
        Fail("Sequence contains no matching element: language {}", EnumName(locale));
    m_Text->SetText(info->Name);
    FlagSprite = FlagKey(locale);
    // The flags are art of their own; a missing one leaves the name alone.
    auto sprite = Catalogue::Find<Sprite>(FlagSprite);
    m_Icon->SetSprite(sprite);
    m_Icon->GetNode().SetActive(sprite != nullptr);
}

Element LangDropdown::Build() {
    return Select({}, "")
        .Bind(m_Dropdown)
        .Size({PanelWidth, theme::IconMedium})
        .Add({View<LangDropdownItem>().Bind(_curLangItem).Stretch(Insets::All(12)).PassThrough()})
        .Name("LangDropdown");
}

void LangDropdown::OnCreated() {
    m_Dropdown->ValueChanged.Add(this, [this](int index) { ValueChanged(index); });
    // The face shows the current language with its flag instead of the caption.
    if (m_Dropdown->Caption)
        m_Dropdown->Caption->GetNode().SetActive(false);
    // A restart action supplied earlier is kept. The default fills the gap because ValueChanged
    // calls Restart without testing it.
    if (!Restart)
        Restart = [] { GameRules::RestartGame(); };
}

void LangDropdown::OnEnabled() {
    Refresh();
}

void LangDropdown::Refresh() {
    const kit::Locale current = kit::Lang::locale();
    const auto enabled = LangHelper::EnabledLocales();
    const LangHelper::LocaleInfo* currentInfo = enabled.Find(current);
    if (!currentInfo)
        Fail("Sequence contains no matching element: language {}", EnumName(current));
    std::vector<std::pair<int, kit::Locale>> others;
    for (const auto& [locale, info] : enabled)
        if (locale != current)
            others.emplace_back(info.Order, locale);
    // Sorted by each language's Order, so 3, 1, 2 are listed as 1, 2, 3. The sort is stable:
    // languages with the same Order keep their order in the table.
    StableSort(others, [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> options, flags;
    for (const auto& [order, locale] : others) {
        // The name and the flag are added in the same pass, so option i and flag i always belong
        // to the same language.
        options.push_back(enabled.Find(locale)->Name);
        flags.push_back(LangDropdownItem::FlagKey(locale));
    }
    m_Dropdown->SetOptions(options);
    // Each option shows its flag as the face does.
    m_Dropdown->OptionIcons = std::move(flags);
    // The current language is not listed, so nothing is selected and the face shows it.
    int selected = -1;
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i] == currentInfo->Name)
            selected = static_cast<int>(i);
    // Must not notify: ValueChanged would take it for the player's choice, and that path changes
    // the locale and restarts.
    m_Dropdown->SetValueWithoutNotify(selected);
    _curLangItem->Refresh(current);
}

void LangDropdown::ValueChanged(int index) {
    // An index of -1, meaning nothing is selected, is ignored here, as is one past the end.
    if (index < 0 || index >= static_cast<int>(m_Dropdown->Options().size()))
        return;
    const std::string& text = m_Dropdown->Options()[static_cast<std::size_t>(index)];
    std::optional<kit::Locale> chosen;
    // The dropdown holds only names, so the locale is found again by comparing them.
    for (const auto& [locale, info] : LangHelper::EnabledLocales())
        if (info.Name == text)
            chosen = locale;
    if (!chosen)
        Fail("Sequence contains no matching element: language '{}'", text);
    // Read before SetLocale, or the reported fact would carry the new language as both old and
    // new.
    const kit::Locale old = kit::Lang::locale();
    kit::Lang::SetLocale(*chosen);
    // Screens that outlive the reload, such as the castle, still show the old language's texts.
    TextLabel::RetranslateAll();
    GameRules::SendFactToStat("LangDropdown", "ChangeLang",
                              {{"old", std::string(EnumName(old))}, {"new", std::string(EnumName(*chosen))}});
    // Comes last, after the locale is set, the texts are translated again and the fact is sent.
    Restart();
}

// The panels together.

Element DeviceSettingsPanel::Build() {
    // The size is fixed and not measured from the panels, so adding one here means checking Height
    // as well.
    return Column({View<LangDropdown>().Bind(Language), View<AudioSettingsPanel>().Bind(Audio),
                   View<QualitySettingsPanel>().Bind(Quality), View<SpeedSettingsPanel>().Bind(Speed),
                   View<AutoEndTurnPanel>().Bind(AutoEndTurn)})
        .Gap(28)
        .Size({PanelWidth, Height})
        .Name("DeviceSettings");
}

} // namespace vm::game
