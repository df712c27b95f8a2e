/*
 * Builds and fills the dialog for one castle building, in one of three modes: upgrade, speed-up or
 * complete. Build lays out the panels of all modes at once; Assign stores the building's figures,
 * shows the panel of the given mode and hides the others, and has to run again when the building's
 * state changes. The figures go first into the current stat panels with their deltas, and the
 * improvement panel then reuses that same data to show the gains. In speed-up mode OnSecondPassed
 * works out the time left, the price and the advert button from the fields Assign stored. Presses
 * go out through callbacks that the owner sets, so the dialog itself spends nothing and changes no
 * building.
 */
#include "game/screens/castle/castle_upgrade_dialog.h"

#include "base/log.h"
#include "base/text.h"
#include "engine/tween/tween.h"
#include "game/screens/castle/castle_section.h"
#include "game/shell/game_env.h"
#include "game/ui/widgets/cost_panel.h"
#include "game/ui/widgets/service_buttons.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/model/castle_env.h"
#include "rules/model/castle_upgrades.h"
#include "rules/model/shop/entity_ads_views_helper.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "rules/util/lang_helper.h"
#include "rules/util/utils.h"

#include <algorithm>
#include <cctype>

namespace vm::game {

using namespace ui;

namespace {

constexpr float BuildingIconSize = 240;

// Gives 0 when there is no game environment, so speeds are then worked out without a bonus.
// RefreshStatPanels uses one result for both the current and the next speed, which keeps their
// difference free of the bonus changing between them.
int BonusPercent() {
    if (!GameEnv::Exists())
        return 0;
    return castle_rules::MiningBonusPercent(GameEnv::UserEnv(), GameEnv::ShopEnv().IsBonusesSubscriptionActive());
}

std::string ShortNumber(int value) {
    return Utils::ConvertNumberToPrettyString(value, 9999);
}

} // namespace

// Both labels are built whatever the item is meant to show; Assign switches off the one its flags
// rule out, so the bound pointers can be used without a check.
Element StatItem::Build() {
    return Row({Icon(theme::IconSmall).Bind(m_Icon).Name("StatIcon"),
                Label(theme::Number).Bind(m_ValueText).Name("StatValue"),
                Label(theme::Number).Tint(theme::Good).Bind(m_DeltaValueText).Name("StatDelta")})
        .Gap(theme::GapSmall)
        .AlignMiddle();
}

// Keeps the full data even when a flag hides part of it: a panel that draws no deltas still
// carries them for HasGain and for the improvement panel.
void StatItem::Assign(const StatItemData& data) {
    Data = data;
    styles::LoadIcon(*m_Icon, VOCost::GetCostPath(data.Value.Kind, true));
    m_ValueText->GetNode().SetActive(m_HasValueText);
    if (m_HasValueText)
        m_ValueText->SetText(ShortNumber(data.Value.Count()));
    // Only a real gain is drawn. A delta of 20 appears with a plus sign, while an empty, zero or
    // negative one hides the label, so the fixed "+" is never put before a minus.
    const bool gain = data.DeltaValue && *data.DeltaValue > 0;
    m_DeltaValueText->GetNode().SetActive(m_HasDeltaValueText && gain);
    if (m_HasDeltaValueText && gain)
        m_DeltaValueText->SetText("+" + ShortNumber(*data.DeltaValue));
}

// Makes all slots up front and hidden, since the number of figures is known only in Assign. Names
// count from 1 while the array counts from 0: slot 0 is StatItem1.
Element StatPanel::Build() {
    Elements items;
    for (std::size_t i = 0; i < m_StatItems.size(); ++i)
        items.push_back(View<StatItem>(_hasValueText, _hasDeltaValueText)
                            .Bind(m_StatItems[i])
                            .Name(fmt::format("StatItem{}", i + 1))
                            .Hidden());
    return Panel(theme::Well, {Label(theme::Caption).Bind(m_NameText).Name("StatName"),
                               Column(std::move(items)).Gap(theme::GapSmall).Name("StatItems")})
        .Pad(theme::Gap, theme::GapSmall);
}

// Can be called again on the same panel: slots beyond the new figures are switched off, so a
// shorter list leaves nothing of a longer one on screen.
void StatPanel::Assign(const StatPanelData& data) {
    Data = data;
    m_NameText->SetKey(data.NameKey);
    // More figures than slots is a fault of the tables: the first ones are shown.
    if (data.StatItems.size() > m_StatItems.size())
        Log::Error("{} figures for {} slots in {}", data.StatItems.size(), m_StatItems.size(), data.NameKey);
    // The loop runs over the slots and not over the data, so surplus figures are never indexed
    // into the slot array. With two figures, slots 0 and 1 are filled and any later ones hidden.
    for (std::size_t i = 0; i < m_StatItems.size(); ++i) {
        const bool shown = i < data.StatItems.size();
        m_StatItems[i]->GetNode().SetActive(shown);
        if (shown)
            m_StatItems[i]->Assign(data.StatItems[i]);
    }
}

// Asks the stored data and not the labels, so it also works on panels built without delta texts.
// No figures, or figures without deltas, give false. The data outlives hiding the panel, so a
// caller must check separately that the panel is active.
bool StatPanel::HasGain() const {
    return std::any_of(Data.StatItems.begin(), Data.StatItems.end(),
                       [](const StatItemData& item) { return item.DeltaValue && *item.DeltaValue > 0; });
}

// The tree holds the panels of every mode, and Assign decides which are visible. The bound members
// are filled when this tree is built, so Assign and OnCreated depend on each Bind here.
Element CastleUpgradeDialog::Build() {
    Element head = Row({Icon(BuildingIconSize).Bind(m_Icon).Name("BuildingIcon"),
                        Column({Label<TextLabel>(theme::Heading).Bind(m_LevelLabel).Name("LevelLabel"),
                                Row({Icon(theme::art::Check, theme::IconSmall)
                                         .Tint(theme::Good)
                                         .Bind(m_OkRequirementIcon)
                                         .Name("OkRequirement"),
                                     Label(theme::Body).Bind(m_RequirementLabel).Name("RequirementLabel")})
                                    .Gap(theme::GapSmall)
                                    .Bind(m_RequirementRow)})
                            .Gap(theme::GapSmall)
                            .FillWidth()})
                       .Gap(theme::Gap);
    // These panels show values but not deltas; the matching panels under the improvement heading
    // have the flags the other way round.
    Element stats = Row({View<StatPanel>(true, false).Bind(m_CurMiningSpeedStatPanel).Name("MiningSpeedStat"),
                         View<StatPanel>(true, false).Bind(m_CurCapacityStatPanel).Name("CapacityStat"),
                         View<StatPanel>(true, false).Bind(m_CurTotalStorageStatPanel).Name("TotalStorageStat")})
                        .Gap(theme::Gap);
    // What the next level brings: its new feature and the gain of each figure above.
    Element improvement =
        Panel(theme::Parchment,
              {Label(theme::InkBody).Bind(m_NewFeatureLabel).Name("NewFeature"),
               Row({View<StatPanel>(false, true).Bind(m_NextMiningSpeedStatPanel).Name("NextMiningSpeedStat"),
                    View<StatPanel>(false, true).Bind(m_NextCapacityStatPanel).Name("NextCapacityStat"),
                    View<StatPanel>(false, true).Bind(m_NextTotalStorageStatPanel).Name("NextTotalStorageStat")})
                   .Gap(theme::Gap)})
            .FillWidth()
            .Bind(m_ImprovementPanel)
            .Name("ImprovementPanel");
    // The button's title is a label of its own, because Assign swaps its text between build and
    // upgrade and dims it apart from the button's colour.
    Element upgrade = Column({ComponentPrefabs::GroupCostPanel().Bind(m_CostPanel).Name("UpgradeCost"),
                              Label(theme::Caption).Bind(m_UpgradeTimeText).Name("UpgradeTime"),
                              ButtonWith({Label(theme::ButtonText).Bind(m_UpgradeButtonText)})
                                  .Bind(m_UpgradeButton)
                                  .Name("UpgradeButton")})
                          .Gap(theme::Gap)
                          .Bind(m_UpgradePanel)
                          .Name("UpgradePanel");
    // The heading over both buttons starts hidden; RefreshAdsButton shows either it or the heading
    // of the crystal button, never the two together.
    Element speedup =
        Column({Box({Bar(theme::Green).Bind(m_SpeedupBar).Name("SpeedupBar").FillWidth().Height(theme::BarHeight),
                     Label(theme::Small).Bind(m_SpeedupTimeText).Name("SpeedupTime")})
                    .FillWidth()
                    .Height(theme::BarHeight),
                // Two ways to finish: for crystals, with the price on the button, or for an advert, with its mark.
                // When the advert too would finish the upgrade, one heading says so over both buttons.
                Label(theme::Caption).Bind(m_BothSpeedupsLabel).Name("BothSpeedupsLabel").Hidden(),
                Row({Column({Label(theme::Caption).Bind(m_ResSpeedupLabel).Name("ResSpeedupLabel"),
                             ButtonWith({Icon(VOCost::GetCostPath(VOCost::Crystal, true), theme::IconSmall),
                                         Label(theme::ButtonText).Bind(m_ResSpeedupPrice).Name("SpeedupPrice")},
                                        theme::Premium)
                                 .Bind(m_ResSpeedupButton)
                                 .Name("ResSpeedupButton")})
                         .Gap(theme::GapSmall)
                         .AlignMiddle(),
                     Column({Label(theme::Caption).Bind(m_AdsSpeedupCooldownTimer).Name("AdsCooldown"),
                             ButtonWith({AdsButton::Mark(), Label(theme::ButtonText).Bind(m_AdsSpeedupLabel)},
                                        theme::Secondary)
                                 .Bind(m_AdsSpeedupButton)
                                 .Name("AdsSpeedupButton")})
                         .Gap(theme::GapSmall)
                         .AlignMiddle()})
                    .Gap(theme::Gap)
                    .AlignBottom()})
            .Gap(theme::Gap)
            .FillWidth()
            .Bind(m_SpeedupPanel)
            .Name("SpeedupPanel");
    Element complete = Column({Button("bt_complete").Bind(m_CompleteButton).Name("CompleteButton")})
                           .Bind(m_CompletePanel)
                           .Name("CompletePanel");
    // Any building name holds the ribbon; Assign puts the right one in.
    return DialogFrame(CastleEnv::BL_CAMP, {.close = &CloseBt, .title = &m_NameLabel},
                       {std::move(head), std::move(stats), std::move(improvement), std::move(upgrade),
                        std::move(speedup), std::move(complete)})
        .Name("CastleUpgradeDialog");
}

// The prefab is a function-local static: it is created on the first call, and the returned
// reference stays valid for later callers.
Prefab& CastleUpgradeDialog::Template() {
    static Prefab prefab("CastleUpgradeDialog",
                         [](Node& node) { View<CastleUpgradeDialog>().blueprint.BuildInto(node); });
    return prefab;
}

// Wires the four buttons once. What a press does is decided by the callback fields at that moment,
// so the owner may set or replace them after the dialog is created.
void CastleUpgradeDialog::OnCreated() {
    // Takes a pointer to the member and not its value, so the field is read at each press. An
    // empty callback makes the press do nothing.
    const auto forward = [this](std::function<void()> CastleUpgradeDialog::* handler) {
        return [this, handler] {
            // The handler may close and so destroy the dialog: run a copy.
            if (std::function<void()> action = this->*handler)
                action();
        };
    };
    // Must be read before the first Assign, which may overwrite NormalColor with the disabled
    // colour. Without this copy a button once locked could not get its own colour back.
    _upgradeFace = m_UpgradeButton->NormalColor;
    m_UpgradeButton->Clicked.Add(this, forward(&CastleUpgradeDialog::UpgradeClicked));
    m_CompleteButton->Clicked.Add(this, forward(&CastleUpgradeDialog::CompleteClicked));
    m_ResSpeedupButton->Clicked.Add(this, forward(&CastleUpgradeDialog::ResSpeedupClicked));
    m_AdsSpeedupButton->Clicked.Add(this, forward(&CastleUpgradeDialog::AdsSpeedupClicked));
}

// Returns the stage along with the path. The town hall and the portal have a single picture, so
// their level is ignored and the stage is 1.
std::pair<int, std::string> CastleUpgradeDialog::GetIconPath(std::string_view kind, int level) {
    if (kind == "bl_town_hall" || kind == "bl_portal")
        return {1, fmt::format("UI/BuildingIcons/{}.png", kind)};
    // Level 0 gives stage 1, level 1 gives stage 2, and level 2 or higher gives stage 3. The clamp
    // also takes care of levels below 0.
    const int stage = std::clamp(level + 1, 1, 3);
    return {stage, fmt::format("UI/BuildingIcons/{}_{}.png", kind, stage)};
}

// With a next level its own key is used, and an empty one means there is no new feature to show.
// Without one, the last number in the current key is raised by one, so a key ending in 3 becomes
// the same key ending in 4. A key without digits gives the default key.
std::string CastleUpgradeDialog::CalcNewFeatureKey(const Building& building, const VOBuilding* next) {
    if (next)
        return next->NewFeatureKey;
    const std::string key = building.BuildingData ? building.BuildingData->NewFeatureKey : std::string();
    // Finds the last run of digits by scanning backwards twice: end stops just after its last
    // digit, then begin at its first. For "a12b", end goes from 4 to 3 and begin from 3 to 1,
    // which leaves "12" and gives "a13b".
    std::size_t end = key.size();
    // The cast is needed because std::isdigit is undefined for negative values, which a plain char
    // can hold for bytes outside ASCII.
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(key[end - 1])))
        --end;
    std::size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(key[begin - 1])))
        --begin;
    // The two meet only when the key has no digit at all, an empty key included; both are then 0.
    if (begin == end) {
        Log::Info("max level, pattern Fail, not found last number in curFeatureKey='{}' for building '{}:{}', use "
                  "default",
                  key, building.Kind, building.Level);
        return "lb_new_feature_default";
    }
    // The digits have to fit a long long, otherwise std::stoll throws. Text after the number is
    // kept as it was.
    const long long number = std::stoll(key.substr(begin, end - begin));
    std::string raised = key.substr(0, begin) + std::to_string(number + 1) + key.substr(end);
    Log::Info("max level, pattern Ok,\n{}\n{}", key, raised);
    return raised;
}

// Can be called repeatedly on an open dialog. A null next means there is no further level:
// duration 0, no requirement, no cost and no gains. The fields are set before any panel is filled
// because OnSecondPassed and RefreshAdsButton read them, and HighlightMissing later relies on the
// two flags.
void CastleUpgradeDialog::Assign(const Building& building, const VOBuilding* next, Mode mode) {
    // Comes first so that nodes caught in the middle of a pulse are back at normal size before the
    // panels get new content.
    StopHighlight();
    _mode = mode;
    _kind = building.Kind;
    _upgradeStart = building.UpgradeStartTime;
    _duration = next ? next->UpgradeTime : 0;
    _speedupCost = 0;

    // Only upgrade mode has a requirement. In the other modes it stays empty, which hides the row
    // and counts as met.
    const std::optional<VORequirement> requirement =
        mode == Mode::Upgrade && next ? next->UpgradeRequirement : std::nullopt;
    _isRequirementOk = !requirement || GameEnv::CheckRequirement(*requirement);
    _cost = mode == Mode::Upgrade && next ? next->UpgradeCost : std::vector<VOCost>{};
    _isCostOk = GameEnv::UserEnv().CheckCost(_cost);

    // While an upgrade runs, the dialog already shows the level it leads to: a building at level 2
    // appears as level 3, in both the icon and the label.
    const int shownLevel = building.IsUpgrading() ? building.Level + 1 : building.Level;
    styles::LoadIcon(*m_Icon, GetIconPath(building.Kind, shownLevel).second);
    m_NameLabel->SetKey(building.Kind);
    const std::string levelWord = ToLower(Lang::GetString("lb_level"));
    // A building at level 0 that is not upgrading reads as level 1. The icon needs no such step,
    // since GetIconPath clamps the level itself.
    m_LevelLabel->SetText(fmt::format("<size=150%>{}</size> {}", std::max(1, shownLevel), levelWord));

    m_RequirementRow->SetActive(requirement.has_value());
    // The flag alone is not enough: it is also true when there is no requirement, and the tick
    // would then have nothing to confirm.
    m_OkRequirementIcon->GetNode().SetActive(requirement && _isRequirementOk);
    if (requirement) {
        m_RequirementLabel->SetText(LangHelper::GetRequirement(*requirement, false, "req_complete_level"));
        m_RequirementLabel->SetColor(_isRequirementOk ? theme::Cream : theme::Bad);
    }

    RefreshStatPanels(building, next, CalcNewFeatureKey(building, next));

    m_CompletePanel->SetActive(mode == Mode::Complete);
    m_UpgradePanel->SetActive(mode == Mode::Upgrade);
    // Only the visible mode's panel is filled; the hidden ones may still hold content from an
    // earlier call.
    if (mode == Mode::Upgrade) {
        m_CostPanel->Assign(_cost, true);
        m_UpgradeButtonText->SetKey(building.Level > 0 ? "bt_upgrade" : "bt_build");
        // Locked, the button still tells why on a tap, but it looks as shut as it is.
        m_UpgradeButton->NormalColor = _isRequirementOk ? _upgradeFace : m_UpgradeButton->DisabledColor;
        // Follows the change of NormalColor, so the button takes up the new colour now and not at
        // its next change of state.
        m_UpgradeButton->RefreshState();
        m_UpgradeButtonText->SetAlpha(_isRequirementOk ? 1 : PushButton::DimmedTitle);
        m_UpgradeTimeText->SetText(fmt::format("{} {}", Lang::GetString("lb_upgrade_time"),
                                               LangHelper::getTimeDesc(static_cast<int>(_duration), false, false)));
    }
    m_SpeedupPanel->SetActive(mode == Mode::Speedup);
    if (mode == Mode::Speedup) {
        // Takes the starting balance here; from then on UpdateResourceLabels keeps it current
        // while the mode lasts.
        _currentCrystals = GameEnv::UserEnv().GetCost(VOCost::Crystal);
        // Fills the price, time and bar at once, so they do not wait for the next tick. It needs
        // the mode, kind, start and duration set above.
        OnSecondPassed(GameEnv::GameTime());
        m_ResSpeedupLabel->SetKey("lb_fully");
    }
    // A guided step leaves no way out of its building's dialog but on through it.
    if (CloseBt)
        CloseBt->GetNode().SetActive(mode != Mode::Complete && !CastleSection::IsGuidedPair(building.Kind));
}

// Works in two passes. The first fills the current panels and stores the deltas in their data; the
// second reads those panels to decide what the improvement panel shows. The order matters, because
// the second pass has no figures of its own.
void CastleUpgradeDialog::RefreshStatPanels(const Building& building, const VOBuilding* next,
                                            const std::string& newFeatureKey) {
    const VOBuilding* current = building.BuildingData;
    // The storage pointer is part of the test because the block below dereferences it.
    const bool mines = current && current->IsGarbageBuilding && current->MiningStorage;
    m_CurMiningSpeedStatPanel->GetNode().SetActive(mines);
    m_CurCapacityStatPanel->GetNode().SetActive(mines);
    if (mines) {
        const int percent = BonusPercent();
        const std::string& kind = current->MiningStorage->Kind;
        const int perHour = castle_rules::CalcProductionPerHour(current->MiningSpeed, building.Kind, percent);
        // Empty means there is nothing to compare with, which is the case without a next level.
        // Speeds of 100 now and 130 next give a delta of 30.
        std::optional<int> speedDelta, capacityDelta;
        if (next) {
            speedDelta = castle_rules::CalcProductionPerHour(next->MiningSpeed, building.Kind, percent) - perHour;
            if (next->MiningStorage)
                capacityDelta = next->MiningStorage->Count() - current->MiningStorage->Count();
        }
        // The delta is not drawn by this panel; it travels in the data to the gain test and the
        // improvement panel below.
        m_CurMiningSpeedStatPanel->Assign({"lb_bstat_mining_speed", {{VOCost(kind, perHour), speedDelta}}});
        m_CurCapacityStatPanel->Assign(
            {"lb_bstat_capacity", {{VOCost(kind, current->MiningStorage->Count()), capacityDelta}}});
    }
    // The mining figures win: a building that shows them does not show the storage panel, even if
    // its row lists storage.
    const bool stores = !mines && current && !current->Storage.empty();
    m_CurTotalStorageStatPanel->GetNode().SetActive(stores);
    if (stores) {
        StatPanelData data{"lb_bstat_total_storage", {}};
        for (const VOCost& entry : current->Storage) {
            std::optional<int> delta;
            if (next) {
                // The next row lists every kind of this one; a missing kind is a fault of the tables.
                const auto it = std::find_if(next->Storage.begin(), next->Storage.end(),
                                             [&](const VOCost& cost) { return cost.Kind == entry.Kind; });
                // At level 0 nothing is subtracted, as the building does not yet add its current
                // row. With 500 in this row and 800 in the next, the gain is 300 from level 1 on
                // but the full 800 at level 0.
                if (it != next->Storage.end())
                    delta = it->Count() - (building.Level > 0 ? entry.Count() : 0);
                else
                    Log::Error("{} level {} stores no {}", building.Kind, building.Level + 1, entry.Kind);
            }
            // The value shown is asked of the castle for this kind, while the delta compares only
            // this building's own rows, so the two do not share a base.
            data.StatItems.push_back({VOCost(entry.Kind, GameEnv::CastleEnv().GetCostStorage(entry.Kind)), delta});
        }
        m_CurTotalStorageStatPanel->Assign(data);
    }

    // Each current panel is paired with the one that shows its gain. The raw pointers are used
    // only within this call.
    const std::array<std::pair<StatPanel*, StatPanel*>, 3> pairs{{
        {&*m_CurCapacityStatPanel, &*m_NextCapacityStatPanel},
        {&*m_CurMiningSpeedStatPanel, &*m_NextMiningSpeedStatPanel},
        {&*m_CurTotalStorageStatPanel, &*m_NextTotalStorageStatPanel},
    }};
    // The active check is essential: a hidden panel keeps the data of an earlier Assign, and its
    // old gains would otherwise count for this building.
    const auto grows = [](const StatPanel& panel) { return panel.GetNode().IsActive() && panel.HasGain(); };
    const bool hasNewFeature = !newFeatureKey.empty();
    const bool improves =
        hasNewFeature || std::any_of(pairs.begin(), pairs.end(), [&](const auto& pair) { return grows(*pair.first); });
    // Without a feature or a gain the whole panel is hidden, and its contents can be left as they
    // are.
    m_ImprovementPanel->SetActive(improves);
    if (!improves)
        return;
    for (const auto& [currentPanel, nextPanel] : pairs) {
        const bool shown = grows(*currentPanel);
        nextPanel->GetNode().SetActive(shown);
        if (shown)
            nextPanel->Assign(currentPanel->Data);
    }
    m_NewFeatureLabel->GetNode().SetActive(hasNewFeature);
    if (hasNewFeature) {
        std::string text = Lang::GetStringOrDefault(newFeatureKey, "");
        // A text that is empty or starts with '#' counts as missing. That can happen at the
        // highest level, where the key was made by raising a number and may have no text behind
        // it.
        if (text.empty() || text.starts_with('#')) {
            Log::Info("translation not found for newFeatureKey='{}', use default", newFeatureKey);
            text = Lang::GetString("lb_new_feature_default");
        }
        m_NewFeatureLabel->SetText(text);
    }
}

// Does nothing outside speed-up mode. With a duration of 3600, a start at 1000 and the time at
// 1900, 2700 is left and the bar stands at 0.25. A duration of 0 counts as ended, which also keeps
// the division for the bar away from zero.
void CastleUpgradeDialog::OnSecondPassed(double time) {
    if (_mode != Mode::Speedup)
        return;
    const double left = _duration > 0 ? _duration + _upgradeStart - time : 0;
    // TimeEnded is emptied before it is called, so later ticks cannot fire it again and the
    // callback may set a new one. Nothing of the dialog is touched after the call, which lets the
    // callback replace or close it.
    if (left <= 0) {
        // The castle turns the dialog to its Complete mode at the time's end.
        if (std::function<void()> ended = std::exchange(TimeEnded, nullptr))
            ended();
        return;
    }
    // The price is worked out again on each tick from the time left, with the fraction of a second
    // dropped. CanSpeedupForRes compares against this value.
    _speedupCost = castle_rules::CalcSpeedupCost(static_cast<int>(left));
    m_ResSpeedupPrice->SetText(std::to_string(_speedupCost));
    m_SpeedupTimeText->SetText(Utils::GetTimeLeftFormat1String(left));
    m_SpeedupBar->SetFillAmount(static_cast<float>(1 - left / _duration));
    RefreshAdsButton(time, left);
}

// Expects time to be left, as OnSecondPassed returns earlier otherwise. The advert button has
// three faces: the limit text, "watch" when one advert finishes the upgrade, or else the time one
// advert takes off.
void CastleUpgradeDialog::RefreshAdsButton(double time, double left) {
    if (!GameEnv::Exists())
        return;
    // The helper belongs to the building named by the stored kind and is looked up on each call,
    // so a new Assign is followed without further work.
    const EntityAdsViewsHelper& ads = GameEnv::CastleEnv().GetBuilding(_kind)->SpeedupUpgradeAdsViewsHelper();
    const EntityAdsViewsHelper::Cooldown cooldown = ads.GetAdsViewsCooldown(time);
    // Past the limit the button still takes a press, which tells the player how many adverts were watched.
    m_AdsSpeedupButton->SetInteractable(true);
    m_AdsSpeedupCooldownTimer->GetNode().SetActive(cooldown.isActive);
    if (cooldown.isActive)
        m_AdsSpeedupCooldownTimer->SetText(Utils::GetTimeLeftFormat1String(cooldown.secondsLeft));
    // One advert takes an hour off; within the last hour it finishes the upgrade.
    const bool limit = ads.IsLimit() && !cooldown.isActive;
    // With 20 minutes left one advert is enough, so this is true, unless the limit is reached. The
    // limit counts only while no cooldown runs; during one, the timer above the button explains
    // the wait.
    const bool finishes = !limit && left < castle_rules::AdsSpeedupStep;
    // Both buttons finish now: "Finish now" heads the pair once, rather than over the crystals and again on the
    // advert's face, which reads as every advert button does, its mark before "Watch".
    if (limit)
        m_AdsSpeedupLabel->SetText(Lang::GetString("lb_ads_limit"));
    else
        m_AdsSpeedupLabel->SetText(
            finishes ? Lang::GetString("bt_watch_ad")
                     : LangHelper::getTimeDesc(static_cast<int>(castle_rules::AdsSpeedupStep), false, false));
    m_BothSpeedupsLabel->SetText(Lang::GetString("lb_fully"));
    // Exactly one of the two headings is visible. Both carry the same words, so showing them
    // together would say it twice.
    m_BothSpeedupsLabel->GetNode().SetActive(finishes);
    m_ResSpeedupLabel->GetNode().SetActive(!finishes);
}

// Meaningful only in speed-up mode, after OnSecondPassed has set the price. An equal amount is
// enough: 50 crystals cover a price of 50.
bool CastleUpgradeDialog::CanSpeedupForRes() const {
    return _currentCrystals >= _speedupCost;
}

// The last argument is the new total, so it replaces the stored balance and is not added to it.
// Changes in other modes can be ignored, because Assign reads the balance afresh on entering
// speed-up mode.
void CastleUpgradeDialog::UpdateResourceLabels(const std::string& kind, int, int amount) {
    if (_mode == Mode::Speedup && kind == VOCost::Crystal)
        _currentCrystals = amount;
}

// Can be called when nothing is running. Killing the sequence may leave nodes partly enlarged, so
// each is set back to scale 1, which is taken as its normal size. The references are tested first,
// as a node may have gone since the pulse began.
void CastleUpgradeDialog::StopHighlight() {
    if (m_Sequence)
        m_Sequence.Kill();
    m_Sequence = {};
    for (const NodeRef& node : m_MissingElems)
        if (node)
            node->SetLocalScale(Vec3(1));
    m_MissingElems.clear();
}

// Stops the pulse when the dialog is disabled, so no part of it is still enlarged when it is
// enabled again.
void CastleUpgradeDialog::OnDisabled() {
    StopHighlight();
    BaseDialog::OnDisabled();
}

// Pulses whatever keeps the upgrade from starting; an unmet requirement and several missing costs
// can pulse together. The flags date from the last Assign, so the dialog must be refreshed after
// the player's resources change. Speed-up mode has nothing to pulse and returns quietly, while
// complete mode is logged as an error.
void CastleUpgradeDialog::HighlightMissing() {
    StopHighlight();
    if (_mode == Mode::Upgrade) {
        if (!_isRequirementOk)
            m_MissingElems.emplace_back(m_RequirementLabel->GetNode());
        if (!_isCostOk)
            for (CostPanel* panel : m_CostPanel->ActiveItems())
                if (!panel->IsEnough())
                    m_MissingElems.emplace_back(panel->GetNode());
    } else if (_mode != Mode::Speedup) {
        Log::Error("unexpected state, this={}", GetNode().FullName());
    }
    if (m_MissingElems.empty())
        return;
    Sequence sequence = Tweens::NewSequence();
    // All nodes are inserted at the same two times, so they grow to 1.2 together and shrink back
    // together, for twice HighlightSeconds in all. Ending at 1.0 matches the size StopHighlight
    // restores.
    for (const NodeRef& node : m_MissingElems)
        sequence.Insert(0, Tweens::Scale(node, 1.2f, HighlightSeconds).SetEase(Ease::OutBounce))
            .Insert(HighlightSeconds, Tweens::Scale(node, 1.0f, HighlightSeconds).SetEase(Ease::OutExpo));
    // The kill callback drops the stored handle, so a later StopHighlight does not try to kill a
    // sequence that is already gone.
    sequence.SetOwner(this).OnKill([this] { m_Sequence = {}; }).Play();
    m_Sequence = sequence;
}

} // namespace vm::game
