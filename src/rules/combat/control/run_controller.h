#pragma once

#include "rules/combat/actions/combat_action.h"
#include "rules/combat/control/run_input.h"
#include "rules/combat/engine/run_records.h"
#include "rules/model/map_progress.h"
#include "rules/model/user_records.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {

class CombatEnv;

/// The one way in which a player's input reaches a run, with or without a screen: it tells what is pending, checks an
/// input and applies it, with its prices, quests, tutorial steps, statistics and save. It keeps no state of its own.
///
///     run.Open();
///     ... play run.TakeAction() until there is none, then offer what run.GetPending() asks for ...
///     if (run.Apply(input::EndTurn{})) ... play again ...
class RunController {
public:
    explicit RunController(CombatEnv& env) : _env(env) {}

    const CombatEnv& Env() const { return _env; }

    /// Queues the actions that set the board up, for a new run and a resumed one alike. Ask for BoardCells first: this
    /// completes the start cell.
    void Open();
    bool CanExit() const;
    /// Whether the player has come far enough for a level to be left at all, whatever plays now.
    bool IsExitUnlocked() const;
    /// Abandons the run, and tells whether that ended a rating attempt. Close follows.
    bool Exit();
    /// Forgets the run, when its screen goes.
    void Close();

    Pending GetPending() const;
    /// Whether a dialog is due: the exile choice or one of the five offers.
    bool IsOfferPending() const;
    /// Tells the rules that the dialog of what is pending has opened.
    void OnPendingShown();

    /// Empty only when the run has ended or an action is playing.
    std::vector<RunInput> LegalInputs() const;
    Verdict Check(const RunInput& input) const;
    /// A refused input changes nothing.
    Verdict Apply(const RunInput& input);

    std::optional<QueuedAction> TakeAction();
    /// Bracket the playing of one action. Every input is refused in between.
    void BeginAction();
    void FinishAction();

    /// The hero's cell and all that can be reached from it, with the death token in its place.
    std::vector<BoardCellData> BoardCells() const;
    /// The cells onto which the hero can step next.
    std::vector<MapPos> ForwardCells() const;

    CanCastVariance CanCastSpell(const VOCombatPlayerSpell& spell) const;
    /// The cards' faces, with whether each can be played now.
    std::vector<SpellCardData> CreateSpellCardData(const std::vector<PlayerSpell>& cards) const;
    /// The exile pile during its choice, with the cards that can be taken first.
    std::vector<SpellCardData> ExileChoices() const;
    bool IsCardLocked(const SpellCardData& card) const;
    /// Whether the hero has learnt the ability at all.
    bool IsAbilityUnlocked() const;
    /// The ability's row, at level 1 while it is locked.
    const VOCombatPlayerActiveSpell& AbilitySpell() const;

    // These are about the pending offer.
    std::vector<ShopSpellItem> ShopItems() const;
    VOCost RerollPrice() const;
    /// Whether this way to re-roll is still open, whatever the player can pay. When the VIP's is, it is shown in place
    /// of the advert.
    bool IsRerollOffered(Payment payment) const;
    VOCost AdvertGold() const;
    bool IsRemoveCardOffered() const;
    static VOCost RemoveCardPrice();
    static VOCost UpgradePrice(TRarity rarity);
    /// The name under which the advert for a Reroll, TakeAdvertGold, RemoveCard or Resurrect is requested.
    std::string AdvertPlacement(const RunInput& input) const;

    /// When it is, it is the only way offered.
    bool IsVipResurrectionOffered() const;
    static int ResurrectionHealthPercent(Payment payment);

    /// Whether the season closed during this rating fight, which can then only be left: no input is legal.
    bool IsRatingTimeOver() const;

    /// The tutorial's hint on the enemies' turn order is up: DismissHint is then the only input.
    bool IsTurnOrderHintShown() const;

    /// The arena that the screen drew for the run, 0 until it has; kept with the run and saved with it.
    int ArenaVariant() const;
    void KeepArenaVariant(int variant);

private:
    /// What a fight that is already on queues when its board opens, fresh or resumed.
    void OpenFightInProgress();
    /// IsRatingTimeOver without its report of a missing season.
    bool IsSeasonOver() const;
    /// While the tutorial asks for a cell's hint to be held, only the card level-up cell can be entered.
    bool IsMoveHeldByTutorial(MapPos cell) const;
    bool IsEndTurnHeldByTutorial() const;
    /// The tutorial's steps and statistics that a tap on a cell of a regular map completes or starts.
    void OnCellTapped(MapPos cell);
    void RequestSaveBeforeReplay() const;
    /// The statistics stage of an offer met on that map of the campaign.
    void SendOfferStage(int mapId, StatisticsStage stage) const;
    /// Saves an answer to an offer that queued nothing asking for a save.
    void SaveOfferAnswer(const RunInput& input) const;
    /// The analytics of the answer to the resurrection offer.
    void SendResurrectionFact(const RunInput& input) const;
    static std::string LangHelperNotEnough(std::string_view kind);
    /// Why the level-up offer refuses to upgrade that card: the hint to show, or none.
    std::string UpgradeRefusal(int card) const;
    void Perform(Pending pending, const input::Move& in);
    void Perform(Pending pending, const input::PlayCard& in);
    void Perform(Pending pending, const input::UseAbility& in);
    void Perform(Pending pending, const input::UpdateCards& in);
    void Perform(Pending pending, const input::EndTurn& in);
    void Perform(Pending pending, const input::DismissHint& in);
    void Perform(Pending pending, const input::TakeFromExile& in);
    void Perform(Pending pending, const input::Choose& in);
    void Perform(Pending pending, const input::UpgradeCard& in);
    void Perform(Pending pending, const input::RemoveCard& in);
    void Perform(Pending pending, const input::Reroll& in);
    void Perform(Pending pending, const input::TakeAdvertGold& in);
    void Perform(Pending pending, const input::CloseOffer& in);
    void Perform(Pending pending, const input::Resurrect& in);
    void Perform(Pending pending, const input::GiveUp& in);

    CombatEnv& _env;
};

} // namespace vm
