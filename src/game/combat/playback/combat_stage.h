#pragma once

#include "base/task.h"
#include "rules/combat/actions/combat_action.h"
#include "rules/combat/engine/run_records.h"
#include "rules/model/map_progress.h"

#include <optional>
#include <string>
#include <vector>

namespace vm::game {

/// Where loot comes from: a cell of the board, or a fallen enemy.
struct LootOrigin {
    MapPos cell;
    int unitIndex = CombatActionMessage::NoUnit;
};

/// What the replay of a fight asks of the views: the board and its figures, the hand, and the HUD. Each call returns
/// when its animation is over, takes its arguments by value and copes with a figure that is not there (a summon that
/// died before it was shown, a view already retired).
class CombatStage {
public:
    virtual ~CombatStage() = default;

    // The board while exploring.
    virtual Task<> MoveHero(MapPos to) = 0;
    /// The hero steps onto the cell and its content dissolves.
    virtual Task<> ActivateCell(MapPos at) = 0;
    /// The hero steps onto an enemy's cell and vanishes into the fight as the enemy strikes.
    virtual Task<> StepIntoFight(MapPos at) { return ActivateCell(at); }
    virtual void CompleteCell(MapPos at) = 0;
    /// A secret cell turns into what it hides.
    virtual Task<> RevealCell(VOBoardCell cell) = 0;

    // The arena.
    virtual Task<> EnterCombat(bool isNow) = 0;
    virtual Task<> ExitCombat() = 0;
    virtual Task<> SpawnEnemy(UpdateEnemyData enemy, bool isNow) = 0;
    /// The dead enemy dissolves and its view goes; nothing happens when it has none.
    virtual Task<> RetireEnemy(int unitIndex) = 0;
    /// The caster's clip, projectiles, hits and reactions of one cast.
    virtual Task<> PlayCast(UnitAction action) = 0;
    /// The same, with the HUD as the cast leaves it, for the hero's panel to follow each blow as it lands.
    virtual Task<> PlayCastShowing(UnitAction action, std::optional<UpdateInterfaceData> after) {
        (void)after;
        return PlayCast(std::move(action));
    }
    virtual Task<> PlayUnitClip(int unitIndex, std::string clip) = 0;
    /// The fighter falls with its death effect and fades away.
    virtual Task<> PlayDeath(int unitIndex) { return PlayUnitClip(unitIndex, "death"); }
    /// Whether the fighter's figure has fallen already.
    virtual bool IsUnitDead(int unitIndex) const {
        (void)unitIndex;
        return false;
    }
    virtual Task<> PlayEffect(int unitIndex, std::string vfx) = 0;
    /// A text floats over the fighter, or over the board when it has no view.
    virtual void FloatText(int unitIndex, std::string text, VOSpellHitType type) = 0;
    /// Whether a text for the fighter has something to float over: its bar, its panel or its figure.
    virtual bool HasTextAnchor(int unitIndex) const {
        (void)unitIndex;
        return true;
    }
    /// One of several texts over the fighter, white on green: each stands a row higher and comes a little later, so
    /// that none covers another.
    virtual void FloatStackedText(int unitIndex, std::string text, int row, float delay) {
        (void)row;
        (void)delay;
        FloatText(unitIndex, std::move(text), VOSpellHitType::None);
    }

    // The hand and the piles.
    virtual Task<> ShowPiles(bool isNow) = 0;
    virtual Task<> FillHand(std::vector<SpellCardData> cards, bool fromDeck, bool isNow) = 0;
    /// The cards with those run indexes, or the whole hand.
    virtual Task<> DiscardHand(std::optional<std::vector<int>> cardIndexes) = 0;
    virtual Task<> CardPlayed(int cardIndex, VOSpellReusable reusable) = 0;
    /// The played card goes to the exile and the card it takes comes from there into the hand.
    virtual Task<> TakeFromExile(SpellCardData spent, SpellCardData taken) = 0;
    virtual Task<> ShuffleDeck() = 0;
    virtual Task<> CardsToDeck(std::vector<SpellCardData> cards, bool fromExile) = 0;
    virtual Task<> BurnCard(SpellCardData card) = 0;
    virtual Task<> UpgradeCard(SpellCardData before, SpellCardData after, bool inDialog) = 0;

    // The HUD.
    virtual void ShowCardBlock(bool show) = 0;
    /// The hero panel's forecast of the enemies' damage: shown for the player's turn.
    virtual void ShowIncomingDamage(bool show) = 0;
    virtual void SetGold(int gold) = 0;
    virtual void AddEnemyBars(const std::vector<UpdateEnemyData>& enemies) = 0;
    virtual void RemoveEnemyBar(int unitIndex) = 0;
    /// Loot flies from the board to the counters; returns at once, and the counters count it as it lands.
    virtual Task<> FlyLoot(std::vector<VOCost> rewards, LootOrigin from) = 0;
    virtual void UpdateInterface(const UpdateInterfaceData& snapshot) = 0;
    /// A new turn of the hero: a rating fight shows its round.
    virtual void ShowNewRound() = 0;
    /// The result of the run; returns when the player has left it.
    virtual Task<> ShowEnd(EndAction end) = 0;
};

/// A stage with nothing on it, for runs with no screen: every call is over at once.
class EmptyStage : public CombatStage {
public:
    Task<> MoveHero(MapPos) override { return {}; }
    Task<> ActivateCell(MapPos) override { return {}; }
    void CompleteCell(MapPos) override {}
    Task<> RevealCell(VOBoardCell) override { return {}; }
    Task<> EnterCombat(bool) override { return {}; }
    Task<> ExitCombat() override { return {}; }
    Task<> SpawnEnemy(UpdateEnemyData, bool) override { return {}; }
    Task<> RetireEnemy(int) override { return {}; }
    Task<> PlayCast(UnitAction) override { return {}; }
    Task<> PlayUnitClip(int, std::string) override { return {}; }
    Task<> PlayEffect(int, std::string) override { return {}; }
    void FloatText(int, std::string, VOSpellHitType) override {}
    Task<> ShowPiles(bool) override { return {}; }
    Task<> FillHand(std::vector<SpellCardData>, bool, bool) override { return {}; }
    Task<> DiscardHand(std::optional<std::vector<int>>) override { return {}; }
    Task<> CardPlayed(int, VOSpellReusable) override { return {}; }
    Task<> TakeFromExile(SpellCardData, SpellCardData) override { return {}; }
    Task<> ShuffleDeck() override { return {}; }
    Task<> CardsToDeck(std::vector<SpellCardData>, bool) override { return {}; }
    Task<> BurnCard(SpellCardData) override { return {}; }
    Task<> UpgradeCard(SpellCardData, SpellCardData, bool) override { return {}; }
    void ShowCardBlock(bool) override {}
    void ShowIncomingDamage(bool) override {}
    void SetGold(int) override {}
    void AddEnemyBars(const std::vector<UpdateEnemyData>&) override {}
    void RemoveEnemyBar(int) override {}
    Task<> FlyLoot(std::vector<VOCost>, LootOrigin) override { return {}; }
    void UpdateInterface(const UpdateInterfaceData&) override {}
    void ShowNewRound() override {}
    Task<> ShowEnd(EndAction) override { return {}; }
};

} // namespace vm::game
