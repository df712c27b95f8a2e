// The forge's three crafts: fusion, forging and dismantling, and the dialog that shows what they made.
#include "base/error.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/barracks/equipment_slot.h"
#include "game/screens/castle/widgets/equipment_hint_panel.h"
#include "game/screens/castle/widgets/returns_dialog.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "game/screens/forge/forge_dialog.h"
#include "game/shell/game_env.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/csv.h"
#include "rules/model/activities/profile_task_env.h"
#include "rules/model/barracks_env.h"
#include "rules/model/barracks_storage.h"
#include "rules/model/castle_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/util/lang_helper.h"

namespace vm::game {

using namespace ui;

namespace {

// Card i shows the price of entry i, but a tap on it sends code 401 + i, which OnVariance turns
// into the rarity with value i + 1. The two agree only while Rare to Ancient have the values 1 to
// 4 in this order.
constexpr std::array ForgingRarities{TRarity::Rare, TRarity::Epic, TRarity::Legend, TRarity::Ancient};
// A kind's position is the index of its reward cell: shard_epic is found at 2 and fills
// _rewardCells[2]. The cells are built from the list of the same name in forge_dialog.cpp, so both
// must keep one order.
constexpr std::array ShardKinds{"shard_common", "shard_rare", "shard_epic", "shard_legend"};

// The names match the type cells built in ForgeDialog::Build, so the preview shows the picture
// that was tapped. A value that is no enumerator gets past the switch and throws.
std::string TypeIconName(EquipmentType type) {
    switch (type) {
    case EquipmentType::Weapon:
        return "def_weapon_slot";
    case EquipmentType::Gloves:
        return "def_gloves_slot";
    case EquipmentType::Accessory:
        return "def_amulet_slot";
    case EquipmentType::Helmet:
        return "def_helmet_slot";
    case EquipmentType::Armor:
        return "def_armor_slot";
    case EquipmentType::Boots:
        return "def_boots_slot";
    case EquipmentType::Special:
        return "def_special_slot";
    }
    throw std::out_of_range(fmt::format("type: {}", static_cast<int>(type)));
}

// Looks the item up in the hero's equipment by its index. A null item, or a hero who is not in the
// barracks, counts as not worn; contains has to be asked before GetHero for that.
bool WornByCurrentHero(const EquipmentPtr& item) {
    const BarracksEnv& barracks = GameEnv::BarracksEnv();
    const std::string& hero = GameEnv::UserEnv().HeroKind;
    return item && barracks.Heroes.contains(hero) && barracks.GetHero(hero).HaveEquipmentWithIndex(item->ItemIndex());
}

constexpr float TutorialShift = 50;

/// During a tutorial step the pop-up's button takes the hand; once the pop-up closes, the hand goes on to that
/// building's button in the bottom menu.
void GuidePopup(BaseDialog& popup, const Node& button, TutorialFlag step, const char* building) {
    TutorialPanel* tutorial = GameEnv::TutorialPanel();
    if (!tutorial || GameEnv::ActiveTutorial() != step)
        return;
    tutorial->ShowTapScreenOn(TutorialTapStyle::SoftSquare, button, TutorialShift);
    // The old handler is moved into the new one before the assignment replaces it, so both run on
    // closing. building is kept as a bare pointer, so the text passed in must outlive the pop-up.
    popup.OnClose = [close = std::move(popup.OnClose), step, building] {
        if (close)
            close();
        // Looked up again, because by the time the pop-up closes the panel or the menu may be
        // gone, or the tutorial may have moved to another step; no hand is placed then.
        TutorialPanel* panel = GameEnv::TutorialPanel();
        MainMenuPanel* menu = MainMenuPanel::Instance();
        if (!panel || GameEnv::ActiveTutorial() != step || !menu)
            return;
        if (MainMenuStateButton* target = menu->GetButton(building))
            panel->ShowTapScreenOn(TutorialTapStyle::SoftSquare, target->GetNode(), TutorialShift);
    };
}

} // namespace

// Fusion.

void ForgeDialog::ShowFusion() {
    BarracksEnv& barracks = GameEnv::BarracksEnv();
    // Read before the flag is cleared, since the save below still has to know that it was set.
    const bool wasNew = barracks.FusionNew;
    if (wasNew)
        barracks.SetFusionNew(false, true);
    const bool tutorial = GameEnv::ActiveTutorial() == TutorialFlag::UseFusion;
    if (tutorial)
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::ClickMerge, false);
    if (wasNew || tutorial)
        SaveManager::Instance().Save(SaveProgress::None);
    // The panel is made active before its list is built: FillGrid counts the rows in view from the
    // laid-out height of the scroll view.
    ShowPanel(Panel::Fusion);
    RebuildFusion();
}

// Starts the page over from the barracks' storage, on opening and after a fusion, when the old
// picks may name items that are gone. FillGrid has to run before RefreshFusionPicks, which walks
// the cells it made.
void ForgeDialog::RebuildFusion() {
    selectedFuseSlots.clear();
    _fusionList.clear();
    for (const auto& [index, item] : GameEnv::BarracksEnv().EquipmentsByIndex)
        if (item)
            _fusionList.push_back(item);
    // Fusable items first, then in the storage's order by rarity. Whether one is fusable is read off the list before
    // it is sorted: the list is in pieces while the sort moves its items.
    std::map<const Equipment*, std::pair<bool, std::shared_ptr<EquipmentSlotData>>> keys;
    // The key is the item's address, which stays the same while the sort moves the pointers to it.
    // The cell data is made once per item here, instead of at each comparison.
    for (const EquipmentPtr& item : _fusionList)
        keys[item.get()] = {forge_rules::CanFuse(_fusionList, *item), EquipmentSlotData::FromEquipment(item, false)};
    // A fusable item goes before one that is not, whatever their rarities; CompareByRarity decides
    // within each group. Items equal in both keep the order in which EquipmentsByIndex gave them,
    // because the sort is stable.
    StableSort(_fusionList, [&keys](const EquipmentPtr& a, const EquipmentPtr& b) {
        const auto& [fusableA, cellA] = keys.at(a.get());
        const auto& [fusableB, cellB] = keys.at(b.get());
        if (fusableA != fusableB)
            return fusableA;
        return CompareByRarity(*cellA, *cellB) < 0;
    });
    // With no gear at all the page says what fusion is for and where gear comes from.
    const bool none = _fusionList.empty();
    _fusionEmpty->SetActive(none);
    _fusionScroll->GetNode().SetActive(!none);
    FillGrid(*FuseGrid, _fusionList, false);
    // The tutorial's fusion is of the daggers in sight: the list holds still.
    _fusionScroll->Draggable = GameEnv::ActiveTutorial() != TutorialFlag::UseFusion;
    // Shut during the tutorial's fusion, because Fuse completes that step and FuseAll does not.
    m_FuseAllBt->SetInteractable(!forge_rules::FuseAllTriples(GameEnv::BarracksEnv()).empty() &&
                                 GameEnv::ActiveTutorial() != TutorialFlag::UseFusion);
    // Has to come before RefreshFusionPicks: it leaves the stats of the fullest item in the block,
    // and the refresh clears or replaces them.
    ReserveFusionStatsRoom();
    RefreshFusionPicks();
}

void ForgeDialog::ReserveFusionStatsRoom() {
    // The picks' stats come with the first pick and would push the list away from under the finger, so they have the
    // room of the fullest item in the list from the start.
    const Equipment* fullest = nullptr;
    for (const EquipmentPtr& item : _fusionList)
        if (!fullest || StatsBlock::LineCount(*item) > StatsBlock::LineCount(*fullest))
            fullest = item.get();
    Node& block = ResultStatsBlock->GetNode();
    LayoutElement& room = block.GetOrAdd<LayoutElement>();
    // Set back to zero first, so that room kept for an earlier list does not enter the new
    // measurement, and an empty list keeps no room at all.
    room.Min.y = 0;
    if (fullest) {
        // The real block is filled with the item and measured, so the reserved height follows the
        // block's own layout rather than a line height assumed here.
        ResultStatsBlock->Assign(*fullest, nullptr);
        room.Min.y = Layout::PreferredSize(block, Vertical);
    }
    Layout::MarkDirty(block);
}

// Redraws what depends on the picks and changes none of them: the pick slots, the preview with its
// stats, the cells' state, the button and the hint. Whoever alters selectedFuseSlots has to call
// it afterwards.
void ForgeDialog::RefreshFusionPicks() {
    const BarracksEnv& barracks = GameEnv::BarracksEnv();
    for (std::size_t k = 0; k < Slots.size(); ++k) {
        // Slots past the last pick are emptied: with one pick, the first slot shows it and the
        // other two get null.
        EquipmentPtr item = k < selectedFuseSlots.size() ? Item(selectedFuseSlots[k]) : nullptr;
        Slots[k]->AssignData(
            item ? EquipmentSlotData::FromEquipment(item, forge_rules::IsWorn(barracks, item->ItemIndex())) : nullptr,
            item != nullptr, false);
    }
    const std::unique_ptr<Equipment> preview = forge_rules::FusionPreview(barracks, selectedFuseSlots);
    if (preview) {
        // The highest pick compared with what the fusion makes of it.
        EquipmentPtr best;
        // Only a higher level replaces the best so far, so picks of levels 3, 5 and 5 compare the
        // first of the two fives with the result.
        for (int index : selectedFuseSlots)
            if (EquipmentPtr item = Item(index); item && (!best || item->Level > best->Level))
                best = item;
        // The slot's data wants a shared item, while the preview itself is still needed for the
        // stats below, so the slot gets a copy.
        Result->AssignData(EquipmentSlotData::FromEquipment(std::make_shared<Equipment>(*preview), false), false,
                           false);
        ResultStatsBlock->Assign(*best, preview.get());
    } else {
        Result->AssignData(nullptr, false, false);
        ResultStatsBlock->Clear();
    }
    const std::set<int> tappable = forge_rules::FusionTappable(_fusionList, selectedFuseSlots);
    const bool tutorial = GameEnv::ActiveTutorial() == TutorialFlag::UseFusion;
    // The tutorial's first fusion is of daggers only, as many as the fusion still needs. The hand is on the next one
    // to pick alone: with a hand on each of them the player is left to guess which one to follow.
    std::size_t daggersLeft = selectedFuseSlots.size() < 3 ? 3 - selectedFuseSlots.size() : 0;
    bool handPlaced = false;
    for (const Ref<EquipmentSlot>& cell : _fusionCells) {
        if (!cell || !cell->Data())
            continue;
        const int index = cell->Data()->Source->ItemIndex();
        const bool picked = std::ranges::find(selectedFuseSlots, index) != selectedFuseSlots.end();
        bool interactable = tappable.contains(index);
        bool guided = false;
        // With one dagger picked, two are left to pick: the first two unpicked daggers that may be
        // tapped are open, the first of them has the hand, and later ones are shut. With three
        // picked, no other cell is open. Picked cells skip this block and keep what the fusion
        // rule says.
        if (tutorial && !picked) {
            interactable = interactable && cell->Data()->Source->Kind == "wp_dagger" && daggersLeft > 0;
            if (interactable) {
                --daggersLeft;
                guided = !handPlaced;
                handPlaced = true;
            }
        }
        cell->SetInteractable(interactable);
        cell->SetSelected(picked, tutorial ? FuseGrid.Get() : nullptr, guided);
    }
    FuseBt->SetInteractable(selectedFuseSlots.size() == 3);
    _fusionHint->GetNode().SetActive(!_fusionList.empty());
    _fusionHint->SetText(Lang::GetString(selectedFuseSlots.empty()      ? "lb_fusion_pick_first"
                                         : selectedFuseSlots.size() < 3 ? "lb_fusion_pick_more"
                                                                        : "lb_fusion_pick_done"));
}

// Takes a picked item off or adds an allowed one; an item the rule refuses leaves the picks as
// they were. Taps in the list and on the pick slots both end here, so tapping a filled slot
// empties it. Erasing closes the gap: from 7, 9, 12, a tap on 9 leaves 7, 12, and the second slot
// then shows 12.
void ForgeDialog::ToggleFusePick(int index) {
    if (const auto it = std::ranges::find(selectedFuseSlots, index); it != selectedFuseSlots.end())
        selectedFuseSlots.erase(it);
    else if (forge_rules::FusionTappable(_fusionList, selectedFuseSlots).contains(index))
        selectedFuseSlots.push_back(index);
    SoundManager::PlayGeneralIfStarted(GeneralSound::ChooseAmmunition);
    RefreshFusionPicks();
    if (GameEnv::ActiveTutorial() == TutorialFlag::UseFusion)
        if (TutorialPanel* tutorial = GameEnv::TutorialPanel()) {
            // The third pick moves the hand to the fuse button; taking a pick back hides it there
            // again.
            if (selectedFuseSlots.size() == 3)
                tutorial->ShowTapScreenOn(TutorialTapStyle::SoftSquare, FuseBt->GetNode());
            else
                tutorial->HideTutorial();
        }
}

void ForgeDialog::Fuse() {
    if (selectedFuseSlots.size() != 3)
        return;
    // The step moves on before the result is shown, because ForgeResultDialog::Show places its
    // hand only while LevelUpHero is the active step. RebuildFusion also sees the new step and
    // lets the list scroll again.
    if (GameEnv::ActiveTutorial() == TutorialFlag::UseFusion) {
        GameEnv::CompleteTutorialFlag(TutorialFlag::UseFusion);
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::FinishMerge, true);
        GameEnv::SetActiveTutorial(TutorialFlag::LevelUpHero);
    }
    // Has to run before RebuildFusion, which clears the picks passed here.
    CraftedEquipment made = GameEnv::UserEnv().FuseEquipment(selectedFuseSlots);
    if (WornByCurrentHero(made.item))
        GameEnv::UpdatePowerLevel();
    RebuildFusion();
    SoundManager::PlayGeneralIfStarted(GeneralSound::PressUpgrade);
    ShowResults(std::move(made.refunds), {made.item});
    Save();
}

// Fuses the triples found at the start, one after another. They are not looked for again, so what
// this run makes is not fused further in it: three triples give three new items, even if those
// could fuse in their turn.
void ForgeDialog::FuseAll() {
    const auto triples = forge_rules::FuseAllTriples(GameEnv::BarracksEnv());
    if (triples.empty())
        return;
    std::vector<VOCost> refunds;
    std::vector<EquipmentPtr> made;
    bool worn = false;
    for (const auto& triple : triples) {
        CraftedEquipment one = GameEnv::UserEnv().FuseEquipment({triple.begin(), triple.end()});
        // The refunds of all the fusions are added into one list, so that a single dialog shows
        // them.
        VOCost::AddCostToList(refunds, one.refunds);
        // Asked before the item is moved into the list on the next line, which leaves the pointer
        // null. One worn item is enough to refresh the power level, once, after the loop.
        worn = worn || WornByCurrentHero(one.item);
        made.push_back(std::move(one.item));
    }
    if (worn)
        GameEnv::UpdatePowerLevel();
    RebuildFusion();
    SoundManager::PlayGeneralIfStarted(GeneralSound::PressUpgrade);
    ShowResults(std::move(refunds), std::move(made));
    Save();
}

// Shows the refunds and the new items one after the other by chaining the second dialog to the
// closing of the first. The call itself does not wait, so the callers' Save follows at once and
// not after the player has closed the dialogs.
void ForgeDialog::ShowResults(std::vector<VOCost> refunds, std::vector<EquipmentPtr> items) {
    if (refunds.empty()) {
        ForgeResultDialog::Show(std::move(items));
        return;
    }
    // What came back first, then the new items once it is closed.
    ReturnsDialog* returns = ReturnsDialog::Open(std::move(refunds), "lb_returns");
    // If the returns dialog does not open, the new items are still shown.
    if (!returns) {
        ForgeResultDialog::Show(std::move(items));
        return;
    }
    // The dialog's own handler is kept and runs first. The lambda is mutable so that it can move
    // the items out; a second call would find an empty list, on which Show opens nothing.
    returns->OnClose = [close = std::move(returns->OnClose), items = std::move(items)]() mutable {
        if (close)
            close();
        ForgeResultDialog::Show(std::move(items));
    };
}

// Forging.

void ForgeDialog::ShowForging() {
    ShowPanel(Panel::Forging);
    if (GameEnv::ActiveTutorial() == TutorialFlag::UseForging)
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::ClickForging, true);
    RefreshForging();
}

// Redraws the whole page from _choice and from what the player has. It runs after each change of
// the choice and after forging, since forging spends what the cards count.
void ForgeDialog::RefreshForging() {
    const bool canSelect = forge_rules::CanUseForgeSelection(GameEnv::CastleEnv());
    const vm::UserEnv& user = GameEnv::UserEnv();
    for (std::size_t i = 0; i < ForgingRarities.size(); ++i) {
        // The price depends on the chosen type as well as on the rarity, so a change of type
        // changes the cards too. With 12 of a needed 20 the card reads "12/20" in the bad colour,
        // wears the lock and cannot be tapped.
        const VOCost& price = Conf::GetForging(_choice.Type, ForgingRarities[i]).Cost;
        const int have = user.GetCost(price.Kind);
        const bool enough = have >= price.Count();
        _rarityCosts[i]->SetText(fmt::format("{}/{}", have, price.Count()));
        _rarityCosts[i]->SetColor(enough ? Color::White() : theme::Bad);
        styles::LoadIcon(*_rarityIcons[i], VOCost::GetCostPath(price.Kind, true));
        _rarityButtons[i]->SetInteractable(enough);
        _rarityLocks[i]->SetActive(!enough);
        _rarityMarks[i]->SetActive(_choice.Rarity == ForgingRarities[i]);
    }
    // TRarity::All stands here for no rarity chosen yet. It is tested first, so that no price is
    // looked up for it.
    const bool canPay =
        _choice.Rarity != TRarity::All && user.CheckCost(Conf::GetForging(_choice.Type, _choice.Rarity).Cost);
    // Starts at 1 because cell 0 is the random type, which needs no forge level here. Cell i
    // stands for the type with value i - 1, so cell 3 is marked when the target's value is 2.
    for (std::size_t i = 1; i < _typeButtons.size(); ++i) {
        _typeButtons[i]->SetInteractable(canSelect);
        _typeLocks[i]->SetActive(!canSelect);
        _typeButtons[i]->GetNode().Get<HintComponent>()->IsHintEnabled = !canSelect;
        _typeMarks[i]->SetActive(_choice.Type != ForgingType::Random &&
                                 static_cast<int>(_choice.Target) == static_cast<int>(i) - 1);
    }
    _typeMarks[0]->SetActive(_choice.Type == ForgingType::Random);
    const int rarity = _choice.Rarity == TRarity::All ? 0 : static_cast<int>(_choice.Rarity);
    m_ResultBackground->SetColor(rarity == 0 ? Color::White() : theme::RarityColor(rarity));
    const std::string icon = _choice.Type == ForgingType::Random ? "def_random" : TypeIconName(_choice.Target);
    styles::LoadIcon(*m_ResultIcon, fmt::format("UI/Forge/ItemsIcon/{}.png", icon));
    m_CurrentSelectionLabel->SetText(_choice.Type == ForgingType::Random
                                         ? Lang::GetString("equip_random_common")
                                         : Lang::GetString(ToLower(EnumName(_choice.Target))));
    // The preview names what comes out: of which rarity, of which kind, and at what level.
    if (_choice.Rarity == TRarity::All) {
        // Reads back the label set just above, so that line has to come first.
        _resultName->SetText(m_CurrentSelectionLabel->GetText());
        _resultDesc->SetText(Lang::GetString("lb_forge_pick_rarity"));
    } else {
        _resultName->SetText(fmt::format("{}: {}",
                                         Lang::GetString(fmt::format("lb_forge_{}", ToLower(EnumName(_choice.Rarity)))),
                                         m_CurrentSelectionLabel->GetText()));
        _resultDesc->SetText(Lang::GetString(_choice.Type == ForgingType::Random ? "lb_forge_preview_random"
                                                                                 : "lb_forge_preview_chosen"));
    }
    m_ForgeItemButton->SetInteractable(canPay);
    if (GameEnv::ActiveTutorial() == TutorialFlag::UseForging)
        if (TutorialPanel* tutorial = GameEnv::TutorialPanel()) {
            // The hand leads in two steps: to the first rarity card while none is chosen, then to
            // the forge button.
            const Node& target =
                _choice.Rarity == TRarity::All ? _rarityButtons[0]->GetNode() : m_ForgeItemButton->GetNode();
            tutorial->ShowTapScreenOn(TutorialTapStyle::SoftSquare, target);
        }
}

void ForgeDialog::ChooseType(int type) {
    // Shut, a type only explains itself while it is held.
    if (!forge_rules::CanUseForgeSelection(GameEnv::CastleEnv()))
        return;
    _choice.ChooseType(static_cast<EquipmentType>(type), true);
    RefreshForging();
}

// The rarity stays chosen after an item is forged, even if the next one can no longer be paid for;
// RefreshForging then shuts the forge button.
void ForgeDialog::ChooseRarity(TRarity rarity) {
    SoundManager::PlayGeneralIfStarted(GeneralSound::ChooseAmmunition);
    _choice.Rarity = rarity;
    RefreshForging();
}

void ForgeDialog::Forge() {
    vm::UserEnv& user = GameEnv::UserEnv();
    // The same test that opens the button, made again before anything is spent.
    if (_choice.Rarity == TRarity::All || !user.CheckCost(Conf::GetForging(_choice.Type, _choice.Rarity).Cost))
        return;
    SoundManager::PlayGeneralIfStarted(GeneralSound::PressUpgrade);
    const EquipmentPtr item = user.ForgeEquipment(_choice.Type, _choice.Target, _choice.Rarity);
    if (GameEnv::ActiveTutorial() == TutorialFlag::UseForging) {
        GameEnv::CompleteTutorialFlag(TutorialFlag::UseForging);
        user.TrySendStatisticsStageFlag(StatisticsStage::FinishForging, true);
    }
    // The task below counts the rarity the item really has; the chosen one stands in when the item
    // has no data.
    const TRarity rarity = item->EquipmentData ? item->EquipmentData->Rarity : _choice.Rarity;
    const std::string kind =
        ProfileTaskEnv::GetKindWithNewValue(ProfileTaskKind::forge_rarity_rare, CSV::GetRarityString(rarity));
    // Processed before Save, so that the item and the task's progress go into the same save. The
    // rewards are announced later, by the callback below.
    ProfileTaskEnv::Rewards held = GameEnv::ProfileTaskEnv().TryProcessTask(kind, 1, false);
    Save();
    RefreshForging();
    // The callback owns the rewards, as the local list is gone by the time the dialog ends. It
    // shows one flying text per reward, each with its own yIndex.
    ForgeResultDialog::Show({item}, [held = std::move(held)] {
        for (std::size_t i = 0; i < held.size(); ++i) {
            UIFactory::FlightOptions options;
            options.yIndex = static_cast<int>(i);
            options.isScale = true;
            UIFactory::FlightText(fmt::format("+{} {}", held[i].Count(), Lang::GetString(held[i].Kind)), options);
        }
    });
}

// Dismantling.

void ForgeDialog::ShowDismantle() {
    ShowPanel(Panel::Dismantle);
    RebuildDismantle();
    if (GameEnv::ActiveTutorial() == TutorialFlag::UseDismantle)
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::ClickDismantle, true);
}

// Starts the page over with no picks. The order matters: FillGrid makes the cells and marks the
// new items from the storage, and only then does SeeShownDismantleItems clear those flags, so the
// cells are drawn with their marks.
void ForgeDialog::RebuildDismantle() {
    m_SelectedIndexes.clear();
    _dismantleList = forge_rules::DismantleCandidates(GameEnv::BarracksEnv());
    FillGrid(*DismantleGrid, _dismantleList, true);
    RefreshDismantle();
    SeeShownDismantleItems();
}

// Runs after a rebuild and whenever the list scrolls, so an item further down stays new until it
// is scrolled into view.
void ForgeDialog::SeeShownDismantleItems() {
    const ScrollView* scroll = _dismantleScroll.Get();
    if (!scroll)
        return;
    // Cells made just now have no place until the layout has run, and their rectangles are read
    // below.
    Layout::Flush();
    const Rect view = (scroll->Viewport ? *scroll->Viewport : scroll->GetNode()).WorldRect();
    BarracksEnv& barracks = GameEnv::BarracksEnv();
    for (const Ref<EquipmentSlot>& cell : _dismantleCells) {
        if (!cell || !cell->Data() || !cell->Data()->IsNew)
            continue;
        const Rect at = cell->GetNode().WorldRect();
        // Any vertical overlap counts as seen, touching edges do not: with a view from 0 to 600, a
        // cell from 590 to 734 is seen and one from 600 to 744 is not.
        if (at.max.y <= view.min.y || at.min.y >= view.max.y)
            continue;
        // Its mark stays for this showing; the item is no longer new, here or in the barracks' storage.
        cell->Data()->IsNew = false;
        barracks.SetNewFlag(cell->Data()->Source->ItemIndex(), false);
    }
}

void ForgeDialog::RefreshDismantle() {
    const bool tutorial = GameEnv::ActiveTutorial() == TutorialFlag::UseDismantle;
    bool first = true;
    for (const Ref<EquipmentSlot>& cell : _dismantleCells) {
        if (!cell || !cell->Data())
            continue;
        const int index = cell->Data()->Source->ItemIndex();
        cell->SetInteractable(!tutorial || first);
        // In the tutorial only the first item may go, and the hand shows it.
        cell->SetSelected(std::ranges::find(m_SelectedIndexes, index) != m_SelectedIndexes.end(),
                          tutorial ? DismantleGrid.Get() : nullptr, tutorial && first);
        // Reached by filled cells only, so empty ones cannot use up the first place.
        first = false;
    }
    m_DismantleBt->SetInteractable(!m_SelectedIndexes.empty());
    for (std::size_t i = 0; i < _allButtons.size(); ++i) {
        const auto rarity = static_cast<TRarity>(i);
        _allFrames[i]->SetActive(forge_rules::AllOfRaritySelected(_dismantleList, rarity, m_SelectedIndexes));
        _allButtons[i]->SetInteractable(!tutorial);
    }
    // No picks are passed as nullopt, which fades the rewards out without asking the barracks for
    // a sum.
    AssignReward(m_SelectedIndexes.empty()
                     ? std::nullopt
                     : std::optional(GameEnv::BarracksEnv().GetDismantleRewards(m_SelectedIndexes)));
}

// All cells are switched off first; a cell that is active during the loop has therefore been
// filled by this very call, which is how a repeated kind is noticed. The list must hold each shard
// kind at most once and no other kind.
void ForgeDialog::AssignReward(const std::optional<std::vector<VOCost>>& rewards) {
    static constexpr std::array CellNames{"m_RewardCommon", "m_RewardRare", "m_RewardEpic", "m_RewardLegend"};
    for (const Ref<Node>& cell : _rewardCells)
        cell->SetActive(false);
    if (!rewards) {
        FadeRewards(false);
        return;
    }
    FadeRewards(!rewards->empty());
    for (const VOCost& reward : *rewards) {
        const auto kind = std::ranges::find(ShardKinds, reward.Kind);
        if (kind == ShardKinds.end())
            Fail("ForgeDismantlePanel.AssignReward: unexpected reward");
        const auto at = static_cast<std::size_t>(kind - ShardKinds.begin());
        if (_rewardCells[at]->IsActive())
            Fail("ForgeDismantlePanel.AssignReward: already assigned: {}", CellNames[at]);
        _rewardCells[at]->SetActive(true);
        _rewardCounts[at]->SetText("+" + std::to_string(reward.Count()));
        // The name agrees with the count: "+3 Common Shards", "+4 обычных осколка".
        _rewardNames[at]->SetText(LangHelper::GetCountedName(reward.Kind, reward.Count()));
    }
}

void ForgeDialog::FadeRewards(bool visible) {
    // Another pick while the rewards are in view changes the counts without starting the fade
    // again.
    if (visible == isRewardsVisible)
        return;
    isRewardsVisible = visible;
    const Ref<CanvasGroup> group(m_RewardsGroup->GetOrAdd<CanvasGroup>());
    // From the far end, so that a fade broken off half way starts over.
    group->Alpha = visible ? 0.0f : 1.0f;
    // A fade still running would go on writing the same Alpha, so it is ended before the new one
    // starts.
    Tweens::KillAll(group.Get());
    Tweens::Fade(group, visible ? 1.0f : 0.0f, RewardsFadeSeconds).SetOwner(this).Play();
}

void ForgeDialog::ToggleDismantlePick(int index) {
    SoundManager::PlayGeneralIfStarted(GeneralSound::ChooseAmmunition);
    if (const auto it = std::ranges::find(m_SelectedIndexes, index); it != m_SelectedIndexes.end())
        m_SelectedIndexes.erase(it);
    else
        m_SelectedIndexes.push_back(index);
    RefreshDismantle();
    if (GameEnv::ActiveTutorial() == TutorialFlag::UseDismantle)
        if (TutorialPanel* tutorial = GameEnv::TutorialPanel()) {
            // In the tutorial one cell alone is open, so the picks number one or none.
            if (m_SelectedIndexes.size() == 1)
                tutorial->ShowTapScreenOn(TutorialTapStyle::SoftSquare, m_DismantleBt->GetNode());
            else
                tutorial->HideTutorial();
        }
}

void ForgeDialog::ToggleAllOfRarity(TRarity rarity) {
    if (GameEnv::ActiveTutorial() == TutorialFlag::UseDismantle)
        return;
    // The qualified name is needed: a plain ToggleAllOfRarity would find this method instead of
    // the rule.
    forge_rules::ToggleAllOfRarity(_dismantleList, rarity, m_SelectedIndexes);
    RefreshDismantle();
}

void ForgeDialog::Dismantle() {
    if (m_SelectedIndexes.empty())
        return;
    DismantleResult result = GameEnv::BarracksEnv().DismantleEquipment(m_SelectedIndexes);
    // The step becomes UseForging before the pop-up opens below, because GuidePopup does nothing
    // in any other step.
    if (GameEnv::ActiveTutorial() == TutorialFlag::UseDismantle) {
        GameEnv::CompleteTutorialFlag(TutorialFlag::UseDismantle);
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::FinishDismantle, true);
        GameEnv::SetActiveTutorial(TutorialFlag::UseForging);
    }
    // Clears the picks, whose items no longer exist, so it has to follow DismantleEquipment.
    RebuildDismantle();
    // Saved at once: the items are gone and the shards are in hand.
    Save();
    // The shared rewards pop-up names each kind under its icon; the shards' page waits in its queue behind the
    // refunds' page.
    if (!result.refunds.empty())
        GameEnv::ShowShopRewardsDialog(result.refunds, "lb_returns");
    // The hand goes on the rewards' pop-up, not on the refunds' one, and moves to the forge's menu
    // button when it closes.
    if (ShopRewardsDialog* popup = GameEnv::ShowShopRewardsDialog(result.rewards, "lb_dismantle_rewards"))
        GuidePopup(*popup, popup->m_CloseButton->GetNode(), TutorialFlag::UseForging, CastleEnv::BL_FORGE);
}

// The result dialog.

Element ForgeResultDialog::Build() {
    return DialogFrame("lb_forge_result", {.title = &m_Title},
                       {EquipmentSlot::Template(0, 220).Bind(m_Slot).Name("ResultSlot"),
                        View<StatsBlock>().Bind(m_StatsBlock),
                        Button("bt_take", theme::Primary).Bind(m_TakeButton).Name("TakeButton")})
        .Name("ForgeResultDialog");
}

// Null items are dropped, and with none left afterLast still runs, so a caller can count on it
// there. One dialog serves all calls: while it is open, further items join the end of its queue.
void ForgeResultDialog::Show(std::vector<EquipmentPtr> items, std::function<void()> afterLast) {
    std::erase(items, nullptr);
    if (items.empty()) {
        if (afterLast)
            afterLast();
        return;
    }
    if (ForgeResultDialog* open = Dialogs::FindDialog<ForgeResultDialog>()) {
        open->_queue.insert(open->_queue.end(), items.begin(), items.end());
        if (afterLast) {
            // Both callbacks are kept and run in the order of the calls. The old one is moved into
            // the lambda before the assignment replaces it.
            open->_afterLast = [first = std::move(open->_afterLast), second = std::move(afterLast)] {
                if (first)
                    first();
                second();
            };
        }
        return;
    }
    const Prefab prefab("ForgeResultDialog", [](Node& node) { View<ForgeResultDialog>().blueprint.BuildInto(node); });
    ForgeResultDialog* dialog = Dialogs::ShowDialog<ForgeResultDialog>(prefab, nullptr, dialog_mode::Sub);
    if (!dialog)
        return;
    // The queue has to be filled before ShowNext, which takes its first item without a test.
    dialog->_queue = std::move(items);
    dialog->_afterLast = std::move(afterLast);
    dialog->ShowNext();
    GuidePopup(*dialog, dialog->m_TakeButton->GetNode(), TutorialFlag::LevelUpHero, CastleEnv::BL_CAMP);
}

void ForgeResultDialog::OnCreated() {
    BaseDialog::OnCreated();
    // A hold on the item explains it for the hero on show, as in the forge's lists.
    VarianceHandler = [](int code, const std::any& data) {
        if (code != EquipmentSlot::HintVariance && code != EquipmentSlot::HintEndVariance)
            return;
        EquipmentHintPanel& hint = EquipmentHintPanel::Shared();
        // The pointer form of any_cast gives null for data of another type instead of throwing;
        // such data then hides the hint.
        const auto* slot = std::any_cast<Ref<EquipmentSlot>>(&data);
        if (code == EquipmentSlot::HintEndVariance || !slot || !*slot || !(*slot)->Data()) {
            hint.ShowForItem(nullptr, true, nullptr, nullptr);
            return;
        }
        const Hero& hero = GameEnv::BarracksEnv().GetHero(GameEnv::UserEnv().HeroKind);
        hint.ShowForItem((*slot)->Data()->Source.get(), true, &(*slot)->GetNode(), &hero);
    };
    m_TakeButton->Clicked.Add(this, [this] {
        // The queue holds the items still to come, not the one on show. With three items, two taps
        // bring up the second and the third, and the third tap closes the dialog.
        if (!_queue.empty()) {
            ShowNext();
            return;
        }
        // Moved to a local before closing, so that the callback does not depend on the dialog
        // still being there when it runs.
        std::function<void()> after = std::move(_afterLast);
        WeakClose();
        if (after)
            after();
    });
}

// Needs a queue that is not empty and holds no null: Show removes nulls and returns on an empty
// list, and the button tests the queue first. The item is copied out before it is erased from the
// front.
void ForgeResultDialog::ShowNext() {
    const EquipmentPtr item = _queue.front();
    _queue.erase(_queue.begin());
    m_Title->SetText(Lang::GetString(item->Kind));
    m_Slot->AssignData(EquipmentSlotData::FromEquipment(item, false), true, false);
    m_StatsBlock->Assign(*item, nullptr);
}

} // namespace vm::game
