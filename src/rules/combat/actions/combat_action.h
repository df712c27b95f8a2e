#pragma once

#include "rules/combat/actions/snapshots.h"
#include "rules/combat/actions/unit_action.h"
#include "rules/combat/spells/spell_card_data.h"
#include "rules/combat/units/combat_records.h"
#include "rules/combat/units/player_spell.h"
#include "rules/config/board_map.h"
#include "rules/config/cost.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vm {

// The rules settle an input at once and describe it as a queue of these records, which the screen then plays in order.
// Playing one changes nothing in the rules.

/// Shows only its messages.
struct BaseCombatAction {};

/// The hero steps onto an empty cell.
struct MoveAction {
    int toX = 0, toY = 0;
};
/// The hero steps onto the cell and its content dissolves, unless the hero already stands there.
struct PlayBaseActivationAction {
    int targetX = 0, targetY = 0;
};
/// New cards fly into the deck; then as PlayBaseActivationAction.
struct AddSpellsOutOfCombatAction {
    int targetX = 0, targetY = 0;
    std::vector<SpellCardData> Spells;
    /// The cards come back from the exile pile: empty its view first and announce them afterwards.
    bool IsFromExile = false;
};
/// The hero steps onto a chest or a harmless trap.
struct PlayActivateCellNoEffectAction {
    int targetX = 0, targetY = 0;
};
/// The hero takes a class bonus or a buff.
struct PlayClassCellAction {
    int targetX = 0, targetY = 0;
    EffectRecord effectRecord;
    std::optional<HealRecord> healRecord;
};
/// A trap hurts the hero.
struct PlayDamageCellAction {
    int targetX = 0, targetY = 0;
    DamageRecord record;
};
/// A trap puts an effect on the hero.
struct PlayCellStatusEffectVFXWhileMovingAction {
    int targetX = 0, targetY = 0;
    EffectRecord record;
};
/// A trap burns a card of the deck.
struct PlayRemoveCardCellAction {
    int targetX = 0, targetY = 0;
    SpellCardData Spell;
};
/// A secret cell shows what it hides.
struct PlaySurpriseAction {
    VOBoardCell FakeCell;
};
struct CompleteCellAction {
    int PosX = 0, PosY = 0;
    std::vector<VOCost> Rewards;
};
struct OpenPrizeChestAction {
    std::vector<VOCost> Rewards;
};
/// Loot flies to the HUD.
struct PlayDropAction {
    std::vector<VOCost> Rewards;
    /// The gold label already shows this gold: set it back first, so that the flight counts it up.
    bool IsGoldAlreadyShown = false;
};
/// The replay pauses here for the pending offer, if there is one.
struct PlayCellInterfaceAction {};

/// The hero steps onto an enemy cell and the arena opens.
struct PlayCellEnemyAction {
    int targetX = 0, targetY = 0;
    /// The cell is a chest that turns out to be a mimic.
    bool IsMimic = false;
};
struct SpawnEnemyAction {
    std::vector<UpdateEnemyData> Enemies;
};
struct RemoveEnemyAction {
    UpdateEnemyData Enemy;
    std::vector<VOCost> Rewards;
};
/// The card piles appear when the board opens; at once if a fight is on.
struct PlayerInitAction {
    bool IsNow = false;
};
/// The board opens on a fight in progress.
struct NowInitCombatAction {};
struct CompleteCombatAction {};
struct ReturnToExplorationAction {};
/// The replay pauses here for the mastery offer, if there is one.
struct PlayerMasteryAction {};
struct PlayPlayerDeathAction {};
struct CompletePlayerTurnAction {};
struct HandToDiscardAction {
    std::vector<int> CardIndexes;
};
struct PlayerNewTurnAction {};
struct PlayerNoActionPointsAction {};
struct FillHandAction {
    std::vector<PlayerSpell> NewSpells;
    bool FromDeck = false;
    bool IsNow = false;
};

struct ShuffleDeckAction {};
/// The played card leaves the hand.
struct CastAppliedAction {
    VOSpellReusable Reusable{};
};
struct TakeFromExileCastAction {
    PlayerSpell SpellToTake;
    PlayerSpell SpellToSpend;
};
struct UpgradeCardAction {
    SpellCardData BeforeData;
    SpellCardData AfterData;
    /// The card was chosen in the level-up dialog, and is shown inside it.
    bool IsSelectMode = false;
};
struct CloseUpgradeCardAction {};
/// One effect's text and visual on one fighter.
struct PlayerStatusEffectVFXAction {
    EffectRecord record;
};

/// Where the game goes when a run has ended: for a regular map, once its result dialog is closed.
enum class RunExit {
    Castle,
    /// To the castle, for the tutorial's first building.
    FirstVictory,
    /// To the region map, for the tutorial's chest.
    SecondVictory,
    /// The first map was lost: it starts again.
    RestartTutorial,
    /// A rating fight shows no result dialog: the castle, then the rating table.
    RatingTable,
    /// A contract shows no result dialog: the castle, then the hub on that contract.
    Contract,
};

/// The last action of a run. Everything has been paid and recorded by now.
struct EndAction {
    bool IsRatingCombat() const { return MapType == BoardMapType::RatingCompetition; }

    bool IsRegularMap = false;
    bool IsWin = false;
    std::vector<VOCost> Rewards;
    int ConvertedDust = 0;
    /// What the castle's dust store kept of the run, when known: less than the run's dust once the store is full.
    std::optional<int> KeptDust;
    BoardMapType MapType{};
    int MapId = 0;
    /// The hero outlasted a boss that lets it go, and cheers although the run counts as lost.
    bool ForceWinAnim = false;
    RunExit Exit = RunExit::Castle;
};

using ActionRecord =
    std::variant<BaseCombatAction, MoveAction, PlayBaseActivationAction, AddSpellsOutOfCombatAction,
                 PlayActivateCellNoEffectAction, PlayClassCellAction, PlayDamageCellAction,
                 PlayCellStatusEffectVFXWhileMovingAction, PlayRemoveCardCellAction, PlaySurpriseAction,
                 CompleteCellAction, OpenPrizeChestAction, PlayDropAction, PlayCellInterfaceAction, PlayCellEnemyAction,
                 SpawnEnemyAction, RemoveEnemyAction, PlayerInitAction, NowInitCombatAction, CompleteCombatAction,
                 ReturnToExplorationAction, PlayerMasteryAction, PlayPlayerDeathAction, CompletePlayerTurnAction,
                 HandToDiscardAction, PlayerNewTurnAction, PlayerNoActionPointsAction, FillHandAction, UnitAction,
                 ShuffleDeckAction, CastAppliedAction, TakeFromExileCastAction, UpgradeCardAction,
                 CloseUpgradeCardAction, PlayerStatusEffectVFXAction, EndAction>;

/// A text that floats over a fighter.
struct CombatActionMessage {
    static constexpr int NoUnit = -1;

    int UnitId = NoUnit;
    std::string Message;
    VOSpellHitType Type{};
};

/// Every text of the list, one line each, for a warning about one of them.
std::string DescribeMessages(const std::vector<CombatActionMessage>& messages);

/// One entry of the queue: a record with the messages and the HUD that follow it.
struct QueuedAction {
    template <class... Kinds>
    bool Is() const {
        return (std::holds_alternative<Kinds>(Record) || ...);
    }
    /// Whether the kind carries a snapshot.
    bool IsUpdateInterface() const;
    /// Whether the kind stands for a change that is worth saving.
    bool RequiresSave() const;

    ActionRecord Record;
    std::vector<CombatActionMessage> ActionMessages;
    std::optional<UpdateInterfaceData> Snapshot;
};

} // namespace vm
