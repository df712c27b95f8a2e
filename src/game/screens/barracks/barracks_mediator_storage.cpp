/*
 * Runs the barracks storage, where gear for one slot type is listed, chosen, worn or compared, and
 * the panel that raises or lowers an item's level. SyncStorage is the centre: it takes the type's
 * entries from a cache, sorts them, settles the selection, fills the grid and restores the scroll.
 * The open type, the chosen entry and the worn entry are shared by nearly all methods, with type
 * -1 meaning closed. Changes to an item end in AfterItemChange, which drops that type's cache,
 * draws it again, puts the selection back and saves; the upgrade panel must be redrawn after that,
 * not before.
 */
#include "game/screens/barracks/barracks_mediator.h"

#include "base/collections.h"
#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/combat/cards/active_spell_button.h"
#include "game/content/text_sprite_manager.h"
#include "game/screens/barracks/barracks_hero_stats.h"
#include "game/screens/barracks/equipment_slot.h"
#include "game/screens/barracks/selected_equipment_panel.h"
#include "game/screens/castle/widgets/equipment_hint_panel.h"
#include "game/screens/castle/widgets/returns_dialog.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/service_buttons.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/barracks_actions.h"
#include "rules/model/barracks_env.h"
#include "rules/model/user_env.h"
#include "rules/util/lang_helper.h"

#include <algorithm>

#include <fmt/format.h>

namespace vm::game {
namespace {

/// The room of one line of the upgrade panel's stats.
constexpr float StatLineHeight = ui::theme::IconSmall + ui::theme::GapSmall;

/// The barracks' own sounds for an item put on, taken off or lowered.
namespace sound {
constexpr const char* EquipItem = "Sounds/UI/Click";
constexpr const char* RemoveItem = "Sounds/UI/Close";
constexpr const char* DowngradeItem = "Sounds/UI/Coin";
} // namespace sound

// Builds the same item at another level for comparison, leaving the original untouched. The result
// is null when the config has no row for that level, and callers treat that as no such level.
EquipmentPtr ItemAt(const Equipment& item, int level) {
    auto copy = std::make_shared<Equipment>(item);
    copy->Level = level;
    copy->EquipmentData = Conf::GetEquipment(item.Type, item.Kind, level);
    return copy->EquipmentData ? copy : nullptr;
}

} // namespace

// The flags must fall together with the lists: a flag left true over an emptied list would show an
// empty storage. The chosen and worn entries come from those lists, so they go too.
void BarracksMediator::ClearStorageCache() {
    for (auto& list : _storageCache)
        list.clear();
    _cached.fill(false);
    _selectEquipment.reset();
    _usingEquipment.reset();
}

void BarracksMediator::ToggleStorage(int type) {
    BarracksDialog& view = View();
    // A second press on the same slot closes the storage.
    if (type == _storageType) {
        SoundManager::PlayGeneralIfStarted(GeneralSound::CloseDialog);
        ChangeStorageVisible(false);
        return;
    }
    if (_isSkinsPanel)
        CloseSkins();
    SoundManager::PlayGeneralIfStarted(GeneralSound::ChooseAmmunition);
    // Must come before SyncStorage: _storageType still names the storage open until now, so its
    // scroll is remembered under the right type.
    ChangeStorageVisible(true);
    if (GameEnv::ActiveTutorial() == TutorialFlag::DressEquipment)
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::OpenWeaponSlot);
    SyncStorage(type, false, false, false);
    view.m_StorageTitle->SetText(
        Lang::GetString(fmt::format("barracks_slot_{}", EnumName(static_cast<EquipmentType>(type)))));
    for (std::size_t i = 0; i < BarracksDialog::SlotOrder.size(); ++i)
        view.m_Slots[i]->SetSelected(static_cast<int>(BarracksDialog::SlotOrder[i]) == type);
    // Needed here because SyncStorage updates the apply button's label and colour but not whether
    // the buttons can be pressed.
    SyncStorageButtons();
}

// Picks the scroll in order: the remembered position, then the first new item, then the chosen
// one. A negative remembered value means none. A storage must be open, since its type is the
// index.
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
    // The position reached is remembered, so that the next opening returns here even when the new
    // marks are gone.
    _storageScroll[static_cast<std::size_t>(_storageType)] = scroll->VerticalPosition();
    return true;
}

void BarracksMediator::RememberStorageScroll() {
    // With no storage open there is no type to file the position under, and -1 would index out of
    // range.
    if (_storageType < 0)
        return;
    if (const ScrollView* scroll = View().m_Grid->GetNode().Get<ScrollView>())
        _storageScroll[static_cast<std::size_t>(_storageType)] = scroll->VerticalPosition();
}

// Switches between the storage and the hero's plate. Showing only prepares the panels, and the
// caller must then fill the grid through SyncStorage; hiding also forgets the selection, but keeps
// the cached lists.
void BarracksMediator::ChangeStorageVisible(bool shown) {
    BarracksDialog& view = View();
    // Done while _storageType still holds the old type; after the reset to -1 below, the position
    // would be lost.
    RememberStorageScroll();
    view.SetSelectedIndex(-1);
    view.m_StoragePanel->SetActive(shown);
    view.m_HeroPlate->SetActive(!shown);
    view.m_SkinsButton->GetNode().SetActive(!shown);
    view.RefreshPanelVeil();
    if (!shown) {
        _storageType = -1;
        _selectEquipment.reset();
        _usingEquipment.reset();
        _isCompareEquipment = false;
        for (const Ref<EquipmentSlot>& slot : view.m_Slots)
            slot->SetSelected(false);
        // With the selection already cleared, this hides the item panel and brings back the full
        // stats and the ability buttons.
        OnChangeSelect();
    }
}

// Draws the storage of one type. keepSelectedItem holds on to the current choice where it is still
// listed, otherwise the worn item is chosen, or the first one when nothing is worn. Compare mode
// is set to the flag passed, so passing false switches it off.
void BarracksMediator::SyncStorage(int type, bool resetStorageScroll, bool keepSelectedItem, bool isCompareEquipment) {
    BarracksDialog& view = View();
    BarracksEnv& barracks = GameEnv::BarracksEnv();
    _isCompareEquipment = isCompareEquipment;
    // Drawn again in place, the open storage keeps where the player had scrolled it.
    if (_storageType == type)
        RememberStorageScroll();
    _storageType = type;
    const auto at = static_cast<std::size_t>(type);
    // Comes after the remembering above, so a reset wins over the position just stored.
    if (resetStorageScroll)
        _storageScroll[at] = -1;
    // A flag apart from the list is needed, because a hero may have no items of a type and an
    // empty list is then a valid cached result.
    if (!_cached[at]) {
        _storageCache[at] = CreateStorageEntries(barracks, currentHero(), static_cast<EquipmentType>(type));
        _cached[at] = true;
    }
    std::vector<EquipmentSlotDataPtr> list =
        SortedStorage(_storageCache[at], barracks.StorageEquipmentSortingType, isCompareEquipment);
    // The search reads every entry without a null check, so it must run before the empty cells are
    // added. The found entry is copied at once, because push_back may move the elements that worn
    // points to.
    const EquipmentSlotDataPtr* worn = FindWhere(list, [](const EquipmentSlotDataPtr& e) { return e->UsingNow; });
    _usingEquipment = worn ? *worn : nullptr;
    // Counted before padding, so that later checks can tell items from empty cells.
    const int shown = static_cast<int>(list.size());
    view.m_StorageEmpty->GetNode().SetActive(shown == 0);
    // Empty cells fill the grid's sight, so that a short storage still reads as a storage.
    const int visible = BarracksDialog::StorageColumns * BarracksDialog::StorageRows;
    // With a sight of 4 by 3, 5 items get 7 null cells, while 13 items get none and the grid
    // scrolls.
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
            // Compared by inventory index and not by pointer, because a rebuilt cache holds new
            // entries for the same items.
            const int wanted = _selectEquipment->Source->ItemIndex();
            const auto found = std::find_if(list.begin(), list.end(), [wanted](const EquipmentSlotDataPtr& e) {
                return e && e->Source->ItemIndex() == wanted;
            });
            index = found == list.end() ? 0 : static_cast<int>(found - list.begin());
        }
        // In an empty storage index 0 is not below 0, so nothing is chosen instead of a padding
        // cell.
        _selectEquipment = index < shown ? list[static_cast<std::size_t>(index)] : nullptr;
    }
    if (_selectEquipment) {
        // The view needs the place in the sorted list. An entry kept from an earlier list that is
        // no longer here counts as no choice.
        const auto found = std::find(list.begin(), list.end(), _selectEquipment);
        index = found == list.end() ? -1 : static_cast<int>(found - list.begin());
        if (index < 0)
            _selectEquipment = nullptr;
    } else {
        index = -1;
    }
    view.SetSelectedIndex(index);
    // Read before the grid is drawn, because OnNewItemRendered clears new flags and updates the
    // marks on the slots.
    const bool newMark = view.HeroSlot(static_cast<EquipmentType>(type)).HasNewMark();
    view.SyncStorageGrid();
    // The grid must already hold its new cells, or the position would apply to the old content.
    RestoreStorageScroll(index, newMark);
    OnChangeSelect();
    SyncEquippedSlots();
    SyncCompareEquipmentBt();
}

// Seeing an item is enough to make it no longer new; the slot's mark goes out with the last new
// item of its type.
void BarracksMediator::OnNewItemRendered(int inventoryIndex) {
    GameEnv::BarracksEnv().SetNewFlag(inventoryIndex, false);
    SyncEquippedSlots();
}

void BarracksMediator::SelectItem(EquipmentSlot& slot) {
    // Empty cells cannot be chosen. While the upgrade panel is open the choice is frozen, because
    // that panel works on _selectEquipment.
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

// Shows the plain stats of the hero, with no item compared.
void BarracksMediator::UpdateHeroStats() {
    View().m_HeroStats->Sync(currentHero(), nullptr, nullptr, {}, GameEnv::UserEnv().CreateDeps());
}

// Redraws all that depends on the chosen item. Call it after every change of _selectEquipment or
// _usingEquipment, also when they become null.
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
    // Both pointers come from the same list, so comparing them tells whether the chosen item is
    // the worn one.
    const bool takeOff = _selectEquipment && _selectEquipment == _usingEquipment;
    view.m_ApplyLabel->SetText(Lang::GetString(takeOff ? "bt_equip_off" : "bt_equip_on"));
    // Putting on and taking off wear different colours.
    view.m_ApplyButton->GetNode().Get<Image>()->SetSpriteByKey(takeOff ? ui::theme::Secondary.sprite
                                                                       : ui::theme::Primary.sprite);
}

void BarracksMediator::SyncStorageButtons() {
    BarracksDialog& view = View();
    const TutorialFlag step = GameEnv::ActiveTutorial();
    // The tutorial leaves one way forward: upgrading is locked while the player must dress an
    // item, and applying is locked while an item must be upgraded.
    view.m_UpgradeButton->SetInteractable(_selectEquipment && step != TutorialFlag::DressEquipment);
    view.m_ApplyButton->SetInteractable(_selectEquipment && _selectEquipment->CanUse &&
                                        step != TutorialFlag::UpgradeEquipment);
}

void BarracksMediator::SyncEquippedSlots() {
    BarracksDialog& view = View();
    const BarracksEnv& barracks = GameEnv::BarracksEnv();
    const UserEnv& user = GameEnv::UserEnv();
    std::array<bool, SlotsCount> fresh{};
    // Turns the inventory indexes of new items into one flag for each slot type; an index with no
    // item behind it is skipped.
    for (int index : barracks.NewIndexList)
        if (const EquipmentPtr item = barracks.GetEquipment(index))
            fresh[static_cast<std::size_t>(item->Type)] = true;
    for (std::size_t i = 0; i < BarracksDialog::SlotOrder.size(); ++i) {
        EquipmentSlot& slot = *view.m_Slots[i];
        const EquipmentType type = BarracksDialog::SlotOrder[i];
        slot.SetNewMark(fresh[static_cast<std::size_t>(type)]);
        bool affordable = false;
        // The mark needs an item with config data, below the top level, and a price row the player
        // can pay. The row is looked up by the current level, so an item at level 3 asks for row
        // 3.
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

// The order of the list depends on compare mode, so leaving the mode needs a full redraw that
// keeps the choice; otherwise the button alone is updated.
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
    // SyncStorage has already stored the new mode, so the message appears only when comparing was
    // switched on.
    if (_isCompareEquipment)
        UIFactory::FlightText(Lang::GetString("things_aligned"), true);
}

void BarracksMediator::NextSorting() {
    BarracksEnv& barracks = GameEnv::BarracksEnv();
    barracks.StorageEquipmentSortingType =
        std::string(BarracksEquipSortingTypes::GetNextComparer(barracks.StorageEquipmentSortingType));
    View().m_SortingLabel->SetText(Lang::GetString(barracks.StorageEquipmentSortingType));
    // The order changed, so the old scroll means nothing and is dropped; the choice returns to the
    // worn or first item. With the storage closed, the new order is used at the next opening.
    if (_storageType >= 0)
        SyncStorage(_storageType, true, false, false);
}

void BarracksMediator::Apply() {
    if (!_selectEquipment)
        return;
    // Asks only when a weaker item would replace the worn one: chosen level 2 against worn level 7
    // asks, 7 against 7 does not. Yes moves the level over and equips, no equips as it is.
    // Choosing the worn item itself goes straight to Equip, which takes it off.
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
    // EquipOrTakeOff only tells that it succeeded; whether the item is now on or off is read from
    // the hero's slot.
    const bool worn = hero.GetEquipmentByType(item->Type) == item;
    SoundManager::PlayOneShotIfStarted(worn ? sound::EquipItem : sound::RemoveItem);
    // The step moves on before AfterItemChange, which sets the buttons by the active step; later,
    // the upgrade button would stay locked.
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
    // Checked again because this runs from the answer to a dialog, and the selection may have
    // changed meanwhile.
    if (!_selectEquipment || !_usingEquipment)
        return;
    TransferLevelAndEquip(GameEnv::UserEnv(), GameEnv::BarracksEnv(), currentHero(), _usingEquipment->Source,
                          _selectEquipment->Source);
    AfterItemChange();
}

void BarracksMediator::AfterItemChange() {
    UpdatePowerLevel();
    // Type and item index are taken first, because the redraw below makes new entries and moves
    // the choice.
    const int type = _storageType;
    const int selected = _selectEquipment ? _selectEquipment->Source->ItemIndex() : -1;
    UpdateHero();
    if (type >= 0) {
        // Forces the entries to be built again, since the cached ones describe the items before
        // the change.
        _cached[static_cast<std::size_t>(type)] = false;
        // This chooses the worn item, or the first when none is worn; the loop below then returns
        // to the item acted on, found by index because its entry is new.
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
        // Must follow the loop, so that the buttons reflect the final choice.
        SyncStorageButtons();
    }
    SaveNow();
}

// The upgrade panel.

void BarracksMediator::ChangeUpgradeVisible(bool shown) {
    BarracksDialog& view = View();
    const bool wasShown = _isUpgradePanel;
    // The panel cannot open without a chosen item, so the code below may read _selectEquipment
    // freely.
    _isUpgradePanel = shown && _selectEquipment;
    // Shown again after an upgrade, the panel only redraws.
    if (_isUpgradePanel != wasShown || !view.m_UpgradePanel->IsActive())
        view.SetActive(*view.m_UpgradePanel, _isUpgradePanel, true);
    view.RefreshPanelVeil();
    if (!_isUpgradePanel) {
        view.LockUpgradeInteractiveElements();
        return;
    }
    const EquipmentPtr& item = _selectEquipment->Source;
    const int level = item->Level;
    // Null at the top level, or when the config lacks the next row; the panel then shows one
    // level, no price and the label for no further upgrade.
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
    // Must follow the Assign above, because it writes the losses into the lines just made there.
    MergeDowngradeStats(*item, previous.get());
    ShowUpgradeSpecialAndSet(*item, next.get());
    const UserEnv& user = GameEnv::UserEnv();
    const std::vector<VOCost> price = next ? UpgradePrice(*item) : std::vector<VOCost>{};
    view.ShowUpgradePrice(price);
    view.m_NoUpgradeLabel->GetNode().SetActive(next == nullptr);
    view.m_UpgradeItemButton->interactable(next && user.CheckCost(price));
    view.m_DowngradeItemButton->interactable(level > 1);
    // During the tutorial's upgrade step the panel cannot be closed with its button until the
    // upgrade is done.
    view.m_UpgradeCloseButton->SetInteractable(GameEnv::ActiveTutorial() != TutorialFlag::UpgradeEquipment);
    // The stat lines were made just now; the frame must hold them at once.
    const auto lines = static_cast<float>(view.m_UpgradeStatsBlock->ActivePrefabs().size());
    // The height is set from the number of lines, so 4 lines get 4 times StatLineHeight, and only
    // then is the layout rebuilt.
    view.m_UpgradeStatsBlock->GetNode().SetHeight(lines * StatLineHeight);
    Layout::Rebuild(*view.m_UpgradePanel);
}

// Fills the hidden lower block with the comparison to the level below, then copies each loss onto
// the upgrade line with the same label. With no level below, the block stays empty and no line
// shows a loss.
void BarracksMediator::MergeDowngradeStats(const Equipment& item, const Equipment* previous) {
    BarracksDialog& view = View();
    StatsBlock& lower = *view.m_DowngradeStatsBlock;
    // Assign is skipped at the lowest level, so without this the losses of the item shown before
    // would remain.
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
        // A loss is shown only for exactly one match. Two lines under the same label cannot be
        // told apart, so neither is used.
        decrease.GetNode().SetActive(found == 1);
        if (found == 1) {
            decrease.SetText(loss->StatDecrease().GetText());
            decrease.SetColor(loss->StatDecrease().GetColor());
        }
    }
    // This block serves only as a source of values and is never left visible.
    lower.GetNode().SetActive(false);
    ShowDeltaKey();
}

void BarracksMediator::ShowDeltaKey() {
    // A red loss alone beside a stat reads as the upgrade's: the key says which level each arrow speaks of.
    BarracksDialog& view = View();
    const auto& lines = view.m_UpgradeStatsBlock->ActivePrefabs();
    // Reads which arrows are visible, so it must run after the losses are merged in.
    const bool any = std::ranges::any_of(lines, [](const Ref<StatPrefab>& line) {
        return line->StatIncrease().GetNode().IsActive() || line->StatDecrease().GetNode().IsActive();
    });
    view.m_UpgradeDeltaKey->GetNode().SetActive(any);
    if (any)
        view.m_UpgradeDeltaKey->SetText(fmt::format("<color=#{}>▲</color> {}    <color=#{}>▼</color> {}",
                                                    ui::theme::Good.ToHex(), Lang::GetString("barracks_delta_next"),
                                                    ui::theme::Bad.ToHex(), Lang::GetString("barracks_delta_below")));
}

void BarracksMediator::ShowUpgradeSpecialAndSet(const Equipment& item, const Equipment* next) {
    BarracksDialog& view = View();
    const VOEquipment* row = item.EquipmentData;
    // With no next level the item's own row stands in, so an existing effect is still described
    // and none appears as new.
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
    // A set with 2 of 4 pieces worn is lilac; from 4 of 4 on it turns to the good colour.
    const Color colour = worn < set.Amount ? ui::theme::Lilac : ui::theme::Good;
    view.m_UpgradeSetSize->SetText(
        fmt::format("{} <color=#{}>{}/{}</color>", Lang::GetString(setKind), colour.ToHex(), worn, set.Amount));
    view.m_UpgradeSetDesc->SetText(Lang::GetString(setKind + "_desc"));
}

// Answers a change in the amount of one resource. Nothing is redrawn unless the open panel's price
// includes that kind, and then only the upgrade button is updated.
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
        // The failure carries no reason, so it is worked out from the level: at the top it is the
        // level, otherwise the resources.
        Say(std::string(RefusalKey(item->Level >= References::MaxEquipmentLevel
                                       ? BarracksRefusal::TopLevel
                                       : BarracksRefusal::NotEnoughResources)));
        return;
    }
    // The tutorial moves on before the redraws below, since both the storage buttons and the
    // panel's close button are set by the active step.
    if (GameEnv::ActiveTutorial() == TutorialFlag::UpgradeEquipment) {
        GameEnv::CompleteTutorialFlag(TutorialFlag::UpgradeEquipment);
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::UpgradeWeaponFirst);
        GameEnv::SetActiveTutorial(TutorialFlag::StartSecondMap);
    }
    SoundManager::PlayGeneralIfStarted(GeneralSound::PressUpgrade);
    Say("barracks_upgraded");
    AfterItemChange();
    // AfterItemChange has chosen the rebuilt entry of this item, so the panel now shows its new
    // level and the price of the next one.
    ChangeUpgradeVisible(true);
    if (GameEnv::IsTutorial())
        OnChangeTutorial();
}

void BarracksMediator::Downgrade(bool toFirst) {
    if (!_isUpgradePanel || !_selectEquipment)
        return;
    const EquipmentPtr item = _selectEquipment->Source;
    // Level 1 is the floor, so there is nothing to give back below it.
    if (item->Level <= 1) {
        Say(std::string(RefusalKey(BarracksRefusal::BottomLevel)));
        return;
    }
    const std::vector<VOCost> refunds = DowngradeEquipment(GameEnv::UserEnv(), GameEnv::BarracksEnv(), item, toFirst);
    GameEnv::SendFactToStat("BarracksMediator", "DowngradeEquipment", {}, false, false,
                            {{"isMax", toFirst ? "1" : "0"}});
    SoundManager::PlayOneShotIfStarted(sound::DowngradeItem);
    Say("barracks_downgraded");
    AfterItemChange();
    ChangeUpgradeVisible(true);
    // The list of returns opens only for the drop to the first level, and only if something was
    // refunded; a single step down just shows its message.
    if (toFirst && !refunds.empty())
        ReturnsDialog::Open(refunds);
}

void BarracksMediator::ShowItemHint(const std::any& data) {
    // The pointer form of any_cast gives null for a wrong type instead of throwing, so foreign
    // data, an empty reference and a slot without an item all end quietly here.
    const auto* slot = std::any_cast<Ref<EquipmentSlot>>(&data);
    if (!slot || !*slot || !(*slot)->Data())
        return;
    const EquipmentSlotData& entry = *(*slot)->Data();
    EquipmentHintPanel::Shared().ShowForItem(entry.GetFakeOrRealSource().get(), entry.CanUse, &(*slot)->GetNode(),
                                             &currentHero());
}

} // namespace vm::game
