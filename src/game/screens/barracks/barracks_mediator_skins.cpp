/*
 * Drives the skins panel of the barracks: browsing a hero's skins by part, previewing, wearing or
 * taking them off, and leaving for where a locked one can be had. The part open and the index
 * chosen in its list are the shared state; SkinList turns the part into its list, and RefreshSkins
 * redraws tabs, grid and buttons from both. A choice alone only changes the figure on the map.
 * Putting on and taking off change the hero, after which the lists must be built anew, because the
 * worn flags live in them, and the game is saved.
 */
#include "game/screens/barracks/barracks_mediator.h"

#include "game/menu/main_menu_panel.h"
#include "game/screens/barracks/barracks_map.h"
#include "game/screens/barracks/skin_button.h"
#include "game/shell/game_env.h"
#include "game/ui/ui_button.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/activity_records.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/events/dice_event_env.h"

namespace vm::game {

// The part's enum value is the index, and at() throws if no list was built for it. The reference
// points into _skinsData, so don't use it after _skinsData is assigned again.
std::vector<SkinButtonData>& BarracksMediator::SkinList() {
    return _skinsData.at(static_cast<std::size_t>(_skinPart));
}

void BarracksMediator::OpenSkins() {
    // The storage and the skins panel are not open together; ToggleStorage keeps the same rule
    // from its side. A negative type means that no storage is open.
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
        // Loads what the hero really wears, which drops a preview left by SelectSkin.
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
    // The grid is padded with empty cells, so an index may lie past the real skins: with 5 skins
    // in a grid of 12, cells 5 to 11 are ignored here.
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
    // Added cells are default SkinButtonData. With 4 columns and 3 rows, 5 skins grow to 12 cells,
    // while 13 skins stay 13, since nothing is cut.
    if (list.size() < cells)
        list.resize(cells);
    return list;
}

} // namespace

// Redraws everything from the hero, the open part and the chosen index; restart is handed on to
// the grid. Call it after each change of those three.
void BarracksMediator::RefreshSkins(bool restart) {
    BarracksDialog& view = View();
    const Hero& hero = currentHero();
    for (std::size_t i = 0; i < view.m_SkinTabs.size(); ++i) {
        // A tab shows the skin worn on its part; the tab open has the worn background.
        const HeroSkinType part = SkinParts[i];
        // Tabs and SkinParts are paired by position, so their orders must agree. IsEquipped here
        // means that the tab is open, not that a skin is worn.
        view.m_SkinTabs[i]->Assign({.Type = part, .Kind = hero.Skin.GetSkin(part), .IsEquipped = part == _skinPart}, 0);
    }
    // A copy on purpose: selection marks and padding go to the view alone, so the bounds checks
    // against SkinList() keep counting real skins.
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
    // All four buttons are hidden first; the branches below return early and switch on only what
    // their case needs.
    for (UIButton* button :
         {view.m_SkinEquip.Get(), view.m_SkinTakeOff.Get(), view.m_SkinGoTo.Get(), view.m_SkinDisabledButton.Get()})
        button->GetNode().SetActive(false);
    view.m_SkinDisabledPanel->SetActive(false);
    view.m_SkinName->GetNode().SetActive(selected != nullptr);
    if (!selected)
        return;
    view.m_SkinName->SetText(Lang::GetString(selected->Kind));
    // The greyed button carries the reason itself, so that it is not written again beside it.
    const auto showReason = [&view](const std::string& reason, bool onButton) {
        view.m_SkinUnavailable->SetText(reason);
        view.m_SkinUnavailable->GetNode().SetActive(!onButton);
        view.m_SkinDisabledButton->GetNode().SetActive(onButton);
        if (onButton)
            view.m_SkinDisabledLabel->SetText(reason);
    };
    // Tested before the lock, so a disabled skin offers neither wearing nor a way to get it, even
    // when it is unlocked.
    if (selected->IsDisabled) {
        view.m_SkinDisabledPanel->SetActive(true);
        showReason(Lang::GetString("barracks_skin_unavailable"), true);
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
    // A locked hero gets no way to the skin, though the reason text still names the season pass.
    view.m_SkinGoTo->GetNode().SetActive(obtainable && GameEnv::BarracksEnv().IsUnlockedHero(_currentHeroKind));
    showReason(Lang::GetString(obtainable ? "available_in_hero_season_pass" : "temporarily_unavailable"), !obtainable);
}

// Finds where the skin can be had right now. Only pass rows of the running dice event count; with
// no event the row list stays empty and the other sources decide.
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

// The parameters are taken by value because they must outlive the caller's locals once the
// coroutine suspends. After the await the body may touch only them, not members, since the
// mediator can be gone.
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
    // Reached only when the way has no source; the player is already at the castle by then, and
    // the report keeps the skin's name.
    Quorvane::ReportError("[BarracksMediator]",
                          "SkinsGoTo: unexpected state, no transition, selectedSkin: '" + skin + "'");
}

void BarracksMediator::PutOnSelectedSkin() {
    std::vector<SkinButtonData>& list = SkinList();
    if (_selectedSkin < 0 || _selectedSkin >= static_cast<int>(list.size()))
        return;
    PutOnSkin(GameEnv::BarracksEnv(), currentHero(), _skinPart, list[static_cast<std::size_t>(_selectedSkin)].Kind);
    // The worn flags are computed when the lists are built, so they are stale after PutOnSkin. The
    // chosen index is kept and is applied to the new list; the old reference must not be used
    // below.
    _skinsData = BuildSkinsData(GameEnv::BarracksEnv(), currentHero());
    if (BarracksMap* map = BarracksMap::Instance())
        map->LoadSkin(currentHero().Skin);
    RefreshSkins(false);
    // Written at once: a choice of look must survive a quit.
    SaveNow();
}

void BarracksMediator::TakeOffSelectedSkin() {
    // Acts on the open part, not on the chosen index. UpdateSkinButtons offers it only when the
    // chosen skin is the worn one and not the default.
    TakeOffSkin(currentHero(), _skinPart);
    _skinsData = BuildSkinsData(GameEnv::BarracksEnv(), currentHero());
    // The part is back on its default, and nothing is chosen until the player picks again.
    _selectedSkin = -1;
    if (BarracksMap* map = BarracksMap::Instance())
        map->LoadSkin(currentHero().Skin);
    RefreshSkins(false);
    SaveNow();
}

} // namespace vm::game
