/*
 * Turns clicks into changes of the hero on view and redraws the dialog. OnInit wires the controls,
 * mostly to numbered codes that OnVariance sends to one method each. _currentHeroKind names the
 * hero on view, and _currentCombatHero is a fighter built from it, so both are set together in
 * SetHeroAndUpdatePowerLevel and the fighter is rebuilt after a level-up. UpdateHero then redraws
 * the widgets from them. OnChangeTutorial narrows the controls to the running tutorial step and
 * has to follow UpdateHero, which sets the arrows by the hero's place in the list.
 */
#include "game/screens/barracks/barracks_mediator.h"

#include "engine/assets/catalogue.h"
#include "engine/ui/layout.h"
#include "game/combat/cards/active_spell_button.h"
#include "game/menu/main_menu_button.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/barracks/barracks_hero_stats.h"
#include "game/screens/barracks/barracks_map.h"
#include "game/screens/barracks/class_passives_dialog.h"
#include "game/screens/barracks/equipment_slot.h"
#include "game/screens/barracks/level_up_panel.h"
#include "game/screens/barracks/selected_equipment_panel.h"
#include "game/screens/castle/widgets/equipment_hint_panel.h"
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
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/config/references.h"
#include "rules/model/barracks_actions.h"
#include "rules/model/barracks_env.h"
#include "rules/model/blessing_env.h"
#include "rules/model/hero_level_up.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/util/lang_helper.h"

#include <fmt/format.h>

namespace vm::game {
namespace {

/// Canvas units to the right of a control at which the hand taps it.
constexpr float HandShift = 50;

// Does nothing when there is no tutorial panel, so callers need not check for one.
void PointAt(const Node& target) {
    TutorialPanel* tutorial = GameEnv::TutorialPanel();
    if (!tutorial)
        return;
    tutorial->ShowTapScreenOn(TutorialTapStyle::SoftSquare, target, HandShift);
}

/// The barracks' own sounds for another hero shown or chosen.
namespace sound {
constexpr const char* HeroSwitching = "Sounds/UI/Open";
constexpr const char* SelectHero = "Sounds/UI/Unlock";
} // namespace sound

// The steps during which OnChangeTutorial locks the other controls. StartSecondMap is not among
// them: there the controls stay open and TryShowTutorialForStartSecondMap places the hand on its
// own.
bool IsBarracksStep(TutorialFlag step) {
    return step == TutorialFlag::DressEquipment || step == TutorialFlag::UpgradeEquipment ||
           step == TutorialFlag::LevelUpHero || step == TutorialFlag::PassiveUpgradeHero ||
           step == TutorialFlag::SelectHeroMage;
}

} // namespace

// The string is a static inside the function, so it is built on the first call and shared by all
// mediators. Another screen can therefore fill it before the barracks open; OnShow copies it and
// empties it.
std::string& BarracksMediator::Save() {
    static std::string save;
    return save;
}

BarracksMediator::BarracksMediator() = default;

// Looks the hero up by kind at each call instead of keeping a pointer. It needs _currentHeroKind
// to be set, which holds from OnShow until OnRemove clears it.
Hero& BarracksMediator::currentHero() const {
    return GameEnv::BarracksEnv().GetHero(_currentHeroKind);
}

// Runs before a hero is on view, so it wires handlers and fills in what does not depend on that
// hero. The handlers read the mediator's state when they fire, not now.
void BarracksMediator::OnInit(BarracksDialog& dialog) {
    dialog.VarianceHandler = [this](int code, const std::any& data) { OnVariance(code, data); };
    dialog.m_PrevHeroButton->Clicked.Add(&dialog, [this] { OnVariance(51, {}); });
    dialog.m_NextHeroButton->Clicked.Add(&dialog, [this] { OnVariance(52, {}); });
    dialog.m_CompareButton->Clicked.Add(&dialog, [this] { OnCompareEquipmentBtClicked(); });
    dialog.m_UpgradeHeroButton->Clicked.Add(&dialog, [this] { OnUpgradeHeroButtonClicked(); });
    dialog.m_HeroStats->HeroStatPointerDown.Add(
        &dialog, [](StatPrefab& line) { EquipmentHintPanel::Shared().OnStatHint(&line); });
    // Pressing a stat line asks for the shared hint panel, while releasing it takes the present
    // instance, which may be null, and passes no line.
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
    // A short press and a long one send different codes to the same method: 144 upgrades with
    // toMax false and 146 with toMax true. The downgrade button does likewise with 160 and 161,
    // where 161 means down to the first level.
    dialog.m_UpgradeItemButton->SimpleClicked.Add(&dialog, [this](ExpandingButton&) { OnVariance(144, {}); });
    dialog.m_UpgradeItemButton->LongClicked.Add(&dialog, [this](ExpandingButton&) { OnVariance(146, {}); });
    dialog.m_DowngradeItemButton->SimpleClicked.Add(&dialog, [this](ExpandingButton&) { OnVariance(160, {}); });
    dialog.m_DowngradeItemButton->LongClicked.Add(&dialog, [this](ExpandingButton&) { OnVariance(161, {}); });
    dialog.m_CloseButton->Clicked.Add(&dialog, [&dialog] { MainMenuPanel::CloseScreen(dialog); });
    dialog.m_SortingLabel->SetText(Lang::GetString(GameEnv::BarracksEnv().StorageEquipmentSortingType));
    // The slots take the player's own hero for now; UpdateHero sets their mode again for the hero
    // on view.
    for (std::size_t i = 0; i < BarracksDialog::SlotOrder.size(); ++i)
        dialog.m_Slots[i]->SetSlotMode(BarracksDialog::SlotOrder[i], GameEnv::UserEnv().HeroKind);
    // The unit and the selection go as the hiding animation starts. OnRemove clears the unit once
    // more.
    dialog.OnHideAnimMethodStarted.Add(&dialog, [&dialog] {
        if (BarracksMap* map = BarracksMap::Instance())
            map->ClearUnit();
        dialog.HideSelection();
    });
}

// Settles which hero to show before anything is drawn, then fills the dialog, the map and the
// listeners in that order. A kind left in Save() comes before the player's own hero.
void BarracksMediator::OnShow() {
    std::string kind = Save().empty() ? GameEnv::UserEnv().HeroKind : Save();
    // Emptied as soon as it is copied, so the request counts for one opening and the next one
    // returns to the player's hero.
    Save().clear();
    const std::vector<std::string> heroes = GetSortedHeroes();
    // The kind may not be among the barracks' heroes. It is replaced here because
    // SetHeroAndUpdatePowerLevel dereferences the result of Heroes.Find without a check.
    if (!GameEnv::BarracksEnv().Heroes.Find(kind) && !heroes.empty())
        kind = heroes.front();
    SetHeroAndUpdatePowerLevel(kind);
    UpdateHero();
    // The map is loaded and its transform reset before the unit is put on it. The fighter already
    // exists, since SetHeroAndUpdatePowerLevel built it above.
    if (BarracksMap* map = BarracksMap::Instance()) {
        map->LoadMap();
        map->ResetTransform();
        map->LoadUnit(_currentCombatHero);
    }
    // The flag passed by the event is ignored: OnChangeTutorial reads the active step itself. It
    // has to run when the tutorial ends as well, to give the locked controls back.
    View().AddEvent(GameEnv::IsTutorialChanged(), std::function<void(bool)>([this](bool) { OnChangeTutorial(); }));
    // Earning what an open upgrade lacks makes it possible without reopening the panel.
    View().AddEvent(GameEnv::UserEnv().CostChanged,
                    std::function<void(const std::string&, int, int)>(
                        [this](const std::string& kind, int, int) { RefreshUpgradeButtons(kind); }));
    // A bought passive makes the rules weigh the player's hero again, which may not be the hero on view.
    View().AddEvent(GameEnv::UserEnv().ClassPassiveUpgraded,
                    std::function<void(const std::string&)>([this](const std::string&) { UpdatePowerLevel(); }));
    // Opening the barracks during one of these steps counts as reaching a stage in the statistics.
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
    // Comes after UpdateHero, which sets the arrows by the hero's position and would undo the
    // locks of a tutorial step.
    if (GameEnv::IsTutorial())
        OnChangeTutorial();
}

// Folds away one layer, the innermost first: an open upgrade panel gets its close code, otherwise
// an open storage gets the code of its own slot, so type 3 sends 103.
bool BarracksMediator::OnReShow() {
    if (_isUpgradePanel)
        OnVariance(148, {});
    else if (_storageType >= 0)
        OnVariance(static_cast<unsigned>(_storageType) + 100, {});
    return true;
}

// Forgets the hero on view, so currentHero cannot be used until the next OnShow. The power level
// is then worked out with no kind given, where UpdatePowerLevel passes the hero on view.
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

// Sets the kind and its fighter together so that they cannot disagree. An empty kind leaves no
// fighter; any other has to be in BarracksEnv().Heroes. The fighter is made from the hero as it
// stands and the camp's blessing, so call this again after a change such as a new level.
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

// The one entry for the dialog's codes, also used by the mediator to send itself one. Codes 100 to
// 107 stand for slots and are handled first; the rest go through the switch, and an unknown code
// does nothing.
void BarracksMediator::OnVariance(int code, const std::any& data) {
    if (code >= 100 && code <= 107) {
        // Asked before the coming-soon slot, so with a locked hero code 107 gives the closed-hero
        // message too.
        if (!GameEnv::BarracksEnv().IsUnlockedHero(_currentHeroKind)) {
            Say("lb_closed_hero");
            return;
        }
        // With ComingSoonSlotIndex at 7 this is code 107. It must not reach ToggleStorage: the
        // arrays kept per storage type have SlotsCount, that is 7, entries, so 6 is the last valid
        // type.
        if (code == 100 + ComingSoonSlotIndex) {
            Say("bt_soongame");
            return;
        }
        // The type is the code less 100: 100 gives 0 and 106 gives 6.
        ToggleStorage(code - 100);
        if (GameEnv::IsTutorial())
            OnChangeTutorial();
        return;
    }
    switch (code) {
    case 10:
        // The pointer form of any_cast gives null for data of another type, and the reference
        // inside may itself be empty. In both cases the code is dropped.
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
        // Sends the open slot's own code again, as a second click on that slot would: with type 2
        // open, 102. With -1 no storage is open and there is nothing to do.
        if (_storageType >= 0)
            OnVariance(_storageType + 100, {});
        return;
    case 110:
        NextSorting();
        return;
    case 140:
        // The upgrade panel shows the chosen item, so without one it stays shut.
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
        SoundManager::PlayGeneralIfStarted(GeneralSound::CloseDialog);
        ChangeUpgradeVisible(false);
        // Asked after the panel's visibility has been changed, because the place of the hand
        // depends on _isUpgradePanel.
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
        // The skin the hero has on is loaded on the map again before the list changes to another
        // part.
        if (BarracksMap* map = BarracksMap::Instance())
            map->LoadSkin(currentHero().Skin);
        // Codes 410, 411 and 412 become the values 0, 1 and 2 of HeroSkinType, so the order of
        // that enum and these codes must change together.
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
        // The dialog's answer comes back through this same method as a code with its data; a
        // chosen hero arrives as 301 with the kind as a string.
        GameEnv::ShowHeroSelectionDialog([this](int answer, const std::any& kind) { OnVariance(answer, kind); });
        return;
    // Here any_cast takes the value form, which throws std::bad_any_cast on a wrong type, unlike
    // the pointer forms of codes 10 and 420, which ignore it.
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
        ShowActiveAbilityHint(currentHero(), _currentCombatHero, GameEnv::BarracksEnv().Heroes,
                              View().m_ActiveAbilityButton ? &View().m_ActiveAbilityButton->GetNode() : nullptr);
        return;
    case BarracksDialog::PassiveHintVariance:
        Dialogs::ShowAlert(_passiveText, nullptr, "bt_ok", Lang::GetString("lb_passive"), false, true);
        return;
    case BarracksDialog::ActiveSpellHintVariance:
    case BarracksDialog::ActiveSpellHintEndVariance: {
        // Null when the data holds no button. The hint panel then gets nullptr, just as it does
        // for the end code.
        ActiveSpellButton* const* button = std::any_cast<ActiveSpellButton*>(&data);
        View().m_ActiveSpellHintPanel->OnHint(code == BarracksDialog::ActiveSpellHintVariance && button ? *button
                                                                                                        : nullptr);
        return;
    }
    case 600:
    case 601:
        SaveNow();
        return;
    // BuyHero does not save by itself, so the save follows here, with a different progress value
    // from the one SaveNow uses.
    case 800:
        BuyHero();
        GameEnv::Saves().Save(SaveProgress::Secondary);
        return;
    default:
        return;
    }
}

// Steps through the sorted list and wraps at its end: with 4 heroes, index 3 plus 1 gives 4, which
// becomes 0. A step to -1 is refused. A hero missing from the list counts as index 4, so a step
// forward gives 5 and is refused as well.
void BarracksMediator::OnChangeHero(int step) {
    const std::vector<std::string> heroes = GetSortedHeroes();
    const auto count = static_cast<int>(heroes.size());
    int index = static_cast<int>(std::find(heroes.begin(), heroes.end(), _currentHeroKind) - heroes.begin()) + step;
    if (index == count)
        index = 0;
    if (index < 0 || index >= count)
        return;
    SoundManager::PlayOneShotIfStarted(sound::HeroSwitching);
    SelectHero(heroes[static_cast<std::size_t>(index)]);
}

// Puts a hero on view without making it the player's; that is left to ChooseHero. The open storage
// is closed and the cached cells dropped while the old hero is still current. The status line is
// emptied, so a message about the last hero does not stay beside the new one.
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

// Redraws the dialog from currentHero and _currentCombatHero, so both must be up to date first. It
// changes no rules data and leaves the status line alone, which lets LevelUpHero and BuyHero set
// their message before calling it.
void BarracksMediator::UpdateHero() {
    BarracksDialog& view = View();
    if (HintPanel* hint = HintPanel::Instance())
        hint->Hide();
    Hero& hero = currentHero();
    const UserEnv& user = GameEnv::UserEnv();
    const std::vector<std::string> heroes = GetSortedHeroes();
    const auto index = static_cast<int>(std::find(heroes.begin(), heroes.end(), hero.Kind) - heroes.begin());
    // Each arrow goes dead at its end of the list: at index 0 there is no previous hero, and of 4
    // heroes index 3 has no next one.
    view.m_PrevHeroButton->SetInteractable(index > 0);
    view.m_NextHeroButton->SetInteractable(index < static_cast<int>(heroes.size()) - 1);
    view.m_HeroName->SetText(Lang::GetString(hero.Kind));
    view.m_ClassLabel->SetText(Lang::GetString(Conf::GetHeroClass(hero.Kind)));
    view.m_LevelLabel->SetText(Lang::getReplaceString("barracks_level", "__VALUE__", std::to_string(hero.Level)));
    // A hero's cards are counted as a resource whose kind is the hero's own kind.
    const int held = user.GetCost(hero.Kind);
    const int needed = CardsForNextLevel(hero);
    const float fraction = HeroCardsFraction(held, needed);
    view.m_CardsFill->SetFillAmount(fraction);
    view.m_CardsLabel->SetText(fmt::format("{}/{}", held, needed));
    styles::LoadIcon(*view.m_CardsIcon, VOCost::GetCostPath(hero.Kind, true));
    // The check for needed above 0 matters: with needed at 0 and 5 cards held, the comparison
    // alone would light the glow though no next level asks for cards.
    view.m_CardsGlow->SetActive(needed > 0 && held >= needed);
    view.m_LevelNotification->SetActive(needed > 0 && held >= needed);
    for (std::size_t i = 0; i < BarracksDialog::SlotOrder.size(); ++i) {
        EquipmentSlot& slot = *view.m_Slots[i];
        const EquipmentType type = BarracksDialog::SlotOrder[i];
        // The mode is set before the data, since the slot has to know its type and hero first. The
        // item assigned is the one this hero wears in that slot.
        slot.SetSlotMode(type, hero.Kind);
        slot.AssignData(EquipmentSlotData::FromEquipment(hero.GetEquipmentByType(type), true), true, false);
    }
    SyncEquippedSlots();
    UpdateSelectButton();
    UpdateProgressBars();
    UpdateHeroStats();
    UpdateActiveAbility();
    UpdateLevelUpPanel();
    // Built anew for this hero. An open skins panel still shows the former hero's list, so the
    // same part is chosen again to refill it.
    _skinsData = BuildSkinsData(GameEnv::BarracksEnv(), hero);
    if (_isSkinsPanel)
        ChangeSkinType(_skinPart);
}

// ChoiceFor reduces the hero's state to one value and the controls follow from it. Select shows a
// live button and Selected the same button switched off. Buy shows the price together with the
// locked label, while Locked and Soon show the label alone. The hero must have a requirements row,
// as it is dereferenced unchecked.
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
    // Soon goes before the requirement, so a hero still to come shows the new-feature text even if
    // its row has a requirement. A locked hero with no requirement gets the general locked text.
    if (choice == HeroChoice::Soon)
        view.m_LockedLabel->SetText(Lang::GetString("lb_new_feature_default"));
    else if (locked)
        view.m_LockedLabel->SetText(row.Requirement ? LangHelper::GetRequirement(*row.Requirement)
                                                    : Lang::GetString("barracks_locked"));
    if (choice == HeroChoice::Buy) {
        // The choice Buy relies on the row having a price. The button may still be switched off by
        // a requirement of its own.
        const VOCost& price = *row.Price;
        view.m_BuyHeroButton->SetInteractable(GameEnv::CheckRequirement(References::BuyHeroButtonReq));
        view.m_BuyHeroCostLabel->SetText(std::to_string(price.Count()));
        // A kind with no small picture, such as a hero's cards, shows its large one.
        std::string icon = VOCost::GetCostPath(price.Kind, true);
        if (!Catalogue::Exists<Sprite>(icon))
            icon = VOCost::GetCostPath(price.Kind);
        styles::LoadIcon(*view.m_BuyHeroCostIcon, icon);
        // The price text and the icon have just changed, so the button's layout is worked out
        // again.
        Layout::Rebuild(view.m_BuyHeroButton->GetNode());
    }
}

// Makes the hero on view the player's. The choice is checked again here, so the code has no effect
// for a hero that is locked, unpaid or already chosen.
void BarracksMediator::ChooseHero() {
    UserEnv& user = GameEnv::UserEnv();
    const std::string kind = _currentHeroKind;
    if (ChoiceFor(user, GameEnv::BarracksEnv(), kind) != HeroChoice::Select)
        return;
    user.SetHeroKind(kind, true);
    SoundManager::PlayOneShotIfStarted(sound::SelectHero);
    if (GameEnv::ActiveTutorial() == TutorialFlag::SelectHeroMage && kind == "hr_mage") {
        // Only what the mage may wear follows it from the knight; the rest would be dropped at the next load.
        BarracksEnv& barracks = GameEnv::BarracksEnv();
        Hero& mage = barracks.GetHero("hr_mage");
        // Empty slots come as null items and are skipped. Special effects are brought up to date
        // once, after the loop, when the mage has all the items it can use.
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
    // Drawn last, so the button changes from select to selected now that the player's hero kind is
    // set.
    UpdateHero();
}

// The first three checks call Fail for a purchase that makes no sense: a hero still to come, one
// already paid for, or one whose requirement is met. A price of another type, or none, ends
// quietly. What is left is paid for with the resource the price names.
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
    // A false result is told as a lack of resources, and the shop or an alert opens for the kind
    // that was asked for.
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
    // The vm:: prefix picks the rules' function; the bare name would find this method instead. A
    // result other than None means a refusal, which is told in the status line and ends the
    // method.
    const BarracksRefusal refusal = vm::LevelUpHero(GameEnv::UserEnv(), hero);
    if (refusal != BarracksRefusal::None) {
        Say(std::string(RefusalKey(refusal)));
        return;
    }
    hero.UpdateSpecialEffects();
    GameEnv::SendFactToStat("BarracksDlg", "LevelUpHero", {}, false, false,
                            {{"kind", hero.Kind}, {"newLevel", std::to_string(hero.Level)}});
    // The fighter was built from the hero at the old level, so it is built again before UpdateHero
    // reads stats and the level-up panel from it.
    SetHeroAndUpdatePowerLevel(hero.Kind);
    Say("barracks_levelled_up");
    UpdateHero();
    // Finishes the level-up step and starts the passives step at once. The new step is set before
    // OnChangeTutorial, which reads it to free the passives button and move the hand.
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

// True while the step is running as well as after it is done. Before it has begun both halves are
// false, and UpdateSelectButton hides the button.
bool BarracksMediator::CanShowLevelUpPanel() {
    return !GameEnv::TutorialFlagIncomplete(TutorialFlag::LevelUpHero) ||
           GameEnv::ActiveTutorial() == TutorialFlag::LevelUpHero;
}

// One button opens and closes the chain of levels. The map's mode changes along with the panel,
// and the tutorial comes last because its hand points at different controls with the panel open
// and closed.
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
        // The storage is closed before the chain opens, so the two are not on view together.
        if (_storageType >= 0)
            ChangeStorageVisible(false);
        // The chain stands where the gear's last word was told: a word about an item would read as the chain's.
        Say({});
        // The cards held may have changed since the hero was shown.
        UpdateLevelUpPanel();
        // The order counts: the data is assigned first, then the panel is shown, then the layout
        // rebuilt, and the grid is synchronised on the finished layout.
        view.ChangePanelLevelUp(true);
        Layout::Rebuild(NodeRef(view.GetNode()));
        view.m_LevelUpPanel->SyncGrid();
        if (map)
            map->SetLevelUpMode();
    }
    if (GameEnv::IsTutorial())
        OnChangeTutorial();
}

// Needs the fighter as well as the hero. The passive's words are taken from the data before it is
// moved into the panel, since a moved-from value can no longer be relied on.
void BarracksMediator::UpdateLevelUpPanel() {
    BarracksDialog& view = View();
    LevelUpPanelData data = BuildLevelUpPanel(GameEnv::UserEnv(), currentHero(), *_currentCombatHero);
    _passiveText = LastPassiveText(data);
    view.m_PassiveAbilityButton->GetNode().SetActive(!_passiveText.empty());
    view.m_LevelUpPanel->Assign(std::move(data));
}

// The spell is looked up by the hero's kind with "_active" added, as in "hr_mage_active". A locked
// ability has level 0 or less, so level 1 is used to show what it will be. A hero with no such
// spell has no button.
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
                                             const HeroMap& heroes, Ref<Node> button) {
    // The level is read from the heroes passed in, and the hero argument gives the kind. A hero
    // missing from that map counts as level 0 and so as locked.
    const HeroPtr* found = heroes.Find(hero.Kind);
    const int level = found && *found ? (*found)->GetActiveAbilityLevel() : 0;
    if (level <= 0) {
        UIFactory::FlightText(
            Lang::getReplaceString("lb_active_ability_req", "__VALUE__",
                                   std::to_string(Conf::GetHeroActiveAbilityRequiredLevel(hero.Kind))),
            UIFactory::FlightOptions{.isScale = true, .about = std::move(button)});
        return;
    }
    const VOCombatPlayerActiveSpell& spell =
        Require(Conf::GetCombatPlayerActiveSpell(hero.Kind + "_active", level), "The hero's active ability");
    Dialogs::ShowAlert(SpellCardData::CreateHint(Require(fighter, "The hero's fighter"), spell), nullptr, "bt_ok",
                       Lang::GetString(spell.Kind), false, true);
}

// The experience bar takes what was gained within the current level: with a start of 100, a span
// of 50 and 120 held, it shows 20 of 50.
void BarracksMediator::UpdateProgressBars() {
    BarracksDialog& view = View();
    const UserEnv& user = GameEnv::UserEnv();
    const auto [span, start] = user.GetRequiredExp();
    const std::string heroClass = Conf::GetHeroClass(_currentHeroKind);
    const PassiveTreeProgress tree = PassiveTreeOf(user.GetPassiveUpgradeLevel(heroClass));
    view.UpdateProgressbars(user.GetCurrentExp() - start, span, 0, tree.Level, tree.Progress);
    // Reads whether the passives button is active, so UpdateSelectButton has to run first, as it
    // does in UpdateHero. A hidden button gets no mark.
    view.m_UpgradeHeroButtonInfoIcon->SetActive(view.m_UpgradeHeroButton->GetNode().IsActive() &&
                                                user.CanClassPassiveUpgrade(heroClass).ok);
}

void BarracksMediator::OnUpgradeHeroButtonClicked() {
    // Read before the dialog opens, so that a step finished inside it does not hide that this
    // click belonged to the tutorial.
    const bool passivesStep = GameEnv::ActiveTutorial() == TutorialFlag::PassiveUpgradeHero;
    GameEnv::ShowClassPassivesDialog(Conf::GetHeroClass(_currentHeroKind));
    if (!passivesStep)
        return;
    // The task is started and not waited for. It holds references rather than pointers, since
    // either dialog may be gone by the time it goes on.
    if (ClassPassivesDialog* passives = Dialogs::FindDialog<ClassPassivesDialog>())
        PointAtCastleAfter(Ref<ClassPassivesDialog>(*passives), Ref<BarracksDialog>(View())).Forget();
}

Task<> BarracksMediator::PointAtCastleAfter(Ref<ClassPassivesDialog> passives, Ref<BarracksDialog> barracks) {
    // Once the passives have gone and their step is done, the way leads back to the castle.
    co_await WaitWhile([passives] { return static_cast<bool>(passives); });
    TutorialPanel* tutorial = GameEnv::TutorialPanel();
    MainMenuPanel* menu = MainMenuPanel::Instance();
    MainMenuButton* castle = menu ? menu->MainCastleButton() : nullptr;
    // The wait may have been long, so everything is looked up and checked afterwards: the barracks
    // may have closed, the panel or the castle button may be missing, or another step may have
    // begun.
    if (!barracks || !tutorial || !castle || GameEnv::ActiveTutorial() != TutorialFlag::None)
        co_return;
    tutorial->GetNode().SetActive(true);
    PointAt(castle->GetNode());
    // Held as a reference because the overlay may be gone when the barracks begin to hide, which
    // is when this handler runs.
    const Ref<TutorialPanel> overlay(*tutorial);
    barracks->OnHideAnimMethodStarted.Add(barracks.Get(), [overlay] {
        // A step that began meanwhile keeps the overlay.
        if (!overlay || GameEnv::ActiveTutorial() != TutorialFlag::None)
            return;
        overlay->HideTutorial();
        overlay->GetNode().SetActive(false);
    });
}

// Works in two parts. The first sets what can be clicked, and also runs with no barracks step so
// that locked controls are freed. The second, past the early return, places the hand for a
// barracks step.
void BarracksMediator::OnChangeTutorial() {
    // A step that begins or ends here may bring the level-up button.
    UpdateSelectButton();
    BarracksDialog& view = View();
    const TutorialFlag step = GameEnv::ActiveTutorial();
    const bool restricted = IsBarracksStep(step);
    const bool dressing = step == TutorialFlag::DressEquipment || step == TutorialFlag::UpgradeEquipment;
    for (std::size_t i = 0; i < BarracksDialog::SlotOrder.size(); ++i) {
        const bool weapon = BarracksDialog::SlotOrder[i] == EquipmentType::Weapon;
        // During a barracks step the weapon slot answers in the two equipment steps and the other
        // slots in none.
        view.m_Slots[i]->Button().SetInteractable(!restricted || (weapon && dressing));
    }
    // Can switch the arrow off but not on, so at the first hero it keeps the dead state UpdateHero
    // gave it.
    view.m_PrevHeroButton->SetInteractable(!restricted && view.m_PrevHeroButton->IsInteractable());
    // While the mage is to be chosen, the way leads from the knight forward to the mage. With
    // another hero on view the next arrow is locked, and outside the barracks steps it keeps its
    // state.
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
    // With the storage open the hand stays inside it: for an upgrade at the button that opens the
    // panel, and once that is open, at the one that upgrades.
    if (_storageType >= 0) {
        if (step == TutorialFlag::UpgradeEquipment)
            PointAt(_isUpgradePanel ? view.m_UpgradeItemButton->GetNode() : view.m_UpgradeButton->GetNode());
        else
            PointAt(view.m_ApplyButton->GetNode());
        return;
    }
    // Reached with the storage closed. The default covers the two equipment steps, which begin
    // with a tap on the weapon slot.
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
        // From the knight the hand points at the next arrow, and from the mage at the select
        // button. Another hero has no target here, so it is reported as an error.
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

// Leads the player out of the barracks one layer at a time, the innermost first: the upgrade
// panel's close button, then the storage's, then the castle in the main menu. Each call places one
// hand, so it has to be called again when a layer closes.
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
    // Made clickable before the hand points at it, so that the tap asked for has an effect.
    if (castle->Button)
        castle->Button->SetInteractable(true);
    PointAt(castle->GetNode());
}

void BarracksMediator::SaveNow() const {
    GameEnv::Saves().Save(SaveProgress::None);
}

// Takes a key of the language texts, not the text itself. An empty key clears the status line,
// which is what Say({}) is for.
void BarracksMediator::Say(const std::string& key) {
    View().ShowStatus(key.empty() ? std::string() : Lang::GetString(key));
}

} // namespace vm::game
