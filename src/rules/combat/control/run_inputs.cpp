// The inputs that a run accepts in each state, and what each of them does.
#include "base/collections.h"
#include "base/log.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/spells/targeting.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

#include <array>

namespace vm {
namespace {

// Tells whether the purse covers the cost. LegalInputs asks it before it lists a paid input, and
// UpgradeRefusal asks it to tell a lack of money from other refusals.
bool CanPay(const CombatEnv& env, const VOCost& cost) {
    return env.User().CheckCost(cost.Kind, cost.Count());
}

// Charges without a test of its own: it relies on Check having found the input in LegalInputs,
// where CanPay was asked. The flag true takes the cost away; TakeAdvertGold passes false to the
// same call to give.
void Pay(CombatEnv& env, const VOCost& cost) {
    env.User().ChangeCost(cost, true, 1);
}

// Moves each daily quest that this card counts for by one. PlayCard calls it at once, unless the
// card waits for an exiled one; then TakeFromExile does.
void CountCardUse(const VOCombatPlayerSpell& spell) {
    for (DailyQuestTask quest : SpellCardData::CardUseQuests(spell))
        GameRules::DailyQuestTaskProgress(quest, 1);
}

ExtraButtonType RerollButton(Payment payment) {
    switch (payment) {
    case Payment::Price:
        return ExtraButtonType::GenerateForPrice;
    case Payment::Advert:
        return ExtraButtonType::GenerateForAds;
    case Payment::Vip:
        return ExtraButtonType::GenerateForVip;
    }
    // The switch has no default, so this is reached only by a value outside the three enumerators,
    // such as a bad cast.
    throw std::out_of_range("payment");
}

} // namespace

// The single list of rules for what is allowed: Check looks an input up here by equality. Whatever
// is left out is refused, and the Perform overloads lean on the conditions tested here instead of
// testing them again.
std::vector<RunInput> RunController::LegalInputs() const {
    std::vector<RunInput> inputs;
    // The quiet season test is used because each Check builds this list anew; IsRatingTimeOver
    // would repeat its report every time.
    if (_env.IsActionRun() || IsSeasonOver())
        return inputs;
    const Pending pending = GetPending();
    // Only the paid re-roll is held against the purse. The advert and VIP ways need no more than
    // to be offered.
    const auto rerolls = [&] {
        for (Payment payment : {Payment::Price, Payment::Advert, Payment::Vip})
            if (IsRerollOffered(payment) && (payment != Payment::Price || CanPay(_env, RerollPrice())))
                inputs.push_back(input::Reroll{payment});
    };
    // Lists up to two inputs for each card of the deck. With a deck of five, a player who can pay
    // gets ten inputs, and one who cannot gets the five advert ones.
    const auto removals = [&] {
        if (!IsRemoveCardOffered())
            return;
        for (const PlayerSpell& card : _env.PlayerDeck()) {
            if (CanPay(_env, RemoveCardPrice()))
                inputs.push_back(input::RemoveCard{card.SpellIndex(), Payment::Price});
            inputs.push_back(input::RemoveCard{card.SpellIndex(), Payment::Advert});
        }
    };
    switch (pending) {
    case Pending::Ended:
        break;
    case Pending::Resurrection:
        // VIP replaces the other two ways altogether, so while it is offered a Resurrect by Advert
        // or Price is refused. Giving up is listed in either case, so this state is never without
        // an input.
        if (IsVipResurrectionOffered()) {
            inputs.push_back(input::Resurrect{Payment::Vip});
        } else {
            inputs.push_back(input::Resurrect{Payment::Advert});
            if (CanPay(_env, References::RESURRECTION_PRICE))
                inputs.push_back(input::Resurrect{Payment::Price});
        }
        inputs.push_back(input::GiveUp{});
        break;
    case Pending::ExileChoice:
        // Locked cards are shown by ExileChoices but left out here. CloseOffer is added even when
        // every card is locked, so the choice can be left.
        for (const SpellCardData& card : ExileChoices())
            if (!IsCardLocked(card))
                inputs.push_back(input::TakeFromExile{card.PlayerSpellIndex});
        inputs.push_back(input::CloseOffer{});
        break;
    case Pending::Masteries:
        // The item is the place in the list, which ApplyMastery receives unchanged. There is no
        // CloseOffer for masteries or the spell box: the way on is to choose. Masteries() is
        // dereferenced untested, so GetPending must name this state only while the list exists.
        for (int i = 0; i < static_cast<int>(_env.Masteries()->size()); ++i)
            inputs.push_back(input::Choose{i});
        rerolls();
        break;
    case Pending::Spellbox:
        for (int i = 0; i < static_cast<int>(_env.SpellboxContent().size()); ++i)
            inputs.push_back(input::Choose{i});
        rerolls();
        break;
    case Pending::SphereShop:
    case Pending::SpellShop: {
        const std::vector<ShopSpellItem> items = ShopItems();
        // The purchase limit concerns the sphere shop alone; in the spell shop each item's own
        // CanBuy decides.
        const bool full = pending == Pending::SphereShop && _env.IsMaxShopSpherePurchased();
        // The index counts every item, also those that cannot be bought, because Perform looks it
        // up in the full ShopItems list. With three items of which the second is too dear, the
        // inputs are Choose{0} and Choose{2}, not 0 and 1.
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (!full && items[i].CanBuy())
                inputs.push_back(input::Choose{i});
        rerolls();
        const CombatEnv::Buttons& used =
            pending == Pending::SphereShop ? _env.ShopSphereAppliedButtons() : _env.ShopSpellAppliedButtons();
        // Advert gold is given once per list of used buttons: taking it adds GetGoldForAds to this
        // same list.
        if (!Contains(used, ExtraButtonType::GetGoldForAds))
            inputs.push_back(input::TakeAdvertGold{});
        removals();
        inputs.push_back(input::CloseOffer{});
        break;
    }
    case Pending::CardLevelUp:
        // Three conditions must hold: the offer's limit is not reached, the card was not already
        // upgraded here, and its price by rarity can be paid. UpgradeRefusal goes through the same
        // three to explain a refusal, so change both together.
        if (!_env.IsMaxSelectCardLevelUpCounter())
            for (const PlayerSpell& card : _env.GetCardLevelUpList())
                if (!Contains(_env.SelectCardLevelUpSpellIndexes(), card.SpellIndex()) &&
                    CanPay(_env, UpgradePrice(_env.GetSpellRow(card).Rarity)))
                    inputs.push_back(input::UpgradeCard{card.SpellIndex()});
        if (!Contains(_env.SelectCardLevelUpAppliedButtons(), ExtraButtonType::GetGoldForAds))
            inputs.push_back(input::TakeAdvertGold{});
        removals();
        inputs.push_back(input::CloseOffer{});
        break;
    case Pending::PlayerTurn: {
        // The hint on the enemies' order covers the screen until it is dismissed.
        if (IsTurnOrderHintShown()) {
            inputs.push_back(input::DismissHint{});
            break;
        }
        // Decides on the swap of the hand below: one playable card is enough to withhold
        // UpdateCards.
        bool anyCastable = false;
        for (const SpellCardData& card : CreateSpellCardData(_env.PlayerHand())) {
            if (card.CanCast != CanCastVariance::CanCast)
                continue;
            anyCastable = true;
            const PlayerTargeting targeting = card.SpellData->Targeting;
            const std::vector<UnitPtr> targets =
                SpellTargeting(_env).GetUnitTargets(card.SpellData->Targeting, *card.SpellData);
            // A card without targeting is listed with Hero as its target. Since Check compares
            // whole inputs, a caller must send that position too, or the card is refused.
            if (targeting == PlayerTargeting::None) {
                inputs.push_back(input::PlayCard{card.PlayerSpellIndex, CombatUnitPosition::Hero});
                continue;
            }
            // Where no slot has to be picked, one input stands for the whole group and carries the
            // first target's position. With three targets such a card gives one input, while a
            // card that needs a slot gives three. front() relies on CanCast meaning that there is
            // at least one target.
            if (!SpellTargeting::NeedsSlot(targeting)) {
                inputs.push_back(input::PlayCard{card.PlayerSpellIndex, targets.front()->UnitPosition()});
                continue;
            }
            for (const UnitPtr& target : targets)
                inputs.push_back(input::PlayCard{card.PlayerSpellIndex, target->UnitPosition()});
        }
        // Check repeats these conditions one by one to find the hint for a refused ability, so a
        // new condition here needs its hint there.
        if (IsAbilityUnlocked() && _env.PlayerHero()->CanUseActiveSpell() && !_env.IsPlayerNoActions())
            inputs.push_back(input::UseAbility{});
        // An empty hand cannot be swapped, though nothing in it can be played either.
        if (!_env.PlayerHand().empty() && !anyCastable)
            inputs.push_back(input::UpdateCards{});
        if (!IsEndTurnHeldByTutorial())
            inputs.push_back(input::EndTurn{});
        break;
    }
    case Pending::Move:
        // ForwardCells says what is in reach, and the tutorial may then close some of it. Check
        // tells the two apart with different hints.
        for (const MapPos& cell : ForwardCells())
            if (!IsMoveHeldByTutorial(cell))
                inputs.push_back(input::Move{cell.X, cell.Y});
        break;
    }
    return inputs;
}

// Holds on the first turn of a fight alone. While it is true, LegalInputs offers nothing but
// DismissHint, whose Perform completes the flag tested here.
bool RunController::IsTurnOrderHintShown() const {
    return GameRules::IsTutorial() && _env.InCombat() && _env.TurnCounter() == 1 &&
           _env.IsTutorialFlagActiveAndCellOk(TutorialFlag::TurnOrderHint);
}

bool RunController::IsEndTurnHeldByTutorial() const {
    // The first turn asks for a card first, and then for every point to be spent before the turn ends.
    switch (GameRules::ActiveTutorial()) {
    case TutorialFlag::PlayFirstCard:
        // The hold ends as soon as the points differ from 3 or the turn from 1, even if the
        // tutorial step is still active. Perform for PlayCard tests the same numbers to complete
        // the step.
        return _env.TurnCounter() == 1 && _env.PlayerHero()->CurrentActionPoints() == 3;
    case TutorialFlag::ClickFirstEndTurnBt:
        return !_env.IsPlayerNoActions();
    default:
        return false;
    }
}

bool RunController::IsMoveHeldByTutorial(MapPos cell) const {
    if (!GameRules::IsTutorial() || GameRules::ActiveTutorial() != TutorialFlag::HexHint)
        return false;
    const VOBoardCell* target = _env.BoardMap()->GetCell(cell.X, cell.Y);
    // A cell that the map does not have counts as held.
    return !target || target->Type != BoardCellType::CardLevelUp;
}

// Works in three stages: it completes the step that the tap answers, sends the statistics of the
// cell, then may start a new step. The last stage reads the active step afresh, so one tap can
// both finish a step and start the next.
void RunController::OnCellTapped(MapPos cell) {
    if (!_env.IsRegularMap())
        return;
    UserEnv& user = GameRules::UserEnv();
    if (GameRules::IsTutorial()) {
        switch (GameRules::ActiveTutorial()) {
        case TutorialFlag::HexHint:
            // Only the level-up cell moves on here, once its hint has been held.
            GameRules::CompleteTutorialFlag(TutorialFlag::HexHint);
            user.TrySendStatisticsStageFlag(StatisticsStage::FirstFingerHold);
            break;
        case TutorialFlag::ClickFirstCardHex:
            GameRules::CompleteTutorialFlag(TutorialFlag::ClickFirstCardHex);
            user.TrySendStatisticsStageFlag(StatisticsStage::FirstCardHexClick);
            break;
        default:
            break;
        }
    }
    struct StageCell {
        int mapId;
        MapPos cell;
        StatisticsStage stage;
    };
    // Rows are keyed by map and cell together, since both maps use (-1, 1) and (0, 4) for
    // different stages. A tap on (-1, 3) sends SecondBattle on map 1 and nothing on map 2.
    static constexpr std::array<StageCell, 6> stages{{{1, {-1, 1}, StatisticsStage::FirstBattle},
                                                      {1, {-1, 3}, StatisticsStage::SecondBattle},
                                                      {1, {0, 4}, StatisticsStage::ThirdTapItem},
                                                      {2, {-1, 1}, StatisticsStage::StartFirstBattleLevel2},
                                                      {2, {0, 4}, StatisticsStage::StartSecondBattleLevel2},
                                                      {2, {-1, 7}, StatisticsStage::StartThirdBattleLevel2}}};
    // Needs no break: no two rows share both map and cell, so at most one matches.
    for (const StageCell& entry : stages)
        if (entry.mapId == _env.BoardMap()->Id && entry.cell == cell)
            user.TrySendStatisticsStageFlag(entry.stage);
    // Starts a step only when none is active. The list's order is the priority: the first step
    // whose position fits wins.
    if (GameRules::ActiveTutorial() == TutorialFlag::None)
        for (TutorialFlag step : {TutorialFlag::StartSecondCombat, TutorialFlag::HexHint, TutorialFlag::TurnOrderHint})
            if (_env.CheckTutorialPosition(step, cell.X, cell.Y)) {
                GameRules::SetActiveTutorial(step);
                break;
            }
}

Verdict RunController::Check(const RunInput& input) const {
    // Variants are equal when they hold the same kind of input with the same fields, so the right
    // card dropped on a wrong target is not found. All that follows merely looks for a hint; the
    // input stays refused.
    if (Contains(LegalInputs(), input))
        return {true, {}};
    Verdict refused;
    if (const auto* ability = std::get_if<input::UseAbility>(&input)) {
        (void)ability;
        // Without a board or a hero the tests below have nothing to ask, so the refusal is silent.
        if (!_env.BoardMap() || !_env.PlayerHero())
            return refused;
        // The first obstacle found names the hint, from the most lasting to the most passing: a
        // locked ability tapped outside a fight reports the lock, not the missing fight.
        if (!IsAbilityUnlocked())
            refused.HintKey = "active_spell_locked_hint";
        else if (!_env.InCombat())
            refused.HintKey = "active_out_of_combat";
        else if (!_env.PlayerHero()->CanUseActiveSpell())
            refused.HintKey = _env.PlayerHero()->Kind() + "_active_charge";
        else if (_env.IsPlayerNoActions())
            // Full, but the turn is spent: the player is told by what.
            refused.HintKey = _env.PlayerHero()->CurrentActionPoints() == 0 ? "lb_not_enough_ap" : "active_hand_empty";
    } else if (const auto* move = std::get_if<input::Move>(&input); move && GetPending() == Pending::Move) {
        // A cell ahead that the tutorial holds is only closed for now; the hero's own is where it stands already; any
        // other is out of the hero's reach.
        const MapPos cell{move->x, move->y};
        // The hero's own cell is tested first, or it would be reported as too far.
        if (cell == MapPos{_env.CurrentPositionX(), _env.CurrentPositionY()})
            refused.HintKey = "board_cell_here";
        else
            refused.HintKey =
                Contains(ForwardCells(), cell) && IsMoveHeldByTutorial(cell) ? "board_cell_held" : "board_cell_too_far";
    } else if (const auto* play = std::get_if<input::PlayCard>(&input); play && GetPending() == Pending::PlayerTurn) {
        // A card that cannot be played says why, as its face does; while an action plays, every card waits.
        if (_env.IsActionRun())
            refused.HintKey = "lb_card_wait";
        // Runs after the wait hint is set, so a card with a reason of its own replaces it. A
        // playable card refused for its target gets no hint unless an action is playing.
        for (const SpellCardData& card : CreateSpellCardData(_env.PlayerHand()))
            if (card.PlayerSpellIndex == play->card && card.CanCast != CanCastVariance::CanCast)
                refused.HintKey = SpellCardData::ReasonKey(card.CanCast);
    } else if (std::holds_alternative<input::Resurrect>(input) && GetPending() == Pending::Resurrection) {
        refused.HintKey = LangHelperNotEnough(References::RESURRECTION_PRICE.Kind);
    } else if (std::holds_alternative<input::Reroll>(input) && IsRerollOffered(Payment::Price)) {
        // Tells of a lack of money only while the paid re-roll is still open; once it is gone, the
        // refusal is silent.
        refused.HintKey = LangHelperNotEnough(RerollPrice().Kind);
    } else if (const auto* upgrade = std::get_if<input::UpgradeCard>(&input);
               upgrade && GetPending() == Pending::CardLevelUp) {
        refused.HintKey = UpgradeRefusal(upgrade->card);
    }
    return refused;
}

std::string RunController::UpgradeRefusal(int card) const {
    // A card upgraded once in this offer, or one past its two, is refused quietly; a lack of gold is told.
    if (Contains(_env.SelectCardLevelUpSpellIndexes(), card)) {
        // The search serves the log line alone; a card that is not in the deck is logged as "?".
        const auto held = std::ranges::find_if(_env.PlayerDeck(),
                                               [card](const PlayerSpell& spell) { return spell.SpellIndex() == card; });
        Log::Warning("stop, indexes contains {} ({})", card, held != _env.PlayerDeck().end() ? held->Spell : "?");
        return {};
    }
    if (_env.IsMaxSelectCardLevelUpCounter()) {
        Log::Warning("stop, max counter");
        return {};
    }
    for (const PlayerSpell& listed : _env.GetCardLevelUpList())
        if (listed.SpellIndex() == card) {
            const VOCost price = UpgradePrice(_env.GetSpellRow(listed).Rarity);
            // If the price can be paid, the refusal has another cause, such as an action still
            // playing, and no hint is given.
            return CanPay(_env, price) ? std::string() : LangHelperNotEnough(price.Kind);
        }
    return {};
}

std::string RunController::LangHelperNotEnough(std::string_view kind) {
    // The kind is part of the text's key: a kind spelled "gold" would give "lb_not_enough_gold".
    // Each kind that a price uses needs a text under such a key.
    return "lb_not_enough_" + std::string(kind);
}

Verdict RunController::Apply(const RunInput& input) {
    Verdict verdict = Check(input);
    if (!verdict)
        return verdict;
    // Read before Perform, which may close the offer: a shop's RemoveCard or Reroll would
    // otherwise no longer know which offer it answers.
    const Pending pending = GetPending();
    // The input's type picks the Perform overload, so a new kind added to RunInput does not
    // compile until it has one.
    std::visit([&](const auto& in) { Perform(pending, in); }, input);
    RequestSaveBeforeReplay();
    SaveOfferAnswer(input);
    SendResurrectionFact(input);
    return verdict;
}

void RunController::SaveOfferAnswer(const RunInput& input) const {
    // A re-roll, a purchase, an advert's gold or a removal queues nothing to play, yet spends or gives: it is saved at
    // once, so that a crash neither refunds it nor loses what an advert paid.
    if (!GameRules::Saves().IsLoaded() || _env.ActionsRequireSave())
        return;
    if (std::holds_alternative<input::RemoveCard>(input))
        GameRules::Saves().Save(SaveProgress::Secondary);
    else if (std::holds_alternative<input::Reroll>(input) || std::holds_alternative<input::TakeAdvertGold>(input) ||
             std::holds_alternative<input::Choose>(input) || std::holds_alternative<input::UpgradeCard>(input) ||
             std::holds_alternative<input::CloseOffer>(input))
        GameRules::Saves().Save(SaveProgress::None);
}

void RunController::SendResurrectionFact(const RunInput& input) const {
    // After the save, so that the fact never tells of a choice that a crash would undo.
    if (std::holds_alternative<input::GiveUp>(input)) {
        // Giving up is saved even when it queued nothing that asked for a save.
        if (GameRules::Saves().IsLoaded() && !_env.ActionsRequireSave())
            GameRules::Saves().Save(SaveProgress::Secondary);
        GameRules::SendFactToStat("ResurrectionDlg", "NotResurrect");
        return;
    }
    const auto* rise = std::get_if<input::Resurrect>(&input);
    if (!rise)
        return;
    const char* reason = GameRules::Reason_BtPrice_Resource;
    if (rise->payment == Payment::Advert)
        reason = GameRules::Reason_BtPrice_AdsRewardedVideo;
    else if (rise->payment == Payment::Vip)
        reason = GameRules::Reason_BtPrice_Vip;
    GameRules::SendFactToStat("ResurrectionDlg", "Resurrect", reason, false);
}

void RunController::RequestSaveBeforeReplay() const {
    // The input's results are final before anything is played back, so they are saved first.
    if (_env.ActionsRequireSave() && GameRules::Saves().IsLoaded())
        GameRules::Saves().Save(SaveProgress::Secondary);
}

void RunController::Perform(Pending, const input::Move& in) {
    // Comes before the move is made, so the tutorial and statistics see the run as it was when the
    // cell was tapped.
    OnCellTapped({in.x, in.y});
    _env.PlayerMoveAction(in.x, in.y);
}

void RunController::Perform(Pending, const input::PlayCard& in) {
    // No test against end() is needed: LegalInputs builds PlayCard from this same hand, and Check
    // has just passed.
    const auto card =
        std::ranges::find_if(_env.PlayerHand(), [&](const PlayerSpell& held) { return held.SpellIndex() == in.card; });
    // Taken before the cast, and used after it in place of the iterator, which would dangle if the
    // cast took the card out of the hand.
    const VOCombatPlayerSpell& spell = _env.GetSpellRow(*card);
    // Has to be tested before the cast, while the points are still unspent. The step that it
    // starts then holds EndTurn until the player has no actions left.
    if (_env.TurnCounter() == 1 && _env.PlayerHero()->CurrentActionPoints() == 3 &&
        GameRules::ActiveTutorial() == TutorialFlag::PlayFirstCard) {
        GameRules::CompleteTutorialFlag(TutorialFlag::PlayFirstCard);
        GameRules::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::FirstCardUse);
        GameRules::SetActiveTutorial(TutorialFlag::ClickFirstEndTurnBt);
    }
    // The targets are found again from the card's row, and the drop position then selects among
    // them. The input itself carries no units, only a position.
    const std::vector<UnitPtr> targets = SpellTargeting(_env).GetUnitTargets(spell.Targeting, spell);
    UnitSelections selections = SpellTargeting(_env).GetSelectedUnits(targets, spell.Targeting, in.target);
    _env.CastPlayerSpell(in.card, std::move(selections));
    // A card that asks for an exiled one is played only once that is taken: the choice can still be dropped for free.
    if (!_env.TakeExileData())
        CountCardUse(spell);
}

void RunController::Perform(Pending, const input::UseAbility&) {
    _env.CastPlayerActiveSpell();
}

void RunController::Perform(Pending, const input::UpdateCards&) {
    _env.PlayerUpdateCards();
}

void RunController::Perform(Pending, const input::EndTurn&) {
    if (GameRules::ActiveTutorial() == TutorialFlag::ClickFirstEndTurnBt) {
        GameRules::CompleteTutorialFlag(TutorialFlag::ClickFirstEndTurnBt);
        GameRules::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::FirstEndTurnBtUse);
    }
    _env.PlayerEndTurn();
}

void RunController::Perform(Pending, const input::DismissHint&) {
    GameRules::CompleteTutorialFlag(TutorialFlag::TurnOrderHint);
    GameRules::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::TurnMove);
}

void RunController::Perform(Pending, const input::TakeFromExile& in) {
    // Two cards are in play: this one asked for the choice, and in.card is the exiled one taken.
    // The index is read before CastExileSpellCompleted finishes the choice.
    const int played = _env.TakeExileData()->SpellIndex;
    const auto card =
        std::ranges::find_if(_env.PlayerHand(), [&](const PlayerSpell& held) { return held.SpellIndex() == played; });
    // If the asking card is no longer in the hand, the quests are not counted, but the cast is
    // still completed.
    if (card != _env.PlayerHand().end())
        CountCardUse(_env.GetSpellRow(*card));
    _env.CastExileSpellCompleted(in.card, played);
}

void RunController::Perform(Pending pending, const input::Choose& in) {
    switch (pending) {
    case Pending::Masteries:
        _env.ApplyMastery(in.item);
        return SendOfferStage(1, StatisticsStage::FirstMastery);
    case Pending::Spellbox:
        _env.AddSpellboxSpell(in.item, _env.IsRatingMap());
        return SendOfferStage(1, StatisticsStage::FirstCardSelect);
    case Pending::SphereShop:
        _env.BuySphere(ShopItems().at(in.item));
        // Buying the last sphere allowed closes the shop by itself; until then it stays open for
        // more purchases or a CloseOffer.
        if (_env.IsMaxShopSpherePurchased())
            _env.RemoveShopSphere();
        return;
    case Pending::SpellShop:
        return _env.BuySpell(ShopItems().at(in.item));
    default:
        // Not reached through Apply, since LegalInputs lists Choose for the four states above and
        // no other.
        Fail("Choose: nothing to choose from");
    }
}

void RunController::Perform(Pending, const input::UpgradeCard& in) {
    // The deck is searched first and the level-up list second, so a listed card that the deck does
    // not hold can be upgraded as well.
    const auto card =
        std::ranges::find_if(_env.PlayerDeck(), [&](const PlayerSpell& held) { return held.SpellIndex() == in.card; });
    // A copy: the level-up list is made afresh for each call.
    const PlayerSpell upgraded = card != _env.PlayerDeck().end() ? *card : [&] {
        for (const PlayerSpell& listed : _env.GetCardLevelUpList())
            if (listed.SpellIndex() == in.card)
                return listed;
        Fail("UpgradeCard: no such card");
    }();
    SendOfferStage(2, StatisticsStage::CloseUpgradeCard);
    // Paid before CardLevelUp, so the price follows the rarity that the card has before the
    // upgrade.
    Pay(_env, UpgradePrice(_env.GetSpellRow(upgraded).Rarity));
    _env.CardLevelUp(in.card, true);
}

void RunController::Perform(Pending pending, const input::RemoveCard& in) {
    // An advert has been watched by the time the input arrives, so only Price takes money.
    if (in.payment == Payment::Price)
        Pay(_env, RemoveCardPrice());
    if (pending == Pending::SpellShop)
        _env.RemoveDeckSpellByShopSpell(in.card);
    else
        _env.RemoveDeckSpellBySelectCardLevelUp(in.card);
}

void RunController::Perform(Pending pending, const input::Reroll& in) {
    // Paid before new items are made, so the price charged is the one that LegalInputs found
    // payable.
    if (in.payment == Payment::Price)
        Pay(_env, RerollPrice());
    const ExtraButtonType button = RerollButton(in.payment);
    switch (pending) {
    case Pending::Masteries:
        // The new masteries are drawn with the rarities that the current offer requires, which are
        // passed on unchanged.
        return _env.GenerateNewMasteries(button, _env.MasteriesReqRarities());
    case Pending::Spellbox:
        return _env.RegenerateSpellboxItems(button);
    case Pending::SphereShop:
        return _env.CreateShopSphere(button);
    case Pending::SpellShop:
        return _env.CreateShopSpell(button);
    default:
        Fail("Reroll: nothing to re-roll");
    }
}

void RunController::Perform(Pending pending, const input::TakeAdvertGold&) {
    const VOCost gold = AdvertGold();
    // The flag false adds the gold, where Pay's true takes it. The button is marked as used right
    // after, which removes this input from the offer's legal ones.
    _env.User().ChangeCost(gold, false, 1);
    switch (pending) {
    case Pending::SphereShop:
        return _env.AddShopSphereAppliedButton(ExtraButtonType::GetGoldForAds);
    case Pending::SpellShop:
        return _env.AddShopSpellAppliedButton(ExtraButtonType::GetGoldForAds);
    default:
        return _env.AddSelectCardLevelUpAppliedButton(ExtraButtonType::GetGoldForAds);
    }
}

void RunController::Perform(Pending pending, const input::CloseOffer&) {
    switch (pending) {
    case Pending::ExileChoice:
        return _env.CancelExileSpell();
    case Pending::SphereShop:
        return _env.RemoveShopSphere();
    case Pending::SpellShop:
        // Sent on leaving, whether or not anything was bought.
        SendOfferStage(2, StatisticsStage::CloseShopCard);
        return _env.RemoveShopSpell();
    case Pending::CardLevelUp:
        return _env.CloseCardLevelUp();
    default:
        Fail("CloseOffer: nothing to close");
    }
}

void RunController::Perform(Pending, const input::Resurrect& in) {
    if (in.payment == Payment::Price)
        Pay(_env, References::RESURRECTION_PRICE);
    if (in.payment == Payment::Vip)
        ++_env.VipResurrectedCount;
    // Set before the hero rises. After a Price or Advert revival it stays Finished; a VIP one is
    // counted in VipResurrectedCount and puts the stage back to None below.
    _env.SetResurrectionStage(ResurrectionStage::Finished);
    _env.Resurrection(ResurrectionHealthPercent(in.payment));
    // A VIP revival leaves the offer open for a later death.
    if (in.payment == Payment::Vip)
        _env.SetResurrectionStage(ResurrectionStage::None);
}

void RunController::Perform(Pending, const input::GiveUp&) {
    // Marks the offer as answered before the defeat is carried on: in a fight by ending the
    // player's turn, on the map by checking for defeat directly.
    _env.SetResurrectionStage(ResurrectionStage::Finished);
    if (_env.InCombat())
        _env.PlayerEndTurn();
    else
        _env.CheckDefeatCondition();
}

} // namespace vm
