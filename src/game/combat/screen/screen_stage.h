#pragma once

#include "game/combat/board/combat_board.h"
#include "game/combat/playback/combat_stage.h"
#include "game/combat/screen/board_ui.h"

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace vm {
class RunController;
}

namespace vm::game {

class BoardSpellsPanel;

/// The replay's stage on the combat screen: it keeps the hand as the replay has dealt it so far and paces each move,
/// so that what is shown follows the actions rather than the rules' final state.
class ScreenStage final : public CombatStage, public Object {
public:
    ScreenStage(BoardUI& screen, const RunController& run) : _screen(&screen), _run(&run) {}

    /// The run's hex board and arena, when there is one; without it the moves are only paced.
    void SetBoard(Ref<CombatBoard> board);

    /// Called when the hero has moved or the board changed, to show the cells ahead again.
    std::function<void()> BoardChanged;
    /// Called with the result; the task ends when the player has left it.
    std::function<Task<>(EndAction)> EndShown;

    /// Shows a fight in progress at once, as it was saved.
    void ShowFightNow();

    Task<> MoveHero(MapPos to) override;
    Task<> ActivateCell(MapPos at) override;
    Task<> StepIntoFight(MapPos at) override;
    void CompleteCell(MapPos at) override;
    Task<> RevealCell(VOBoardCell cell) override;
    Task<> EnterCombat(bool isNow) override;
    Task<> ExitCombat() override;
    Task<> SpawnEnemy(UpdateEnemyData enemy, bool isNow) override;
    Task<> RetireEnemy(int unitIndex) override;
    Task<> PlayCast(UnitAction action) override { return PlayCastShowing(std::move(action), std::nullopt); }
    Task<> PlayCastShowing(UnitAction action, std::optional<UpdateInterfaceData> after) override;
    Task<> PlayUnitClip(int unitIndex, std::string clip) override;
    Task<> PlayDeath(int unitIndex) override;
    bool IsUnitDead(int unitIndex) const override;
    Task<> PlayEffect(int unitIndex, std::string vfx) override;
    void FloatText(int unitIndex, std::string text, VOSpellHitType type) override;
    bool HasTextAnchor(int unitIndex) const override;
    void FloatStackedText(int unitIndex, std::string text, int row, float delay) override;
    Task<> ShowPiles(bool isNow) override;
    Task<> FillHand(std::vector<SpellCardData> cards, bool fromDeck, bool isNow) override;
    Task<> DiscardHand(std::optional<std::vector<int>> cardIndexes) override;
    Task<> CardPlayed(int cardIndex, VOSpellReusable reusable) override;
    Task<> TakeFromExile(SpellCardData spent, SpellCardData taken) override;
    Task<> ShuffleDeck() override;
    Task<> CardsToDeck(std::vector<SpellCardData> cards, bool fromExile) override;
    Task<> BurnCard(SpellCardData card) override;
    Task<> UpgradeCard(SpellCardData before, SpellCardData after, bool inDialog) override;
    void ShowCardBlock(bool show) override;
    void ShowIncomingDamage(bool show) override;
    void SetGold(int gold) override;
    void AddEnemyBars(const std::vector<UpdateEnemyData>& enemies) override;
    void RemoveEnemyBar(int unitIndex) override;
    Task<> FlyLoot(std::vector<VOCost> rewards, LootOrigin from) override;
    void UpdateInterface(const UpdateInterfaceData& snapshot) override;
    void ShowNewRound() override;
    Task<> ShowEnd(EndAction end) override;

private:
    /// A board step, the board's own or only its pace, and then the cells ahead shown again.
    Task<> ReportAfter(Task<> step);
    void ReportBoardChanged();
    Node* UnitNode(int unitIndex) const;
    /// The screen point of a cell or a fighter, when it is on show.
    std::optional<Vec2> ScreenPointOf(LootOrigin from) const;
    BoardSpellsPanel& Panel() const;
    /// A foe of a resumed fight, shown at once, and its bar once it has loaded.
    Task<> ShowEnemyNow(UpdateEnemyData enemy);
    /// The piles as the run has them, once a screen; the animation is handed back when asked for.
    void InitPiles(bool isNow, Task<>* played);
    /// Floats the texts of a hit for one target, or all that are left for the no-unit index, once each.
    void ShowHitTexts(UnitActionAttackData& hit, int target);

    Ref<BoardUI> _screen;
    Ref<CombatBoard> _board;
    const RunController* _run;
    /// Where the bars of fallen enemies last stood, for the loot they drop.
    std::map<int, Vec2> _fallenAt;
    bool _pilesShown = false;
};

} // namespace vm::game
