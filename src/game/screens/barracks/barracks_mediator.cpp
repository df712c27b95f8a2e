#include "game/screens/barracks/barracks_mediator.h"

#include "base/collections.h"
#include "base/log.h"
#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/virtual_grid.h"
#include "game/combat/cards/active_spell_button.h"
#include "game/content/text_sprite_manager.h"
#include "game/menu/main_menu_button.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/barracks/barracks_hero_stats.h"
#include "game/screens/barracks/barracks_map.h"
#include "game/screens/barracks/class_passives_dialog.h"
#include "game/screens/barracks/equipment_slot.h"
#include "game/screens/barracks/level_up_panel.h"
#include "game/screens/barracks/selected_equipment_panel.h"
#include "game/screens/barracks/skin_button.h"
#include "game/screens/castle/widgets/cost_prefab.h"
#include "game/screens/castle/widgets/equipment_hint_panel.h"
#include "game/screens/castle/widgets/returns_dialog.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "game/screens/profile/hero_panels.h"
#include "game/shell/game_env.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/service_buttons.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/combat/spells/spell_card_data.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/activity_records.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/config/references.h"
#include "rules/model/barracks_actions.h"
#include "rules/model/barracks_env.h"
#include "rules/model/blessing_env.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/hero_level_up.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/util/lang_helper.h"

#include <fmt/format.h>

namespace vm::game {
namespace {

/// The room of one line of the upgrade panel's stats.
constexpr float StatLineHeight = ui::theme::IconSmall + ui::theme::GapSmall;

/// Canvas units to the right of a control at which the hand taps it.
constexpr float HandShift = 50;

void PointAt(const Node& target) {
    TutorialPanel* tutorial = GameEnv::TutorialPanel();
    if (!tutorial)
        return;
    tutorial->ShowTapScreenOn(TutorialTapStyle::SoftSquare, target, HandShift);
}

/// The barracks' own sounds: another hero shown or chosen, an item put on, taken off, raised or lowered.
namespace sound {
constexpr const char* HeroSwitching = "Sounds/UI/Open";
constexpr const char* SelectHero = "Sounds/UI/Unlock";
constexpr const char* EquipItem = "Sounds/UI/Click";
constexpr const char* RemoveItem = "Sounds/UI/Close";
constexpr const char* DowngradeItem = "Sounds/UI/Coin";
} // namespace sound

void Play(const char* key) {
    if (SoundManager::IsStarted())
        SoundManager::PlayOneShot(key);
}

void Play(GeneralSound sound) {
    if (SoundManager::IsStarted())
        SoundManager::PlayGeneral(sound);
}

bool IsBarracksStep(TutorialFlag step) {
    return step == TutorialFlag::DressEquipment || step == TutorialFlag::UpgradeEquipment ||
           step == TutorialFlag::LevelUpHero || step == TutorialFlag::PassiveUpgradeHero ||
           step == TutorialFlag::SelectHeroMage;
}

EquipmentPtr ItemAt(const Equipment& item, int level) {
    auto copy = std::make_shared<Equipment>(item);
    copy->Level = level;
    copy->EquipmentData = Conf::GetEquipment(item.Type, item.Kind, level);
    return copy->EquipmentData ? copy : nullptr;
}

} // namespace

std::string& BarracksMediator::Save() {
    static std::string save;
    return save;
}

BarracksMediator::BarracksMediator() = default;

Hero& BarracksMediator::currentHero() const {
    return GameEnv::BarracksEnv().GetHero(_currentHeroKind);
}

void BarracksMediator::OnInit(BarracksDialog& dialog) {
    dialog.VarianceHandler = [this](int code, const std::any& data) { OnVariance(code, data); };
    dialog.m_PrevHeroButton->Clicked.Add(&dialog, [this] { OnVariance(51, {}); });
    dialog.m_NextHeroButton->Clicked.Add(&dialog, [this] { OnVariance(52, {}); });
    dialog.m_CompareButton->Clicked.Add(&dialog, [this] { OnCompareEquipmentBtClicked(); });
    dialog.m_UpgradeHeroButton->Clicked.Add(&dialog, [this] { OnUpgradeHeroButtonClicked(); });
    dialog.m_HeroStats->HeroStatPointerDown.Add(
        &dialog, [](StatPrefab& line) { EquipmentHintPanel::Shared().OnStatHint(&line); });
    dialog.m_HeroStats->HeroStatPointerUp.Add(&dialog, [](StatPrefab&) {
        if (EquipmentHintPanel* hint = EquipmentHintPanel::Instance())
            hint->OnStatHint(nullptr);
    });
    dialog.m_UpgradeStatsBlock->StatPointerDown.Add(
        &dialog, [](StatPrefab& line) { EquipmentHintPanel::Shared().OnStatHint(&line); });
    dialog.m_UpgradeStatsBlock->StatPointerUp.Add(&dialog, [](StatPrefab&) {
        if (EquipmentHintPanel* hint = EquipmentHintPanel::Instance())
            hint->OnStatHint(nullptr);
    });
    dialog.m_UpgradeCloseButton->Clicked.Add(&dialog, [this] { OnVariance(148, {}); });
    dialog.m_UpgradeItemButton->SimpleClicked.Add(&dialog, [this](ExpandingButton&) { OnVariance(144, {}); });
    dialog.m_UpgradeItemButton->LongClicked.Add(&dialog, [this](ExpandingButton&) { OnVariance(146, {}); });
    dialog.m_DowngradeItemButton->SimpleClicked.Add(&dialog, [this](ExpandingButton&) { OnVariance(160, {}); });
    dialog.m_DowngradeItemButton->LongClicked.Add(&dialog, [this](ExpandingButton&) { OnVariance(161, {}); });
    dialog.m_CloseButton->Clicked.Add(&dialog, [&dialog] { MainMenuPanel::CloseScreen(dialog); });
    dialog.m_SortingLabel->SetText(Lang::GetString(GameEnv::BarracksEnv().StorageEquipmentSortingType));
    for (std::size_t i = 0; i < BarracksDialog::SlotOrder.size(); ++i)
        dialog.m_Slots[i]->SetSlotMode(BarracksDialog::SlotOrder[i], GameEnv::UserEnv().HeroKind);
    dialog.OnHideAnimMethodStarted.Add(&dialog, [&dialog] {
        if (BarracksMap* map = BarracksMap::Instance())
            map->ClearUnit();
        dialog.HideSelection();
    });
}

void BarracksMediator::OnShow() {
    std::string kind = Save().empty() ? GameEnv::UserEnv().HeroKind : Save();
    Save().clear();
    const std::vector<std::string> heroes = GetSortedHeroes();
    if (!GameEnv::BarracksEnv().Heroes.Find(kind) && !heroes.empty())
        kind = heroes.front();
    SetHeroAndUpdatePowerLevel(kind);
    UpdateHero();
    if (BarracksMap* map = BarracksMap::Instance()) {
        map->LoadMap();
        map->ResetTransform();
        map->LoadUnit(_currentCombatHero);
    }
    View().AddEvent(GameEnv::IsTutorialChanged(), std::function<void(bool)>([this](bool) { OnChangeTutorial(); }));
    // Earning what an open upgrade lacks makes it possible without reopening the panel.
    View().AddEvent(GameEnv::UserEnv().CostChanged,
                    std::function<void(const std::string&, int, int)>(
                        [this](const std::string& kind, int, int) { RefreshUpgradeButtons(kind); }));
    switch (GameEnv::ActiveTutorial()) {
    case TutorialFlag::DressEquipment:
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::ClickCamp);
        break;
    case TutorialFlag::UpgradeEquipment:
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::ClickSecondCamp);
        break;
    case TutorialFlag::SelectHeroMage:
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::StartHeroSelectionMage);
        break;
    case TutorialFlag::LevelUpHero:
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::StartLevelUpHero);
        break;
    default:
        break;
    }
    if (GameEnv::IsTutorial())
        OnChangeTutorial();
}

bool BarracksMediator::OnReShow() {
    if (_isUpgradePanel)
        OnVariance(148, {});
    else if (_storageType >= 0)
        OnVariance(static_cast<unsigned>(_storageType) + 100, {});
    return true;
}

void BarracksMediator::OnRemove() {
    ClearStorageCache();
    _currentHeroKind.clear();
    _currentCombatHero.reset();
    GameEnv::UpdatePowerLevel();
    if (BarracksMap* map = BarracksMap::Instance())
        map->ClearUnit();
}

std::vector<std::string> BarracksMediator::GetSortedHeroes() const {
    return SortedHeroes(GameEnv::BarracksEnv());
}

void BarracksMediator::SetHeroAndUpdatePowerLevel(const std::string& kind) {
    _currentHeroKind = kind;
    if (kind.empty()) {
        _currentCombatHero.reset();
    } else {
        const HeroPtr& hero = *GameEnv::BarracksEnv().Heroes.Find(kind);
        _currentCombatHero = std::make_shared<CombatHero>(hero, GameEnv::BlessingEnv().CampBlessing, 0, 0, false);
    }
    UpdatePowerLevel();
}

void BarracksMediator::UpdatePowerLevel() {
    GameEnv::UpdatePowerLevel(_currentHeroKind);
}

void BarracksMediator::OnVariance(int code, const std::any& data) {
    if (code >= 100 && code <= 107) {
        if (!GameEnv::BarracksEnv().IsUnlockedHero(_currentHeroKind)) {
            Say("lb_closed_hero");
            return;
        }
        if (code == 100 + ComingSoonSlotIndex) {
            Say("bt_soongame");
            return;
        }
        ToggleStorage(code - 100);
        if (GameEnv::IsTutorial())
            OnChangeTutorial();
        return;
    }
    switch (code) {
    case 10:
        if (const auto* slot = std::any_cast<Ref<EquipmentSlot>>(&data); slot && *slot)
            SelectItem(**slot);
        return;
    case 20:
        Apply();
        return;
    case 50:
        ChooseHero();
        return;
    case 51:
        OnChangeHero(-1);
        return;
    case 52:
        OnChangeHero(1);
        return;
    case 109:
        if (_storageType >= 0)
            OnVariance(_storageType + 100, {});
        return;
    case 110:
        NextSorting();
        return;
    case 140:
        if (!_selectEquipment)
            return;
        ChangeUpgradeVisible(true);
        TrySyncStorageWithoutCompareEquipment();
        if (GameEnv::IsTutorial())
            OnChangeTutorial();
        return;
    case 142:
        Fail("old case (142, downgrade panel)");
    case 144:
    case 146:
        Upgrade(code == 146);
        return;
    case 148:
        Play(GeneralSound::CloseDialog);
        ChangeUpgradeVisible(false);
        TryShowTutorialForStartSecondMap();
        return;
    case 160:
    case 161:
        Downgrade(code == 161);
        return;
    case EquipmentSlot::HintVariance:
        ShowItemHint(data);
        return;
    case EquipmentSlot::HintEndVariance:
        if (EquipmentHintPanel* hint = EquipmentHintPanel::Instance())
            hint->Hide();
        return;
    case 400:
        OpenSkins();
        return;
    case 405:
        UIFactory::FlightText(Lang::GetString("bt_soongame"), true);
        return;
    case 410:
    case 411:
    case 412:
        if (BarracksMap* map = BarracksMap::Instance())
            map->LoadSkin(currentHero().Skin);
        ChangeSkinType(static_cast<HeroSkinType>(code - 410));
        return;
    case 420:
        if (const int* index = std::any_cast<int>(&data))
            SelectSkin(*index);
        return;
    case 430:
        CloseSkins();
        return;
    case 431:
        PutOnSelectedSkin();
        return;
    case 432:
        TakeOffSelectedSkin();
        return;
    case BarracksDialog::SkinGoToVariance:
        GoToSelectedSkin();
        return;
    case 300:
        GameEnv::ShowHeroSelectionDialog([this](int answer, const std::any& kind) { OnVariance(answer, kind); });
        return;
    case 301: {
        // Any other data is a fault of the caller.
        const std::string kind = std::any_cast<std::string>(data);
        SelectHero(kind);
        // The choice stands above the barracks; whatever is above goes with it.
        Dialogs::CloseUpDialogs(View());
        return;
    }
    case LevelUpPanel::ToggleVariance:
        ToggleLevelUpPanel();
        return;
    case LevelUpBenefit::LevelUpVariance:
        LevelUpHero();
        return;
    case BarracksDialog::ActiveHintVariance:
        ShowActiveAbilityHint(currentHero(), _currentCombatHero, GameEnv::BarracksEnv().Heroes);
        return;
    case BarracksDialog::PassiveHintVariance:
        Dialogs::ShowAlert(_passiveText, nullptr, "bt_ok", Lang::GetString("lb_passive"), false, true);
        return;
    case BarracksDialog::ActiveSpellHintVariance:
    case BarracksDialog::ActiveSpellHintEndVariance: {
        ActiveSpellButton* const* button = std::any_cast<ActiveSpellButton*>(&data);
        View().m_ActiveSpellHintPanel->OnHint(code == BarracksDialog::ActiveSpellHintVariance && button ? *button
                                                                                                        : nullptr);
        return;
    }
    case 600:
    case 601:
        SaveNow();
        return;
    case 800:
        BuyHero();
        GameEnv::Saves().Save(SaveProgress::Secondary);
        return;
    default:
        return;
    }
}

void BarracksMediator::OnChangeHero(int step) {
    const std::vector<std::string> heroes = GetSortedHeroes();
    const auto count = static_cast<int>(heroes.size());
    int index = static_cast<int>(std::find(heroes.begin(), heroes.end(), _currentHeroKind) - heroes.begin()) + step;
    if (index == count)
        index = 0;
    if (index < 0 || index >= count)
        return;
    Play(sound::HeroSwitching);
    SelectHero(heroes[static_cast<std::size_t>(index)]);
}

void BarracksMediator::SelectHero(const std::string& kind) {
    if (_storageType >= 0)
        ChangeStorageVisible(false);
    ClearStorageCache();
    SetHeroAndUpdatePowerLevel(kind);
    Say({});
    UpdateHero();
    if (BarracksMap* map = BarracksMap::Instance())
        map->LoadUnit(_currentCombatHero);
    if (GameEnv::IsTutorial())
        OnChangeTutorial();
}

void BarracksMediator::UpdateHero() {
    BarracksDialog& view = View();
    if (HintPanel* hint = HintPanel::Instance())
        hint->Hide();
    Hero& hero = currentHero();
    const UserEnv& user = GameEnv::UserEnv();
    const std::vector<std::string> heroes = GetSortedHeroes();
    const auto index = static_cast<int>(std::find(heroes.begin(), heroes.end(), hero.Kind) - heroes.begin());
    view.m_PrevHeroButton->SetInteractable(index > 0);
    view.m_NextHeroButton->SetInteractable(index < static_cast<int>(heroes.size()) - 1);
    view.m_HeroName->SetText(Lang::GetString(hero.Kind));
    view.m_ClassLabel->SetText(Lang::GetString(Conf::GetHeroClass(hero.Kind)));
    view.m_LevelLabel->SetText(Lang::getReplaceString("barracks_level", "__VALUE__", std::to_string(hero.Level)));
    const int held = user.GetCost(hero.Kind);
    const int needed = CardsForNextLevel(hero);
    const float fraction = HeroCardsFraction(held, needed);
    view.m_CardsFill->SetFillAmount(fraction);
    view.m_CardsLabel->SetText(fmt::format("{}/{}", held, needed));
    styles::LoadIcon(*view.m_CardsIcon, VOCost::GetCostPath(hero.Kind, true));
    view.m_CardsGlow->SetActive(needed > 0 && held >= needed);
    view.m_LevelNotification->SetActive(needed > 0 && held >= needed);
    for (std::size_t i = 0; i < BarracksDialog::SlotOrder.size(); ++i) {
        EquipmentSlot& slot = *view.m_Slots[i];
        const EquipmentType type = BarracksDialog::SlotOrder[i];
        slot.SetSlotMode(type, hero.Kind);
        slot.AssignData(EquipmentSlotData::FromEquipment(hero.GetEquipmentByType(type), true), true, false);
    }
    SyncEquippedSlots();
    UpdateSelectButton();
    UpdateProgressBars();
    UpdateHeroStats();
    UpdateActiveAbility();
    UpdateLevelUpPanel();
    _skinsData = BuildSkinsData(GameEnv::BarracksEnv(), hero);
    if (_isSkinsPanel)
        ChangeSkinType(_skinPart);
}

void BarracksMediator::UpdateSelectButton() {
    BarracksDialog& view = View();
    const UserEnv& user = GameEnv::UserEnv();
    const HeroChoice choice = ChoiceFor(user, GameEnv::BarracksEnv(), _currentHeroKind);
    const VOHeroRequirements& row = *Conf::GetHeroRequirements(_currentHeroKind);
    view.m_SelectHeroButton->GetNode().SetActive(choice == HeroChoice::Select || choice == HeroChoice::Selected);
    view.m_SelectHeroButton->SetInteractable(choice == HeroChoice::Select);
    view.m_SelectHeroLabel->SetText(
        Lang::GetString(choice == HeroChoice::Selected ? "barracks_selected" : "barracks_select"));
    view.m_BuyHeroButton->GetNode().SetActive(choice == HeroChoice::Buy);
    // Until its tutorial step comes, the button would open nothing.
    view.m_LevelUpButton->GetNode().SetActive((choice == HeroChoice::Select || choice == HeroChoice::Selected) &&
                                              CanShowLevelUpPanel());
    // The class track is bought for the heroes one has: a hero still to hire or to come offers none. Its room stays, so
    // that the plate keeps its height from hero to hero.
    view.m_UpgradeHeroButton->GetNode().SetActive(choice == HeroChoice::Select || choice == HeroChoice::Selected);
    const bool locked = choice == HeroChoice::Buy || choice == HeroChoice::Locked || choice == HeroChoice::Soon;
    view.m_LockedLabel->GetNode().SetActive(locked);
    if (choice == HeroChoice::Soon)
        view.m_LockedLabel->SetText(Lang::GetString("lb_new_feature_default"));
    else if (locked)
        view.m_LockedLabel->SetText(row.Requirement ? LangHelper::GetRequirement(*row.Requirement)
                                                    : Lang::GetString("barracks_locked"));
    if (choice == HeroChoice::Buy) {
        const VOCost& price = *row.Price;
        view.m_BuyHeroButton->SetInteractable(GameEnv::CheckRequirement(References::BuyHeroButtonReq));
        view.m_BuyHeroCostLabel->SetText(std::to_string(price.Count()));
        // A kind with no small picture, such as a hero's cards, shows its large one.
        std::string icon = VOCost::GetCostPath(price.Kind, true);
        if (!Catalogue::Exists<Sprite>(icon))
            icon = VOCost::GetCostPath(price.Kind);
        styles::LoadIcon(*view.m_BuyHeroCostIcon, icon);
        Layout::Rebuild(view.m_BuyHeroButton->GetNode());
    }
}

void BarracksMediator::ChooseHero() {
    UserEnv& user = GameEnv::UserEnv();
    const std::string kind = _currentHeroKind;
    if (ChoiceFor(user, GameEnv::BarracksEnv(), kind) != HeroChoice::Select)
        return;
    user.SetHeroKind(kind, true);
    Play(sound::SelectHero);
    if (GameEnv::ActiveTutorial() == TutorialFlag::SelectHeroMage && kind == "hr_mage") {
        // Only what the mage may wear follows it from the knight; the rest would be dropped at the next load.
        BarracksEnv& barracks = GameEnv::BarracksEnv();
        Hero& mage = barracks.GetHero("hr_mage");
        for (const EquipmentPtr& item : barracks.GetHero("hr_knight").GetEquipments())
            if (item && BarracksEnv::CanUseItem(*item, mage.Kind))
                mage.EquipItem(item);
        mage.UpdateSpecialEffects();
        GameEnv::CompleteTutorialFlag(TutorialFlag::SelectHeroMage);
        user.TrySendStatisticsStageFlag(StatisticsStage::FinishHeroSelectionMage);
    }
    UpdatePowerLevel();
    SaveNow();
    GameEnv::SendFactToStat("BarracksDlg", "SelectHero", {}, true, false, {{"kind", kind}});
    UpdateHero();
}

void BarracksMediator::BuyHero() {
    UserEnv& user = GameEnv::UserEnv();
    const VOHeroRequirements& row = *Conf::GetHeroRequirements(_currentHeroKind);
    if (row.SoonInGame)
        Fail("Cant Buy Hero: soon in game");
    if (user.CheckPaidHero(_currentHeroKind))
        Fail("Cant Buy Hero: already paid");
    if (GameEnv::BarracksEnv().CheckHeroRequirements(row))
        Fail("Cant Buy Hero: requirement already met");
    if (row.PriceType != VOShopItemPriceType::Default || !row.Price)
        return;
    if (!user.BuyHero(_currentHeroKind, *row.Price)) {
        Say(std::string(RefusalKey(BarracksRefusal::NotEnoughResources)));
        Dialogs::ShowShopOrAlert(row.Price->Kind);
        return;
    }
    GameEnv::SendFactToStat("BarracksDlg", "BuyHero", "btRes", true, false, {{"kind", _currentHeroKind}});
    Say("barracks_hero_bought");
    UpdateHero();
}

void BarracksMediator::LevelUpHero() {
    Hero& hero = currentHero();
    const BarracksRefusal refusal = vm::LevelUpHero(GameEnv::UserEnv(), hero);
    if (refusal != BarracksRefusal::None) {
        Say(std::string(RefusalKey(refusal)));
        return;
    }
    hero.UpdateSpecialEffects();
    GameEnv::SendFactToStat("BarracksDlg", "LevelUpHero", {}, false, false,
                            {{"kind", hero.Kind}, {"newLevel", std::to_string(hero.Level)}});
    SetHeroAndUpdatePowerLevel(hero.Kind);
    Say("barracks_levelled_up");
    UpdateHero();
    if (GameEnv::IsTutorial() && GameEnv::ActiveTutorial() == TutorialFlag::LevelUpHero) {
        View().m_LevelUpPanel->EndTutorial();
        GameEnv::CompleteTutorialFlag(TutorialFlag::LevelUpHero);
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::FinishLevelUpHero);
        GameEnv::SetActiveTutorial(TutorialFlag::PassiveUpgradeHero);
        OnChangeTutorial();
    }
    // Saved like the castle's other changes, with the next save.
    SaveNow();
}

bool BarracksMediator::CanShowLevelUpPanel() {
    return !GameEnv::TutorialFlagIncomplete(TutorialFlag::LevelUpHero) ||
           GameEnv::ActiveTutorial() == TutorialFlag::LevelUpHero;
}

void BarracksMediator::ToggleLevelUpPanel() {
    BarracksDialog& view = View();
    BarracksMap* map = BarracksMap::Instance();
    if (view.IsLevelUpPanel()) {
        view.ChangePanelLevelUp(false);
        // What a level-up said belongs to the chain, and goes with it.
        Say({});
        if (map)
            map->SetEquipmentMode();
    } else if (CanShowLevelUpPanel()) {
        if (_storageType >= 0)
            ChangeStorageVisible(false);
        // The cards held may have changed since the hero was shown.
        UpdateLevelUpPanel();
        view.ChangePanelLevelUp(true);
        Layout::Rebuild(NodeRef(view.GetNode()));
        view.m_LevelUpPanel->SyncGrid();
        if (map)
            map->SetLevelUpMode();
    }
    if (GameEnv::IsTutorial())
        OnChangeTutorial();
}

void BarracksMediator::UpdateLevelUpPanel() {
    BarracksDialog& view = View();
    LevelUpPanelData data = BuildLevelUpPanel(GameEnv::UserEnv(), currentHero(), *_currentCombatHero);
    _passiveText = LastPassiveText(data);
    view.m_PassiveAbilityButton->GetNode().SetActive(!_passiveText.empty());
    view.m_LevelUpPanel->Assign(std::move(data));
}

void BarracksMediator::UpdateActiveAbility() {
    BarracksDialog& view = View();
    const Hero& hero = currentHero();
    const bool locked = hero.GetActiveAbilityLevel() <= 0;
    const VOCombatPlayerActiveSpell* spell =
        Conf::GetCombatPlayerActiveSpell(hero.Kind + "_active", locked ? 1 : hero.GetActiveAbilityLevel());
    view.m_ActiveAbilityButton->GetNode().SetActive(spell != nullptr);
    if (spell)
        view.m_ActiveAbilityButton->Assign(_currentCombatHero, *spell, locked, true);
    styles::LoadIcon(*view.m_PassiveAbilityBtImage, "UI/Avatars1/" + Conf::GetHeroClass(hero.Kind) + ".png");
}

void BarracksMediator::ShowActiveAbilityHint(const Hero& hero, const std::shared_ptr<const CombatHero>& fighter,
                                             const HeroMap& heroes) {
    const HeroPtr* found = heroes.Find(hero.Kind);
    const int level = found && *found ? (*found)->GetActiveAbilityLevel() : 0;
    if (level <= 0) {
        UIFactory::FlightText(Lang::getReplaceString(
            "lb_active_ability_req", "__VALUE__", std::to_string(Conf::GetHeroActiveAbilityRequiredLevel(hero.Kind))));
        return;
    }
    const VOCombatPlayerActiveSpell& spell =
        Require(Conf::GetCombatPlayerActiveSpell(hero.Kind + "_active", level), "The hero's active ability");
    Dialogs::ShowAlert(SpellCardData::CreateHint(Require(fighter, "The hero's fighter"), spell), nullptr, "bt_ok",
                       Lang::GetString(spell.Kind), false, true);
}

void BarracksMediator::UpdateProgressBars() {
    BarracksDialog& view = View();
    const UserEnv& user = GameEnv::UserEnv();
    const auto [span, start] = user.GetRequiredExp();
    const std::string heroClass = Conf::GetHeroClass(_currentHeroKind);
    const PassiveTreeProgress tree = PassiveTreeOf(user.GetPassiveUpgradeLevel(heroClass));
    view.UpdateProgressbars(user.GetCurrentExp() - start, span, 0, tree.Level, tree.Progress);
    view.m_UpgradeHeroButtonInfoIcon->SetActive(view.m_UpgradeHeroButton->GetNode().IsActive() &&
                                                user.CanClassPassiveUpgrade(heroClass).ok);
}

void BarracksMediator::OnUpgradeHeroButtonClicked() {
    const bool passivesStep = GameEnv::ActiveTutorial() == TutorialFlag::PassiveUpgradeHero;
    GameEnv::ShowClassPassivesDialog(Conf::GetHeroClass(_currentHeroKind));
    if (!passivesStep)
        return;
    if (ClassPassivesDialog* passives = Dialogs::FindDialog<ClassPassivesDialog>())
        PointAtCastleAfter(Ref<ClassPassivesDialog>(*passives), Ref<BarracksDialog>(View())).Forget();
}

Task<> BarracksMediator::PointAtCastleAfter(Ref<ClassPassivesDialog> passives, Ref<BarracksDialog> barracks) {
    // Once the passives have gone and their step is done, the way leads back to the castle.
    co_await WaitWhile([passives] { return static_cast<bool>(passives); });
    TutorialPanel* tutorial = GameEnv::TutorialPanel();
    MainMenuPanel* menu = MainMenuPanel::Instance();
    MainMenuButton* castle = menu ? menu->MainCastleButton() : nullptr;
    if (!barracks || !tutorial || !castle || GameEnv::ActiveTutorial() != TutorialFlag::None)
        co_return;
    tutorial->GetNode().SetActive(true);
    PointAt(castle->GetNode());
    const Ref<TutorialPanel> overlay(*tutorial);
    barracks->OnHideAnimMethodStarted.Add(barracks.Get(), [overlay] {
        // A step that began meanwhile keeps the overlay.
        if (!overlay || GameEnv::ActiveTutorial() != TutorialFlag::None)
            return;
        overlay->HideTutorial();
        overlay->GetNode().SetActive(false);
    });
}

void BarracksMediator::OnChangeTutorial() {
    // A step that begins or ends here may bring the level-up button.
    UpdateSelectButton();
    BarracksDialog& view = View();
    const TutorialFlag step = GameEnv::ActiveTutorial();
    const bool restricted = IsBarracksStep(step);
    const bool dressing = step == TutorialFlag::DressEquipment || step == TutorialFlag::UpgradeEquipment;
    for (std::size_t i = 0; i < BarracksDialog::SlotOrder.size(); ++i) {
        const bool weapon = BarracksDialog::SlotOrder[i] == EquipmentType::Weapon;
        view.m_Slots[i]->Button().SetInteractable(!restricted || (weapon && dressing));
    }
    view.m_PrevHeroButton->SetInteractable(!restricted && view.m_PrevHeroButton->IsInteractable());
    const bool knightToMage = step == TutorialFlag::SelectHeroMage && _currentHeroKind == "hr_knight";
    if (restricted)
        view.m_NextHeroButton->SetInteractable(knightToMage);
    view.m_LevelUpButton->SetInteractable(!restricted || step == TutorialFlag::LevelUpHero);
    view.m_SkinsButton->SetInteractable(!restricted);
    view.m_ActiveAbilityButton->Button().SetInteractable(!restricted);
    view.m_PassiveAbilityButton->SetInteractable(!restricted);
    view.m_UpgradeHeroButton->SetInteractable(!restricted || step == TutorialFlag::PassiveUpgradeHero);
    view.m_QuickSelectionButton->SetInteractable(!restricted);
    SyncStorageButtons();
    TryShowTutorialForStartSecondMap();
    if (!restricted || !GameEnv::IsTutorial())
        return;
    if (_storageType >= 0) {
        if (step == TutorialFlag::UpgradeEquipment)
            PointAt(_isUpgradePanel ? view.m_UpgradeItemButton->GetNode() : view.m_UpgradeButton->GetNode());
        else
            PointAt(view.m_ApplyButton->GetNode());
        return;
    }
    switch (step) {
    case TutorialFlag::LevelUpHero:
        if (view.IsLevelUpPanel()) {
            view.m_LevelUpPanel->ShowTutorial();
            if (const UIButton* next = view.m_LevelUpPanel->UpgradableButton())
                PointAt(next->GetNode());
            return;
        }
        PointAt(view.m_LevelUpButton->GetNode());
        return;
    case TutorialFlag::PassiveUpgradeHero:
        // The passives' button waits behind the open level-up panel: the way there is its close button.
        if (view.IsLevelUpPanel() && view.m_LevelUpPanel->m_CloseBt)
            PointAt(view.m_LevelUpPanel->m_CloseBt->GetNode());
        else
            PointAt(view.m_UpgradeHeroButton->GetNode());
        return;
    case TutorialFlag::SelectHeroMage:
        if (_currentHeroKind == "hr_knight")
            PointAt(view.m_NextHeroButton->GetNode());
        else if (_currentHeroKind == "hr_mage")
            PointAt(view.m_SelectHeroButton->GetNode());
        else
            Quorvane::ReportError("BarracksMed", fmt::format("null position, tut: '{}', cur hero: '{}'", EnumName(step),
                                                             _currentHeroKind));
        return;
    default:
        PointAt(view.HeroSlot(EquipmentType::Weapon).GetNode());
        return;
    }
}

void BarracksMediator::TryShowTutorialForStartSecondMap() {
    if (GameEnv::ActiveTutorial() != TutorialFlag::StartSecondMap || !GameEnv::IsTutorial())
        return;
    BarracksDialog& view = View();
    if (_isUpgradePanel) {
        PointAt(view.m_UpgradeCloseButton->GetNode());
        return;
    }
    if (_storageType >= 0) {
        PointAt(view.m_StorageCloseButton->GetNode());
        return;
    }
    MainMenuPanel* menu = MainMenuPanel::Instance();
    MainMenuButton* castle = menu ? menu->MainCastleButton() : nullptr;
    if (!castle)
        return;
    if (castle->Button)
        castle->Button->SetInteractable(true);
    PointAt(castle->GetNode());
}

// The skins.

std::vector<SkinButtonData>& BarracksMediator::SkinList() {
    return _skinsData.at(static_cast<std::size_t>(_skinPart));
}

void BarracksMediator::OpenSkins() {
    if (_storageType >= 0)
        ChangeStorageVisible(false);
    BarracksDialog& view = View();
    _isSkinsPanel = true;
    view.ChangePanelSkins(true);
    if (BarracksMap* map = BarracksMap::Instance())
        map->SetSkinsMode();
    ChangeSkinType(HeroSkinType::Weapon);
}

void BarracksMediator::CloseSkins() {
    BarracksDialog& view = View();
    _isSkinsPanel = false;
    _selectedSkin = -1;
    view.ChangePanelSkins(false);
    if (BarracksMap* map = BarracksMap::Instance()) {
        map->LoadSkin(currentHero().Skin);
        map->SetEquipmentMode();
    }
}

void BarracksMediator::ChangeSkinType(HeroSkinType part) {
    _skinPart = part;
    _selectedSkin = -1;
    // Opening a part selects what it wears.
    const std::vector<SkinButtonData>& list = SkinList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].IsEquipped) {
            _selectedSkin = static_cast<int>(i);
            break;
        }
    RefreshSkins(true);
}

void BarracksMediator::SelectSkin(int index) {
    std::vector<SkinButtonData>& list = SkinList();
    if (index < 0 || index >= static_cast<int>(list.size()))
        return;
    _selectedSkin = index;
    // A preview: the hero's own skin does not change.
    if (BarracksMap* map = BarracksMap::Instance())
        map->LoadSkin(PreviewSkin(currentHero(), _skinPart, list[static_cast<std::size_t>(index)].Kind));
    RefreshSkins(false);
}

namespace {

/// Empty cells after the part's skins, so that the grid shows whole rows.
std::vector<SkinButtonData> PadSkinRows(std::vector<SkinButtonData> list, int columns, int rows) {
    const auto cells = static_cast<std::size_t>(columns * rows);
    if (list.size() < cells)
        list.resize(cells);
    return list;
}

} // namespace

void BarracksMediator::RefreshSkins(bool restart) {
    BarracksDialog& view = View();
    const Hero& hero = currentHero();
    for (std::size_t i = 0; i < view.m_SkinTabs.size(); ++i) {
        // A tab shows the skin worn on its part; the tab open has the worn background.
        const HeroSkinType part = SkinParts[i];
        view.m_SkinTabs[i]->Assign({.Type = part, .Kind = hero.Skin.GetSkin(part), .IsEquipped = part == _skinPart}, 0);
    }
    std::vector<SkinButtonData> list = SkinList();
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i].IsSelected = static_cast<int>(i) == _selectedSkin;
    view.SkinList = PadSkinRows(std::move(list), BarracksDialog::SkinColumns, BarracksDialog::SkinRows);
    view.SyncSkinGrid(restart);
    UpdateSkinButtons();
}

void BarracksMediator::UpdateSkinButtons() {
    BarracksDialog& view = View();
    const std::vector<SkinButtonData>& list = SkinList();
    const SkinButtonData* selected = _selectedSkin >= 0 && _selectedSkin < static_cast<int>(list.size())
                                         ? &list[static_cast<std::size_t>(_selectedSkin)]
                                         : nullptr;
    for (UIButton* button :
         {view.m_SkinEquip.Get(), view.m_SkinTakeOff.Get(), view.m_SkinGoTo.Get(), view.m_SkinDisabledButton.Get()})
        button->GetNode().SetActive(false);
    view.m_SkinDisabledPanel->SetActive(false);
    view.m_SkinName->GetNode().SetActive(selected != nullptr);
    if (!selected)
        return;
    view.m_SkinName->SetText(Lang::GetString(selected->Kind));
    if (selected->IsDisabled) {
        view.m_SkinDisabledPanel->SetActive(true);
        view.m_SkinDisabledButton->GetNode().SetActive(true);
        view.m_SkinUnavailable->SetText(Lang::GetString("barracks_skin_unavailable"));
        return;
    }
    if (!selected->IsLocked) {
        // A part's own default cannot come off: taking it off leaves the same default.
        view.m_SkinTakeOff->GetNode().SetActive(selected->IsEquipped && !IsDefaultSkin(selected->Kind));
        view.m_SkinEquip->GetNode().SetActive(!selected->IsEquipped);
        return;
    }
    view.m_SkinDisabledPanel->SetActive(true);
    const bool obtainable = CurrentSkinWay(selected->Kind).source != SkinSource::None;
    view.m_SkinGoTo->GetNode().SetActive(obtainable && GameEnv::BarracksEnv().IsUnlockedHero(_currentHeroKind));
    view.m_SkinDisabledButton->GetNode().SetActive(!obtainable);
    view.m_SkinUnavailable->SetText(
        Lang::GetString(obtainable ? "available_in_hero_season_pass" : "temporarily_unavailable"));
}

SkinWay BarracksMediator::CurrentSkinWay(const std::string& skin) {
    const VODiceEvent* event = GameEnv::DiceEventEnv().CurrentEvent();
    std::vector<VOSeasonPassItem> dicePass;
    if (event)
        for (const VOSeasonPassItem& row : Conf::DiceSeasonPassItems)
            if (row.Kind == event->SeasonPassKind)
                dicePass.push_back(row);
    return SkinGoToTarget(skin, event != nullptr, dicePass,
                          GameEnv::CheckRequirement(References::EnableHeroSeasonPassRequirement));
}

void BarracksMediator::GoToSelectedSkin() {
    std::vector<SkinButtonData>& list = SkinList();
    if (_selectedSkin < 0 || _selectedSkin >= static_cast<int>(list.size()))
        return;
    const std::string skin = list[static_cast<std::size_t>(_selectedSkin)].Kind;
    // The barracks and this mediator close on the way; the trip carries what it needs.
    GoToSkinSource(_currentHeroKind, skin, CurrentSkinWay(skin)).Forget();
}

Task<> BarracksMediator::GoToSkinSource(std::string heroKind, std::string skin, SkinWay way) {
    MainMenuPanel* menu = MainMenuPanel::Instance();
    if (!menu)
        co_return;
    co_await menu->OnMainCastleClicked();
    switch (way.source) {
    case SkinSource::DiceShop:
        GameEnv::ShowDiceEventShopDialog(DiceShopExchangeTab, way.reward);
        co_return;
    case SkinSource::DicePass:
        GameEnv::ShowDiceEventSeasonPassDialog({}, skin);
        co_return;
    case SkinSource::HeroPass:
        GameEnv::ShowHeroSeasonPassDialog(heroKind, skin);
        co_return;
    case SkinSource::None:
        break;
    }
    Quorvane::ReportError("[BarracksMediator]",
                          "SkinsGoTo: unexpected state, no transition, selectedSkin: '" + skin + "'");
}

void BarracksMediator::PutOnSelectedSkin() {
    std::vector<SkinButtonData>& list = SkinList();
    if (_selectedSkin < 0 || _selectedSkin >= static_cast<int>(list.size()))
        return;
    PutOnSkin(GameEnv::BarracksEnv(), currentHero(), _skinPart, list[static_cast<std::size_t>(_selectedSkin)].Kind);
    _skinsData = BuildSkinsData(GameEnv::BarracksEnv(), currentHero());
    if (BarracksMap* map = BarracksMap::Instance())
        map->LoadSkin(currentHero().Skin);
    RefreshSkins(false);
    // Written at once: a choice of look must survive a quit.
    SaveNow();
}

void BarracksMediator::TakeOffSelectedSkin() {
    TakeOffSkin(currentHero(), _skinPart);
    _skinsData = BuildSkinsData(GameEnv::BarracksEnv(), currentHero());
    // The part is back on its default, and nothing is chosen until the player picks again.
    _selectedSkin = -1;
    if (BarracksMap* map = BarracksMap::Instance())
        map->LoadSkin(currentHero().Skin);
    RefreshSkins(false);
    SaveNow();
}

// The storage.

void BarracksMediator::ClearStorageCache() {
    for (auto& list : _storageCache)
        list.clear();
    _cached.fill(false);
    _selectEquipment.reset();
    _usingEquipment.reset();
}

void BarracksMediator::ToggleStorage(int type) {
    BarracksDialog& view = View();
    if (type == _storageType) {
        Play(GeneralSound::CloseDialog);
        ChangeStorageVisible(false);
        return;
    }
    if (_isSkinsPanel)
        CloseSkins();
    Play(GeneralSound::ChooseAmmunition);
    ChangeStorageVisible(true);
    if (GameEnv::ActiveTutorial() == TutorialFlag::DressEquipment)
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::OpenWeaponSlot);
    SyncStorage(type, false, false, false);
    view.m_StorageTitle->SetText(
        Lang::GetString(fmt::format("barracks_slot_{}", EnumName(static_cast<EquipmentType>(type)))));
    for (std::size_t i = 0; i < BarracksDialog::SlotOrder.size(); ++i)
        view.m_Slots[i]->SetSelected(static_cast<int>(BarracksDialog::SlotOrder[i]) == type);
    SyncStorageButtons();
}

void BarracksMediator::RestoreStorageScroll(int selectedIndex, bool newMark) {
    BarracksDialog& view = View();
    float& remembered = _storageScroll[static_cast<std::size_t>(_storageType)];
    ScrollView* scroll = view.m_Grid->GetNode().Get<ScrollView>();
    if (remembered >= 0 && scroll) {
        scroll->SetVerticalPosition(remembered);
        return;
    }
    // A slot that marks new gear opens on the first new item; otherwise on the chosen one.
    if (newMark && CalcNewScroll())
        return;
    if (selectedIndex >= 0)
        view.m_Grid->ScrollTo(selectedIndex);
}

bool BarracksMediator::CalcNewScroll() {
    BarracksDialog& view = View();
    const std::vector<EquipmentSlotDataPtr>& list = view.StorageList;
    const auto first =
        std::ranges::find_if(list, [](const EquipmentSlotDataPtr& entry) { return entry && entry->IsNew; });
    ScrollView* scroll = view.m_Grid->GetNode().Get<ScrollView>();
    if (first == list.end() || !scroll)
        return false;
    view.m_Grid->ScrollTo(static_cast<int>(first - list.begin()));
    _storageScroll[static_cast<std::size_t>(_storageType)] = scroll->VerticalPosition();
    return true;
}

void BarracksMediator::RememberStorageScroll() {
    if (_storageType < 0)
        return;
    if (const ScrollView* scroll = View().m_Grid->GetNode().Get<ScrollView>())
        _storageScroll[static_cast<std::size_t>(_storageType)] = scroll->VerticalPosition();
}

void BarracksMediator::ChangeStorageVisible(bool shown) {
    BarracksDialog& view = View();
    RememberStorageScroll();
    view.SetSelectedIndex(-1);
    view.m_StoragePanel->SetActive(shown);
    view.m_HeroPlate->SetActive(!shown);
    view.m_SkinsButton->GetNode().SetActive(!shown);
    if (!shown) {
        _storageType = -1;
        _selectEquipment.reset();
        _usingEquipment.reset();
        _isCompareEquipment = false;
        for (const Ref<EquipmentSlot>& slot : view.m_Slots)
            slot->SetSelected(false);
        OnChangeSelect();
    }
}

void BarracksMediator::SyncStorage(int type, bool resetStorageScroll, bool keepSelectedItem, bool isCompareEquipment) {
    BarracksDialog& view = View();
    BarracksEnv& barracks = GameEnv::BarracksEnv();
    _isCompareEquipment = isCompareEquipment;
    // Drawn again in place, the open storage keeps where the player had scrolled it.
    if (_storageType == type)
        RememberStorageScroll();
    _storageType = type;
    const auto at = static_cast<std::size_t>(type);
    if (resetStorageScroll)
        _storageScroll[at] = -1;
    if (!_cached[at]) {
        _storageCache[at] = CreateStorageEntries(barracks, currentHero(), static_cast<EquipmentType>(type));
        _cached[at] = true;
    }
    std::vector<EquipmentSlotDataPtr> list =
        SortedStorage(_storageCache[at], barracks.StorageEquipmentSortingType, isCompareEquipment);
    const EquipmentSlotDataPtr* worn = FindWhere(list, [](const EquipmentSlotDataPtr& e) { return e->UsingNow; });
    _usingEquipment = worn ? *worn : nullptr;
    const int shown = static_cast<int>(list.size());
    view.m_StorageEmpty->GetNode().SetActive(shown == 0);
    // Empty cells fill the grid's sight, so that a short storage still reads as a storage.
    const int visible = BarracksDialog::StorageColumns * BarracksDialog::StorageRows;
    while (static_cast<int>(list.size()) < visible)
        list.push_back(nullptr);
    view.StorageList = list;
    int index = -1;
    if (_usingEquipment) {
        if (!keepSelectedItem || !_selectEquipment)
            _selectEquipment = _usingEquipment;
    } else {
        index = 0;
        if (keepSelectedItem && _selectEquipment) {
            const int wanted = _selectEquipment->Source->ItemIndex();
            const auto found = std::find_if(list.begin(), list.end(), [wanted](const EquipmentSlotDataPtr& e) {
                return e && e->Source->ItemIndex() == wanted;
            });
            index = found == list.end() ? 0 : static_cast<int>(found - list.begin());
        }
        _selectEquipment = index < shown ? list[static_cast<std::size_t>(index)] : nullptr;
    }
    if (_selectEquipment) {
        const auto found = std::find(list.begin(), list.end(), _selectEquipment);
        index = found == list.end() ? -1 : static_cast<int>(found - list.begin());
        if (index < 0)
            _selectEquipment = nullptr;
    } else {
        index = -1;
    }
    view.SetSelectedIndex(index);
    const bool newMark = view.HeroSlot(static_cast<EquipmentType>(type)).HasNewMark();
    view.SyncStorageGrid();
    RestoreStorageScroll(index, newMark);
    OnChangeSelect();
    SyncEquippedSlots();
    SyncCompareEquipmentBt();
}

void BarracksMediator::OnNewItemRendered(int inventoryIndex) {
    GameEnv::BarracksEnv().SetNewFlag(inventoryIndex, false);
    SyncEquippedSlots();
}

void BarracksMediator::SelectItem(EquipmentSlot& slot) {
    if (!slot.Data() || _isUpgradePanel)
        return;
    BarracksDialog& view = View();
    const auto found = std::find(view.StorageList.begin(), view.StorageList.end(), slot.Data());
    if (found == view.StorageList.end())
        return;
    _selectEquipment = slot.Data();
    view.SetSelectedIndex(static_cast<int>(found - view.StorageList.begin()));
    SyncStorageButtons();
    OnChangeSelect();
}

void BarracksMediator::UpdateHeroStats() {
    View().m_HeroStats->Sync(currentHero(), nullptr, nullptr, {}, GameEnv::UserEnv().CreateDeps());
}

void BarracksMediator::OnChangeSelect() {
    BarracksDialog& view = View();
    const bool chosen = _selectEquipment != nullptr;
    view.m_SelectedPanel->SetActive(chosen);
    view.m_HeroStats->SetMinimize(chosen);
    // The stats tell what the chosen item would change against what is worn now.
    view.m_HeroStats->Sync(currentHero(), _usingEquipment ? _usingEquipment->GetFakeOrRealSource() : nullptr,
                           chosen ? _selectEquipment->GetFakeOrRealSource() : nullptr, {},
                           GameEnv::UserEnv().CreateDeps());
    view.m_ActiveAbilityButton->GetNode().SetActive(!chosen);
    view.m_PassiveAbilityButton->GetNode().SetActive(!chosen);
    if (_selectEquipment) {
        view.m_ItemStats->Assign(currentHero(), *_selectEquipment->GetFakeOrRealSource(), _selectEquipment->CanUse);
    }
    SyncApplyBt();
}

void BarracksMediator::SyncApplyBt() {
    BarracksDialog& view = View();
    const bool takeOff = _selectEquipment && _selectEquipment == _usingEquipment;
    view.m_ApplyLabel->SetText(Lang::GetString(takeOff ? "bt_equip_off" : "bt_equip_on"));
    // Putting on and taking off wear different colours.
    view.m_ApplyButton->GetNode().Get<Image>()->SetSpriteByKey(takeOff ? ui::theme::Secondary.sprite
                                                                       : ui::theme::Primary.sprite);
}

void BarracksMediator::SyncStorageButtons() {
    BarracksDialog& view = View();
    const TutorialFlag step = GameEnv::ActiveTutorial();
    view.m_UpgradeButton->SetInteractable(_selectEquipment && step != TutorialFlag::DressEquipment);
    view.m_ApplyButton->SetInteractable(_selectEquipment && _selectEquipment->CanUse &&
                                        step != TutorialFlag::UpgradeEquipment);
}

void BarracksMediator::SyncEquippedSlots() {
    BarracksDialog& view = View();
    const BarracksEnv& barracks = GameEnv::BarracksEnv();
    const UserEnv& user = GameEnv::UserEnv();
    std::array<bool, SlotsCount> fresh{};
    for (int index : barracks.NewIndexList)
        if (const EquipmentPtr item = barracks.GetEquipment(index))
            fresh[static_cast<std::size_t>(item->Type)] = true;
    for (std::size_t i = 0; i < BarracksDialog::SlotOrder.size(); ++i) {
        EquipmentSlot& slot = *view.m_Slots[i];
        const EquipmentType type = BarracksDialog::SlotOrder[i];
        slot.SetNewMark(fresh[static_cast<std::size_t>(type)]);
        bool affordable = false;
        if (slot.Data() && slot.Data()->Source->EquipmentData &&
            slot.Data()->Source->Level < References::MaxEquipmentLevel)
            if (const VOUpturn* row =
                    Conf::GetUpturn(slot.Data()->Source->EquipmentData->Rarity, slot.Data()->Source->Level))
                affordable = user.CheckCost(row->Cost);
        slot.SetUpgradeMark(affordable);
    }
}

void BarracksMediator::SyncCompareEquipmentBt() {
    BarracksDialog& view = View();
    view.m_CompareButton->SetInteractable(_usingEquipment != nullptr);
    view.m_CompareButton->GetNode().Get<Image>()->SetAlpha(_isCompareEquipment ? 1.0f : 0.6f);
}

void BarracksMediator::TrySyncStorageWithoutCompareEquipment() {
    if (_isCompareEquipment)
        SyncStorage(_storageType, false, true, false);
    else
        SyncCompareEquipmentBt();
}

void BarracksMediator::OnCompareEquipmentBtClicked() {
    if (_storageType < 0)
        return;
    SyncStorage(_storageType, false, true, !_isCompareEquipment);
    if (_isCompareEquipment)
        UIFactory::FlightText(Lang::GetString("things_aligned"), true);
}

void BarracksMediator::NextSorting() {
    BarracksEnv& barracks = GameEnv::BarracksEnv();
    barracks.StorageEquipmentSortingType =
        std::string(BarracksEquipSortingTypes::GetNextComparer(barracks.StorageEquipmentSortingType));
    View().m_SortingLabel->SetText(Lang::GetString(barracks.StorageEquipmentSortingType));
    if (_storageType >= 0)
        SyncStorage(_storageType, true, false, false);
}

void BarracksMediator::Apply() {
    if (!_selectEquipment)
        return;
    if (_usingEquipment && _selectEquipment != _usingEquipment &&
        _selectEquipment->Source->Level < _usingEquipment->Source->Level) {
        Dialogs::ShowYesNoAlert(
            Lang::GetString("ask_transfer_level_equip"), [this] { TransferLevel(); }, [this] { Equip(); }, {}, 1);
        return;
    }
    Equip();
}

void BarracksMediator::Equip() {
    if (!_selectEquipment)
        return;
    Hero& hero = currentHero();
    const EquipmentPtr item = _selectEquipment->Source;
    if (!EquipOrTakeOff(hero, item)) {
        Say(std::string(RefusalKey(BarracksRefusal::NotForClass)));
        return;
    }
    const bool worn = hero.GetEquipmentByType(item->Type) == item;
    Play(worn ? sound::EquipItem : sound::RemoveItem);
    if (worn && GameEnv::ActiveTutorial() == TutorialFlag::DressEquipment) {
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::DressWeapon);
        GameEnv::CompleteTutorialFlag(TutorialFlag::DressEquipment);
        GameEnv::SetActiveTutorial(TutorialFlag::UpgradeEquipment);
    }
    Say({});
    AfterItemChange();
    if (GameEnv::IsTutorial())
        OnChangeTutorial();
}

void BarracksMediator::TransferLevel() {
    if (!_selectEquipment || !_usingEquipment)
        return;
    TransferLevelAndEquip(GameEnv::UserEnv(), GameEnv::BarracksEnv(), currentHero(), _usingEquipment->Source,
                          _selectEquipment->Source);
    AfterItemChange();
}

void BarracksMediator::AfterItemChange() {
    UpdatePowerLevel();
    const int type = _storageType;
    const int selected = _selectEquipment ? _selectEquipment->Source->ItemIndex() : -1;
    UpdateHero();
    if (type >= 0) {
        _cached[static_cast<std::size_t>(type)] = false;
        SyncStorage(type, false, false, false);
        // The item acted on stays chosen.
        for (std::size_t i = 0; i < View().StorageList.size(); ++i)
            if (const EquipmentSlotDataPtr& entry = View().StorageList[i];
                entry && entry->Source->ItemIndex() == selected) {
                _selectEquipment = entry;
                View().SetSelectedIndex(static_cast<int>(i));
                OnChangeSelect();
                break;
            }
        SyncStorageButtons();
    }
    SaveNow();
}

// The upgrade panel.

void BarracksMediator::ChangeUpgradeVisible(bool shown) {
    BarracksDialog& view = View();
    const bool wasShown = _isUpgradePanel;
    _isUpgradePanel = shown && _selectEquipment;
    // Shown again after an upgrade, the panel only redraws.
    if (_isUpgradePanel != wasShown || !view.m_UpgradePanel->IsActive())
        view.SetActive(*view.m_UpgradePanel, _isUpgradePanel, true);
    if (!_isUpgradePanel) {
        view.LockUpgradeInteractiveElements();
        return;
    }
    const EquipmentPtr& item = _selectEquipment->Source;
    const int level = item->Level;
    const EquipmentPtr next = level < References::MaxEquipmentLevel ? ItemAt(*item, level + 1) : nullptr;
    const EquipmentPtr previous = level > 1 ? ItemAt(*item, level - 1) : nullptr;
    view.m_UpgradeSlot->AssignData(EquipmentSlotData::FromEquipment(item, false), false, false);
    view.m_UpgradeName->SetText(Lang::GetString(item->Kind));
    view.m_UpgradeLevels->SetText(
        next
            ? fmt::format("{} ▶ {}", Lang::getReplaceString("barracks_level_short", "__VALUE__", std::to_string(level)),
                          Lang::getReplaceString("barracks_level_short", "__VALUE__", std::to_string(level + 1)))
            : Lang::getReplaceString("barracks_level_short", "__VALUE__", std::to_string(level)));
    view.m_UpgradeStatsBlock->Assign(*item, next.get());
    MergeDowngradeStats(*item, previous.get());
    ShowUpgradeSpecialAndSet(*item, next.get());
    const UserEnv& user = GameEnv::UserEnv();
    const std::vector<VOCost> price = next ? UpgradePrice(*item) : std::vector<VOCost>{};
    view.ShowUpgradePrice(price);
    view.m_NoUpgradeLabel->GetNode().SetActive(next == nullptr);
    view.m_UpgradeItemButton->interactable(next && user.CheckCost(price));
    view.m_DowngradeItemButton->interactable(level > 1);
    view.m_UpgradeCloseButton->SetInteractable(GameEnv::ActiveTutorial() != TutorialFlag::UpgradeEquipment);
    // The stat lines were made just now; the frame must hold them at once.
    const auto lines = static_cast<float>(view.m_UpgradeStatsBlock->ActivePrefabs().size());
    view.m_UpgradeStatsBlock->GetNode().SetHeight(lines * StatLineHeight);
    Layout::Rebuild(*view.m_UpgradePanel);
}

void BarracksMediator::MergeDowngradeStats(const Equipment& item, const Equipment* previous) {
    BarracksDialog& view = View();
    StatsBlock& lower = *view.m_DowngradeStatsBlock;
    lower.Clear();
    if (previous)
        lower.Assign(item, previous);
    // Each line tells what the next level adds and what the level below would take away.
    for (const Ref<StatPrefab>& line : view.m_UpgradeStatsBlock->ActivePrefabs()) {
        const StatPrefab* loss = nullptr;
        int found = 0;
        for (const Ref<StatPrefab>& candidate : lower.ActivePrefabs())
            if (candidate->Label() == line->Label() && candidate->StatDecrease().GetNode().IsActive()) {
                loss = candidate.Get();
                ++found;
            }
        TextLabel& decrease = line->StatDecrease();
        decrease.GetNode().SetActive(found == 1);
        if (found == 1) {
            decrease.SetText(loss->StatDecrease().GetText());
            decrease.SetColor(loss->StatDecrease().GetColor());
        }
    }
    lower.GetNode().SetActive(false);
}

void BarracksMediator::ShowUpgradeSpecialAndSet(const Equipment& item, const Equipment* next) {
    BarracksDialog& view = View();
    const VOEquipment* row = item.EquipmentData;
    const VOEquipment* nextRow = next ? next->EquipmentData : row;
    const CombatEffectDesc* effect = row && row->SpecialEffectDesc ? &*row->SpecialEffectDesc : nullptr;
    const CombatEffectDesc* coming = nextRow && nextRow->SpecialEffectDesc ? &*nextRow->SpecialEffectDesc : nullptr;
    view.m_UpgradeSpecial->GetNode().SetActive(effect || coming);
    if (effect || coming) {
        // What the effect becomes with the next level; an effect that the next level brings is told in green.
        const std::string text =
            effect ? LangHelper::GetEffect(*effect, coming)
                   : fmt::format("<color=#{}>{}</color>", ui::theme::Good.ToHex(), LangHelper::GetEffect(*coming));
        TextSpriteManager::AddSpritesToText(*view.m_UpgradeSpecial, {.String = text});
    }
    const std::string setKind = row ? row->Set : std::string();
    view.m_UpgradeSetPanel->SetActive(!setKind.empty());
    if (setKind.empty())
        return;
    const VOSet& set = Conf::GetSet(setKind);
    const int worn = currentHero().GetSetCount(setKind);
    const Color colour = worn < set.Amount ? ui::theme::Lilac : ui::theme::Good;
    view.m_UpgradeSetSize->SetText(
        fmt::format("{} <color=#{}>{}/{}</color>", Lang::GetString(setKind), colour.ToHex(), worn, set.Amount));
    view.m_UpgradeSetDesc->SetText(Lang::GetString(setKind + "_desc"));
}

void BarracksMediator::RefreshUpgradeButtons(const std::string& kind) {
    if (!_isUpgradePanel || !_selectEquipment)
        return;
    const Equipment& item = *_selectEquipment->Source;
    if (item.Level >= References::MaxEquipmentLevel)
        return;
    const std::vector<VOCost> price = UpgradePrice(item);
    if (std::ranges::find(price, kind, &VOCost::Kind) == price.end())
        return;
    const UserEnv& user = GameEnv::UserEnv();
    BarracksDialog& view = View();
    view.m_UpgradeItemButton->interactable(user.CheckCost(price));
}

void BarracksMediator::Upgrade(bool toMax) {
    if (!_isUpgradePanel || !_selectEquipment)
        return;
    const EquipmentPtr item = _selectEquipment->Source;
    if (!UpgradeEquipment(GameEnv::UserEnv(), GameEnv::BarracksEnv(), item, toMax)) {
        Say(std::string(RefusalKey(item->Level >= References::MaxEquipmentLevel
                                       ? BarracksRefusal::TopLevel
                                       : BarracksRefusal::NotEnoughResources)));
        return;
    }
    if (GameEnv::ActiveTutorial() == TutorialFlag::UpgradeEquipment) {
        GameEnv::CompleteTutorialFlag(TutorialFlag::UpgradeEquipment);
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::UpgradeWeaponFirst);
        GameEnv::SetActiveTutorial(TutorialFlag::StartSecondMap);
    }
    Play(GeneralSound::PressUpgrade);
    Say("barracks_upgraded");
    AfterItemChange();
    ChangeUpgradeVisible(true);
    if (GameEnv::IsTutorial())
        OnChangeTutorial();
}

void BarracksMediator::Downgrade(bool toFirst) {
    if (!_isUpgradePanel || !_selectEquipment)
        return;
    const EquipmentPtr item = _selectEquipment->Source;
    if (item->Level <= 1) {
        Say(std::string(RefusalKey(BarracksRefusal::BottomLevel)));
        return;
    }
    const std::vector<VOCost> refunds = DowngradeEquipment(GameEnv::UserEnv(), GameEnv::BarracksEnv(), item, toFirst);
    GameEnv::SendFactToStat("BarracksMediator", "DowngradeEquipment", {}, false, false,
                            {{"isMax", toFirst ? "1" : "0"}});
    Play(sound::DowngradeItem);
    Say("barracks_downgraded");
    AfterItemChange();
    ChangeUpgradeVisible(true);
    if (toFirst && !refunds.empty())
        ReturnsDialog::Open(refunds);
}

void BarracksMediator::ShowItemHint(const std::any& data) {
    const auto* slot = std::any_cast<Ref<EquipmentSlot>>(&data);
    if (!slot || !*slot || !(*slot)->Data())
        return;
    const EquipmentSlotData& entry = *(*slot)->Data();
    EquipmentHintPanel::Shared().ShowForItem(entry.GetFakeOrRealSource().get(), entry.CanUse, &(*slot)->GetNode(),
                                             &currentHero());
}

void BarracksMediator::SaveNow() const {
    GameEnv::Saves().Save(SaveProgress::None);
}

void BarracksMediator::Say(const std::string& key) {
    View().ShowStatus(key.empty() ? std::string() : Lang::GetString(key));
}

} // namespace vm::game
