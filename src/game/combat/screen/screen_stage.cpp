/*
 * Turns the steps of a combat replay into what the board, the HUD and the card panel show, and
 * gives back tasks that end when a step has been seen. The board may be absent: steps that would
 * play on it then only wait, so the replay keeps its pace. Card steps go to the spell panel, texts
 * and bars to the screen. What is shown comes from the data passed with a step and from the run,
 * which is only read. Removing an enemy bar records its place, from which later loot can fly.
 */
#include "game/combat/screen/screen_stage.h"

#include "base/log.h"
#include "base/text.h"
#include "engine/render/camera.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/enemy_bar.h"
#include "game/combat/board/hexagonal_cell.h"
#include "game/combat/cards/board_hero_panel.h"
#include "game/combat/cards/board_spells_panel.h"
#include "game/combat/cards/select_card_level_up_dialog.h"
#include "game/combat/fx/cast_playback.h"
#include "game/combat/fx/vfx_manager.h"
#include "game/combat/playback/card_grid.h"
#include "game/combat/screen/hud_panels.h"
#include "game/ui/base_dialog.h"
#include "game/ui/ui_factory.h"
#include "kit/lang.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/conf.h"
#include "rules/model/user_env.h"

namespace vm::game {
namespace {

constexpr double StepSeconds = 0.3;
constexpr double HitSeconds = 0.35;
/// Rows of stacked texts stand twice the usual step apart.
constexpr float StackedRowHeight = 2;

// Falls back to white when the factory throws, so a hit type it has no colour for still shows its
// text instead of breaking off the replay.
Color HitColor(VOSpellHitType type) {
    try {
        return UIFactory::GetTextColorByHitType(static_cast<int>(type));
    } catch (const std::exception&) {
        return UIFactory::WhiteTextColor;
    }
}

} // namespace

// The hero is matched first, by the index the run gives it, and any other index is looked up among
// the enemy bars. Callers must allow for null, as for a foe whose bar has gone.
Node* ScreenStage::UnitNode(int unitIndex) const {
    const CombatEnv& env = _run->Env();
    if (env.PlayerHero() && env.PlayerHero()->UnitIndex() == unitIndex)
        return _screen->HeroPanel.Get();
    return _screen->EnemyBarOf(unitIndex);
}

void ScreenStage::SetBoard(Ref<CombatBoard> board) {
    _board = std::move(board);
    _screen->SetBoard(_board.Get());
}

// Tries the live bar first, then the place where the bar last stood, then the cell seen through
// the main camera. With none of these the result is empty, and the caller has to do without a
// starting point.
std::optional<Vec2> ScreenStage::ScreenPointOf(LootOrigin from) const {
    if (from.unitIndex != CombatActionMessage::NoUnit) {
        if (const auto bar = _screen->EnemyBars().BarPosition(from.unitIndex))
            return bar;
        if (const auto fallen = _fallenAt.find(from.unitIndex); fallen != _fallenAt.end())
            return fallen->second;
    }
    const Camera* lens = Camera::Main();
    if (!_board || !lens)
        return std::nullopt;
    const HexagonalCell* cell = _board->GetCell(from.cell.X, from.cell.Y);
    if (!cell || !cell->GetNode().IsActiveInHierarchy())
        return std::nullopt;
    const Vec3 seen = lens->WorldToScreenPoint(cell->GetNode().Position());
    // A point behind the camera still projects to some x and y, so the depth in z has to rule it
    // out.
    if (seen.z <= 0)
        return std::nullopt;
    return Vec2(seen.x, seen.y);
}

BoardSpellsPanel& ScreenStage::Panel() const {
    return *_screen->SpellsPanel;
}

// Only the first call starts anything; a later one returns before it touches `played`. So when
// ShowFightNow has put up the piles of a resumed fight, the replay's ShowPiles does not deal them
// again.
void ScreenStage::InitPiles(bool isNow, Task<>* played) {
    if (_pilesShown)
        return;
    _pilesShown = true;
    const CombatEnv& env = _run->Env();
    Task<> shown =
        Panel().InitDeck(isNow, static_cast<int>(env.PlayerDeck().size()), static_cast<int>(env.PlayerDiscard().size()),
                         static_cast<int>(env.PlayerExile().size()));
    if (played)
        *played = std::move(shown);
    else
        shown.Forget();
}

// Awaits nothing: each animation or load is let go to run by itself, so the call returns while
// foes may still be loading.
void ScreenStage::ShowFightNow() {
    const CombatEnv& env = _run->Env();
    _screen->SetCombatMode(true);
    ShowIncomingDamage(true);
    if (_board && !_board->CombatMode())
        _board->EnterCombat(true).Forget();
    // Each foe gets a task of its own, so one that loads slowly does not hold back the bars of the
    // others.
    for (const UpdateEnemyData& enemy : env.CreateUpdateEnemyData())
        ShowEnemyNow(enemy).Forget();
    // The piles as they were saved, with the hand already dealt.
    InitPiles(true, nullptr);
    std::vector<SpellCardData> hand = _run->CreateSpellCardData(env.PlayerHand());
    // Cards are told apart by PlayerSpellIndex. If the saved hand is 3, 5 and 8 and the panel
    // holds 5 already, only 3 and 8 are added.
    std::erase_if(hand, [this](const SpellCardData& card) { return Panel().HoldsCard(card.PlayerSpellIndex); });
    Panel().AddToHand(true, std::move(hand), false, false).Forget();
    _screen->ShowCardBlockNow();
}

// Without a board the wait is the configured move duration rather than StepSeconds, so the hero's
// move takes its set time either way.
Task<> ScreenStage::MoveHero(MapPos to) {
    return ReportAfter(_board ? _board->MoveHero(to) : Delay(Conf::GameplayConfig.PlayerMoveDuration));
}

Task<> ScreenStage::ActivateCell(MapPos at) {
    return ReportAfter(_board ? _board->ActivateCell(at) : Delay(StepSeconds));
}

Task<> ScreenStage::StepIntoFight(MapPos at) {
    return ReportAfter(_board ? _board->StepIntoFight(at) : Delay(StepSeconds));
}

// Owns the step until it ends and reports only then, so a listener sees the board as the step left
// it. If the step throws, no report is made.
Task<> ScreenStage::ReportAfter(Task<> step) {
    co_await step;
    ReportBoardChanged();
}

void ScreenStage::ReportBoardChanged() {
    // The callback is optional, and calling an empty std::function would throw.
    if (BoardChanged)
        BoardChanged();
}

void ScreenStage::CompleteCell(MapPos at) {
    if (_board)
        _board->CompleteCellView(at);
    ReportBoardChanged();
}

Task<> ScreenStage::RevealCell(VOBoardCell cell) {
    // The text is made before the board step because the cell is moved into that step, and its
    // type could not be relied on afterwards.
    FloatText(CombatActionMessage::NoUnit, Lang::GetString("cell_" + VOBoardCell::ConvertCellType(cell.Type)),
              VOSpellHitType::None);
    if (_board)
        co_await _board->RevealCell(std::move(cell));
    else
        co_await Delay(StepSeconds);
}

// A board already in combat mode is not entered a second time; the call then waits 0.75 seconds,
// or not at all with isNow.
Task<> ScreenStage::EnterCombat(bool isNow) {
    _screen->SetCombatMode(true);
    if (_board && !_board->CombatMode())
        co_await _board->EnterCombat(isNow);
    else if (!isNow)
        co_await Delay(0.75);
}

// The steps run strictly one after another: hand, discard and exile return to the deck, then the
// HUD leaves combat mode, then the board does. The change is reported last, when the board is out
// of the fight.
Task<> ScreenStage::ExitCombat() {
    // Every card goes back into the deck for the next fight.
    co_await Panel().HandToDeck();
    co_await Panel().DiscardToDeck();
    co_await Panel().ExileToDeck();
    _screen->SetCombatMode(false);
    if (_board && _board->CombatMode())
        co_await _board->ExitCombat();
    else
        co_await Delay(0.75);
    ReportBoardChanged();
}

// The data is not moved into the spawn, as SpawnEnemy does, because the bar is built from it after
// the wait.
Task<> ScreenStage::ShowEnemyNow(UpdateEnemyData enemy) {
    // A bar stands over its foe only once the foe is there.
    if (_board)
        co_await _board->SpawnEnemy(enemy, true);
    if (_screen)
        _screen->AddEnemyBar(enemy);
}

// Puts only the figure on the board; the bar is added separately, through AddEnemyBars.
Task<> ScreenStage::SpawnEnemy(UpdateEnemyData enemy, bool isNow) {
    if (_board)
        co_await _board->SpawnEnemy(std::move(enemy), isNow);
    else if (!isNow)
        co_await Delay(StepSeconds);
}

Task<> ScreenStage::RetireEnemy(int unitIndex) {
    // A summon that died in the input that made it never had a bar.
    RemoveEnemyBar(unitIndex);
    if (_board)
        co_await _board->RetireEnemy(unitIndex);
    else
        co_await Delay(StepSeconds);
}

// Plays the hits first and the status effects after them. With a board, texts and bars follow the
// callback of each impact; without one, the hits are walked through in order at a fixed pace.
Task<> ScreenStage::PlayCastShowing(UnitAction action, std::optional<UpdateInterfaceData> after) {
    if (_board) {
        // The texts and the bars of each hit follow its impact on the board.
        auto barsShown = std::make_shared<std::set<const UnitActionAttackData*>>();
        // The callback shares ownership of this snapshot and of the set above, so both live as
        // long as it does. The set holds the addresses of hits whose bars were updated: a hit that
        // calls back for three targets applies its bar data at the first only.
        auto hud = std::make_shared<const std::optional<UpdateInterfaceData>>(std::move(after));
        // The effects may land after the screen has gone, as on a relaunch mid-cast: then they show no texts.
        co_await PlayCastEffects(
            _board, action, [this, alive = Token(), barsShown, hud](UnitActionAttackData& hit, int target) {
                // The token is tested before _screen, since reading _screen goes through `this`,
                // which may be gone by then.
                if (!alive.IsAlive() || !_screen)
                    return;
                // A blow on the hero shows on its panel as it lands, from what the cast leaves.
                if (const UpdateInterfaceData* shown = hud->has_value() ? &**hud : nullptr;
                    shown && target == shown->UpdateHero.UnitIndex && hit.HitType.Find(target) &&
                    *hit.HitType.Find(target) != UnitHitType::None)
                    _screen->UpdateHero(shown->UpdateHero,
                                        shown->UpdateIncomingHealthDeltaData.Of(shown->UpdateHero.UnitIndex),
                                        &_run->Env());
                // A foe killed by the hit loses its bar as it falls, not when it is gone.
                if (const UnitHitType* type = hit.HitType.Find(target);
                    type && (*type == UnitHitType::Death || *type == UnitHitType::DeathSpaceProgram))
                    RemoveEnemyBar(target);
                ShowHitTexts(hit, target);
                if (hit.interfaceData && barsShown->insert(&hit).second)
                    for (const UpdateEnemyData& enemy : *hit.interfaceData)
                        _screen->UpdateEnemyBarAtHit(enemy);
            });
    } else {
        // With no impacts to follow, a hit shows all its texts and bars together and then holds
        // for HitSeconds, so three hits take 1.05 seconds.
        for (UnitActionAttackData& hit : action.actionAttackData) {
            ShowHitTexts(hit, UnitActionAttackData::NoUnit);
            if (hit.interfaceData)
                for (const UpdateEnemyData& enemy : *hit.interfaceData)
                    _screen->UpdateEnemyBarAtHit(enemy);
            co_await Delay(HitSeconds);
        }
    }
    if (_board) {
        co_await PlayStatusEffects(_board, std::move(action.actionEffectData),
                                   [this, alive = Token()](int unit, const EffectRecord& record) {
                                       if (alive.IsAlive())
                                           for (const std::string& message : record.Messages)
                                               FloatText(unit, message, VOSpellHitType::None);
                                   });
        // The effect data was moved into the call above, so the loop below must run only when
        // there is no board.
        co_return;
    }
    for (const UnitActionEffectData& effects : action.actionEffectData)
        for (const auto& [unit, records] : effects.EffectsData)
            for (const EffectRecord& record : records)
                for (const std::string& message : record.Messages)
                    FloatText(unit, message, VOSpellHitType::None);
}

// Takes the shown records out of the hit. With texts for units 4 and 7, a call for 4 floats and
// removes the first, and a later no-unit call finds only those of 7.
void ScreenStage::ShowHitTexts(UnitActionAttackData& hit, int target) {
    // Each text of a hit floats once: those of the target as it is hit, and the rest when the hit is over.
    std::vector<int> keys;
    // The keys are copied out first because the loop below erases from hit.Data, which must not
    // happen while iterating over it.
    if (target == UnitActionAttackData::NoUnit)
        for (const auto& [unit, records] : hit.Data)
            keys.push_back(unit);
    else
        keys.push_back(target);
    for (const int key : keys) {
        const std::vector<UnitActionRecord>* records = hit.Data.Find(key);
        if (!records)
            continue;
        for (const UnitActionRecord& record : *records)
            FloatText(key == UnitActionAttackData::NoUnit ? CombatActionMessage::NoUnit : record.UnitId, record.Message,
                      record.Type);
        // This erase is what keeps a text from floating again when the same target or the no-unit
        // index comes later.
        hit.Data.erase(key);
    }
    _screen->ShowRatingDamage(_run->Env());
}

Task<> ScreenStage::PlayUnitClip(int unitIndex, std::string clip) {
    if (_board)
        co_await _board->PlayUnitClip(unitIndex, std::move(clip));
    else
        co_await Delay(StepSeconds);
}

// With no figure to be found it falls back to the "death" clip, which without a board is only a
// wait of StepSeconds.
Task<> ScreenStage::PlayDeath(int unitIndex) {
    BoardUnit* unit = _board ? _board->GetUnitByIndex(unitIndex) : nullptr;
    if (unit)
        co_await VFXManager::PlayDeath(Ref<BoardUnit>(*unit), false);
    else
        co_await PlayUnitClip(unitIndex, "death");
}

// False also covers a missing board, figure or prefab, so it does not prove that the unit lives.
bool ScreenStage::IsUnitDead(int unitIndex) const {
    const BoardUnit* unit = _board ? _board->GetUnitByIndex(unitIndex) : nullptr;
    return unit && unit->UnitPrefab() && unit->UnitPrefab()->IsDeadState();
}

// Without a board an empty effect name costs no time; with one, the name is passed on as it is.
Task<> ScreenStage::PlayEffect(int unitIndex, std::string vfx) {
    if (_board)
        co_await PlayUnitEffect(_board, unitIndex, std::move(vfx));
    else if (!vfx.empty())
        co_await Delay(StepSeconds);
}

void ScreenStage::FloatText(int unitIndex, std::string text, VOSpellHitType type) {
    // The screen has to be tested before UnitNode is called, because that reads through it.
    if (text.empty() || !_screen)
        return;
    // A text for a fighter who is gone floats over the board rather than ending the replay.
    _screen->FloatUnitText(unitIndex, UnitNode(unitIndex), text, HitColor(type));
}

bool ScreenStage::HasTextAnchor(int unitIndex) const {
    if (UnitNode(unitIndex))
        return true;
    // A foe whose bar has gone with its death still has its figure until it is retired.
    const BoardUnit* unit = _board ? _board->GetUnitByIndex(unitIndex) : nullptr;
    return unit && unit->IsLoaded();
}

void ScreenStage::FloatStackedText(int unitIndex, std::string text, int row, float delay) {
    if (text.empty() || !_screen)
        return;
    _screen->FloatText(UnitNode(unitIndex), text, UIFactory::WhiteTextColor, {row, StackedRowHeight, delay});
}

Task<> ScreenStage::ShowPiles(bool isNow) {
    Task<> shown;
    InitPiles(isNow, &shown);
    co_await shown;
}

Task<> ScreenStage::FillHand(std::vector<SpellCardData> cards, bool fromDeck, bool isNow) {
    // A resumed fight deals its hand at once; the replay's deal of that hand then adds nothing.
    std::erase_if(cards, [this](const SpellCardData& card) { return Panel().HoldsCard(card.PlayerSpellIndex); });
    // When the hand holds all the cards already, the deal takes no time.
    if (cards.empty())
        co_return;
    // isNow overrides fromDeck: cards that are put in place at once do not come from the deck.
    co_await Panel().AddToHand(isNow, std::move(cards), fromDeck && !isNow, false);
}

Task<> ScreenStage::DiscardHand(std::optional<std::vector<int>> cardIndexes) {
    co_await Panel().HandToDiscard(std::move(cardIndexes));
}

// The card index is not used; the panel is told only how reusable the card is.
Task<> ScreenStage::CardPlayed(int, VOSpellReusable reusable) {
    co_await Panel().CardActionApplied(reusable);
}

Task<> ScreenStage::TakeFromExile(SpellCardData spent, SpellCardData taken) {
    // Without the spent card in the hand there is nothing for the exchange to start from. The
    // taken card is still added, so the hand does not fall behind the replay.
    if (!Panel().HoldsCard(spent.PlayerSpellIndex)) {
        Log::Warning("The card {} that takes from the exile is not in the hand", spent.PlayerSpellIndex);
        co_await Panel().AddToHand(false, {std::move(taken)}, false, true);
        co_return;
    }
    co_await Panel().PlayTakeFromExileAnimation(std::move(spent), std::move(taken));
}

Task<> ScreenStage::ShuffleDeck() {
    // The discard pile goes under the deck, then the deck is shuffled.
    co_await Panel().DiscardToDeck();
    co_await Panel().ShuffleDeck();
}

Task<> ScreenStage::CardsToDeck(std::vector<SpellCardData> cards, bool fromExile) {
    if (fromExile)
        Panel().ResetExile();
    // In rows over the board, then into the deck.
    std::vector<Task<>> flights;
    // The grid is asked for as many points as there are cards, since both are read with the same
    // index below.
    const std::vector<Vec2> grid = AddedCardsGrid(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i)
        flights.push_back(Panel().PlayAddCardAnimation(cards[i], grid[i]));
    // The flights are gathered and awaited together, so they overlap and the step lasts as long as
    // the slowest.
    co_await WhenAll(std::move(flights));
}

Task<> ScreenStage::BurnCard(SpellCardData card) {
    co_await Panel().PlayDestroyCardAnimation(std::move(card), {});
}

Task<> ScreenStage::UpgradeCard(SpellCardData before, SpellCardData after, bool inDialog) {
    // A card chosen in the level-up dialog rises inside it.
    NodeRef parent;
    // If several such dialogs are listed, the last one becomes the parent; if none is, the parent
    // stays unset, as for an upgrade outside a dialog.
    if (inDialog)
        for (const Ref<BaseDialog>& dialog : BaseDialog::List())
            if (dialog && dynamic_cast<SelectCardLevelUpDialog*>(dialog.Get()))
                parent = &dialog->GetNode();
    co_await Panel().PlayUpgradeCardAnimation(std::move(before), std::move(after), parent);
}

void ScreenStage::ShowIncomingDamage(bool show) {
    IncomingDamagePanel& panel = _screen->HeroPanelView->IncomingDamagePanelView();
    // The end of a fight leaves alone a forecast that has gone already.
    if (show || panel.CurStatus() != IncomingDamagePanel::Status::Hide)
        panel.PlayAnimation(show);
}

void ScreenStage::ShowCardBlock(bool show) {
    _screen->ShowCardBlock(show);
}

void ScreenStage::SetGold(int gold) {
    _screen->UpdateResourceLabels(VOCost::Gold, gold);
}

void ScreenStage::AddEnemyBars(const std::vector<UpdateEnemyData>& enemies) {
    for (const UpdateEnemyData& enemy : enemies)
        _screen->AddEnemyBar(enemy);
}

void ScreenStage::RemoveEnemyBar(int unitIndex) {
    // The place must be read before the bar goes. When the bar has gone already, the recorded
    // place is left alone, so RetireEnemy after a killing hit does not lose it.
    if (const auto at = _screen->EnemyBars().BarPosition(unitIndex))
        _fallenAt[unitIndex] = *at;
    _screen->RemoveEnemyBar(unitIndex);
}

// The starting point is found before the recorded place is erased, as the search may need it. The
// place serves once: further loot of the same fallen foe starts from its cell, if that can be
// seen.
Task<> ScreenStage::FlyLoot(std::vector<VOCost> rewards, LootOrigin from) {
    const std::optional<Vec2> start = ScreenPointOf(from);
    _fallenAt.erase(from.unitIndex);
    // The replay goes on while the loot flies; the counters take it as it lands.
    _screen->PlayDropAnimation(std::move(rewards), start).Forget();
    co_return;
}

void ScreenStage::UpdateInterface(const UpdateInterfaceData& snapshot) {
    _screen->UpdateHero(snapshot.UpdateHero, snapshot.UpdateIncomingHealthDeltaData.Of(snapshot.UpdateHero.UnitIndex),
                        &_run->Env());
    for (const UpdateEnemyData& enemy : snapshot.UpdateEnemy)
        _screen->UpdateEnemyBar(enemy, snapshot.UpdateIncomingHealthDeltaData.Of(enemy.UnitIndex));
    // The check refers to the caller's snapshot, so it is valid only while that lives. Freezing is
    // tested first: a card whose index is in HandFreezeIndexes shows as frozen even if the run
    // would let it be cast.
    Panel().RefreshHand([this, &snapshot](const SpellCardData& card) {
        return Contains(snapshot.HandFreezeIndexes, card.PlayerSpellIndex) ? CanCastVariance::CantCastFrozen
                                                                           : _run->CanCastSpell(*card.SpellData);
    });
}

void ScreenStage::ShowNewRound() {
    _screen->ShowNewRound(_run->Env());
}

// Without a handler the end takes no time; with one, the replay waits until the handler's task is
// over.
Task<> ScreenStage::ShowEnd(EndAction end) {
    if (EndShown)
        co_await EndShown(std::move(end));
}

} // namespace vm::game
