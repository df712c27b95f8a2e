/*
 * Turns each record the rules queued into calls on the stage and reports whether the replay goes
 * on, waits or ends. PlayAction visits the record, and overload resolution picks the Play
 * coroutine for its type, which gets its own copy of the context. Values read from the environment
 * are those of the moment of playing, not of queueing. Work that should overlap is started as
 * tasks first and awaited afterwards, while calls awaited directly run in sequence. Wait comes
 * back when the host has opened a dialog, and End from the closing record alone.
 */
#include "game/combat/playback/action_playback.h"

#include "base/log.h"
#include "game/ui/sound_manager.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/conf.h"
#include "rules/model/user_env.h"

namespace vm::game {
namespace {

/// In game time, so that it follows the game's speed.
constexpr double RemoveCardStepDelay = 1;
constexpr float ClassTextSpacing = 0.2f;

// Gives NoUnit when the rules have no hero, the same value the replay accepts for a text that
// belongs to no fighter.
int HeroIndex(const PlaybackContext& context) {
    const auto& hero = context.env->PlayerHero();
    return hero ? hero->UnitIndex() : CombatActionMessage::NoUnit;
}

/// The faces of cards as they stand now: castability is read when the card is shown, not when it was queued.
std::vector<SpellCardData> Faces(const PlaybackContext& context, const std::vector<PlayerSpell>& cards) {
    return RunController(const_cast<CombatEnv&>(*context.env)).CreateSpellCardData(cards);
}

// Sends all texts in the same moment without waiting, and skips empty ones, so a record with
// nothing to say floats nothing.
void FloatAll(const PlaybackContext& context, int unitIndex, const std::vector<std::string>& texts,
              VOSpellHitType type = VOSpellHitType::None) {
    for (const std::string& text : texts)
        if (!text.empty())
            context.stage->FloatText(unitIndex, text, type);
}

// One coroutine for each kind of record. Each takes its record and context by value and reads the rules as const.

Task<ActionPostRun> Play(AliveToken, BaseCombatAction, PlaybackContext) {
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, MoveAction action, PlaybackContext context) {
    co_await context.stage->MoveHero({action.toX, action.toY});
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlayBaseActivationAction action, PlaybackContext context) {
    co_await context.stage->ActivateCell({action.targetX, action.targetY});
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, AddSpellsOutOfCombatAction action, PlaybackContext context) {
    co_await context.stage->ActivateCell({action.targetX, action.targetY});
    co_await context.stage->CardsToDeck(action.Spells, action.IsFromExile);
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlayActivateCellNoEffectAction action, PlaybackContext context) {
    co_await context.stage->ActivateCell({action.targetX, action.targetY});
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlayClassCellAction action, PlaybackContext context) {
    co_await context.stage->ActivateCell({action.targetX, action.targetY});
    const int hero = HeroIndex(context);
    // Clip and effect are both started before either is awaited, so they overlap, and the record
    // ends with the later of the two.
    const Task<> powerUp = context.stage->PlayUnitClip(hero, "power_up");
    const Task<> effect = context.stage->PlayEffect(hero, action.effectRecord.VFX);
    // The bonus's lines and its heal rise one above the other, a fifth of a second apart.
    std::vector<std::string> lines = action.effectRecord.Messages;
    if (action.healRecord && !action.healRecord->Message.empty())
        lines.push_back(action.healRecord->Message);
    // With two bonus lines and a heal the rows are 0, 1 and 2, delayed by 0, 0.2 and 0.4 seconds.
    // The record does not wait for these texts, only for the clip and the effect.
    for (std::size_t row = 0; row < lines.size(); ++row)
        context.stage->FloatStackedText(hero, lines[row], static_cast<int>(row),
                                        static_cast<float>(row) * ClassTextSpacing);
    co_await powerUp;
    co_await effect;
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlayDamageCellAction action, PlaybackContext context) {
    // On the trap the hero flinches as it dissolves, and the damage floats at once.
    co_await context.stage->MoveHero({action.targetX, action.targetY});
    const int hero = HeroIndex(context);
    const Task<> dissolve = context.stage->ActivateCell({action.targetX, action.targetY});
    const Task<> hit = context.stage->PlayUnitClip(hero, "hit");
    FloatAll(context, hero, {action.record.Message}, VOSpellHitType::None);
    co_await hit;
    co_await dissolve;
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlayCellStatusEffectVFXWhileMovingAction action, PlaybackContext context) {
    // Once on the trap the hero powers up as the trap dissolves and its effect lands.
    co_await context.stage->MoveHero({action.targetX, action.targetY});
    const int hero = HeroIndex(context);
    const Task<> dissolve = context.stage->ActivateCell({action.targetX, action.targetY});
    const Task<> powerUp = context.stage->PlayUnitClip(hero, "power_up");
    FloatAll(context, hero, action.record.Messages);
    // The order of these three waits does not change the length: all three are under way by now,
    // so the record lasts as long as the slowest.
    co_await context.stage->PlayEffect(hero, action.record.VFX);
    co_await dissolve;
    co_await powerUp;
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlayRemoveCardCellAction action, PlaybackContext context) {
    // The trap takes its card first, and the hero only walks onto it once the card is burning.
    Task<> burn = context.stage->BurnCard(action.Spell);
    co_await Delay(RemoveCardStepDelay);
    co_await context.stage->ActivateCell({action.targetX, action.targetY});
    // The card has had a second's lead but may burn for longer than the cell takes, so its end is
    // awaited too.
    co_await burn;
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlaySurpriseAction action, PlaybackContext context) {
    co_await context.stage->RevealCell(action.FakeCell);
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, CompleteCellAction action, PlaybackContext context) {
    context.stage->CompleteCell({action.PosX, action.PosY});
    co_await context.stage->FlyLoot(action.Rewards, {{action.PosX, action.PosY}});
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, OpenPrizeChestAction action, PlaybackContext context) {
    co_await context.stage->FlyLoot(action.Rewards, {context.env->CurrentPosition()});
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlayDropAction action, PlaybackContext context) {
    // The user's gold already includes these rewards, so their gold is taken off again: with 120
    // gold and a reward of 20, the counter is set to 100 before the loot flies. Other kinds of
    // reward do not change it.
    if (action.IsGoldAlreadyShown) {
        int gold = context.env->User().GetCost(VOCost::Gold);
        for (const VOCost& reward : action.Rewards)
            if (reward.Kind == VOCost::Gold)
                gold -= reward.Count();
        context.stage->SetGold(gold);
    }
    co_await context.stage->FlyLoot(action.Rewards, {context.env->CurrentPosition()});
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlayCellInterfaceAction, PlaybackContext context) {
    // Wait leaves the remaining records queued until the replay is applied again; with no dialog
    // to open, the queue goes on.
    co_return context.host->PlayerNewTurnActions() ? ActionPostRun::Wait : ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlayCellEnemyAction action, PlaybackContext context) {
    co_await context.stage->StepIntoFight({action.targetX, action.targetY});
    context.stage->ShowCardBlock(true);
    co_await context.stage->EnterCombat(false);
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, SpawnEnemyAction action, PlaybackContext context) {
    // All appear together, and their bars once they stand there.
    std::vector<Task<>> appearing;
    // The tasks run together while WhenAll waits for the slowest. The loop's references stay valid
    // because the record is this coroutine's own copy.
    for (const UpdateEnemyData& enemy : action.Enemies)
        appearing.push_back(context.stage->SpawnEnemy(enemy, false));
    co_await WhenAll(std::move(appearing));
    context.stage->AddEnemyBars(action.Enemies);
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, RemoveEnemyAction action, PlaybackContext context) {
    // The loot leaves from where the foe fell as its death begins.
    context.stage->RemoveEnemyBar(action.Enemy.UnitIndex);
    co_await context.stage->FlyLoot(action.Rewards, {context.env->CurrentPosition(), action.Enemy.UnitIndex});
    // FlyLoot is given the foe's UnitIndex as a starting place, so the foe is retired only after
    // that call has ended.
    co_await context.stage->RetireEnemy(action.Enemy.UnitIndex);
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlayerInitAction action, PlaybackContext context) {
    co_await context.stage->ShowPiles(action.IsNow);
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, NowInitCombatAction, PlaybackContext context) {
    co_await context.stage->EnterCombat(true);
    // One after another, each with its bar once it has loaded.
    for (const UpdateEnemyData& enemy : context.env->CreateUpdateEnemyData()) {
        // Awaited inside the loop, unlike the spawns of SpawnEnemyAction, so three enemies appear
        // in turn. They come from the rules as they stand now, not from the record.
        co_await context.stage->SpawnEnemy(enemy, true);
        context.stage->AddEnemyBars({enemy});
    }
    context.stage->ShowCardBlock(true);
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, CompleteCombatAction, PlaybackContext context) {
    SoundManager::PlayOneShot(SoundManager::CombatCompleteEvent);
    context.stage->ShowCardBlock(false);
    context.stage->ShowIncomingDamage(false);
    co_await context.stage->PlayUnitClip(HeroIndex(context), "power_up");
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, ReturnToExplorationAction, PlaybackContext context) {
    // The hero strikes its pose as the arena sinks, without holding the way back.
    context.stage->PlayUnitClip(HeroIndex(context), "battle_start").Forget();
    co_await context.stage->ExitCombat();
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlayerMasteryAction, PlaybackContext context) {
    // After Wait the replay does not ask the host for the new turn's dialogs, so the mastery offer
    // stands alone until the replay is applied again.
    co_return context.host->ShowMasteryDialog() ? ActionPostRun::Wait : ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlayPlayerDeathAction, PlaybackContext context) {
    // The blow that felled the hero may have shown its death already.
    const int hero = HeroIndex(context);
    if (context.stage->IsUnitDead(hero))
        Log::Warning("PlayPl..: already dead");
    else
        co_await context.stage->PlayDeath(hero);
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, CompletePlayerTurnAction, PlaybackContext context) {
    // The turn's hand goes to the discard pile as the card block slides away.
    context.stage->ShowIncomingDamage(false);
    // No index list means the whole hand; HandToDiscardAction passes the indexes of the cards that
    // go.
    co_await context.stage->DiscardHand(std::nullopt);
    context.stage->ShowCardBlock(false);
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, HandToDiscardAction action, PlaybackContext context) {
    co_await context.stage->DiscardHand(action.CardIndexes);
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlayerNewTurnAction, PlaybackContext context) {
    // Brings back what CompletePlayerTurnAction hid, the card block and the incoming damage.
    // Nothing here is awaited, so all three changes come in one step.
    context.stage->ShowCardBlock(true);
    context.stage->ShowNewRound();
    context.stage->ShowIncomingDamage(true);
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlayerNoActionPointsAction, PlaybackContext) {
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, FillHandAction action, PlaybackContext context) {
    co_await context.stage->FillHand(Faces(context, action.NewSpells), action.FromDeck, action.IsNow);
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, UnitAction action, PlaybackContext context) {
    // The counter is set ahead of the cast. With hits that leave 40 and then 35 gold it ends at
    // 35, and hits without GoldLeft leave it alone.
    for (const UnitActionAttackData& hit : action.actionAttackData)
        if (hit.GoldLeft)
            context.stage->SetGold(*hit.GoldLeft);
    // The stage gets the snapshot along with the cast, and the replay applies the same snapshot
    // itself once the cast has ended or overrun its CastTimeout.
    co_await context.stage->PlayCastShowing(std::move(action), context.snapshot);
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, ShuffleDeckAction, PlaybackContext context) {
    co_await context.stage->ShuffleDeck();
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, CastAppliedAction action, PlaybackContext context) {
    co_await context.stage->CardPlayed(0, action.Reusable);
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, TakeFromExileCastAction action, PlaybackContext context) {
    // The order of this list decides the roles: faces[0] is the card spent and faces[1] the card
    // taken, so both places must change together.
    std::vector<SpellCardData> faces = Faces(context, {action.SpellToSpend, action.SpellToTake});
    co_await context.stage->TakeFromExile(std::move(faces[0]), std::move(faces[1]));
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, UpgradeCardAction action, PlaybackContext context) {
    co_await context.stage->UpgradeCard(action.BeforeData, action.AfterData, action.IsSelectMode);
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, CloseUpgradeCardAction, PlaybackContext context) {
    // The rules ended the offer with the input; its dialog goes before the board moves on.
    if (context.host)
        co_await context.host->CloseCardLevelUp();
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, PlayerStatusEffectVFXAction action, PlaybackContext context) {
    // The replay goes on while the effect plays.
    FloatAll(context, action.record.TargetId, action.record.Messages);
    if (!action.record.VFX.empty())
        context.stage->PlayEffect(action.record.TargetId, action.record.VFX).Forget();
    co_return ActionPostRun::Next;
}

Task<ActionPostRun> Play(AliveToken, EndAction action, PlaybackContext context) {
    // The hero raises its sword before the result, or falls unless it has already.
    const int hero = HeroIndex(context);
    // ForceWinAnim gives the winning pose even when IsWin is false. Otherwise the death is skipped
    // if the stage already shows the hero dead, so that it does not fall twice.
    if (action.IsWin || action.ForceWinAnim)
        co_await context.stage->PlayUnitClip(hero, "sword_up_cast");
    else if (!context.stage->IsUnitDead(hero))
        co_await context.stage->PlayDeath(hero);
    co_await context.stage->ShowEnd(std::move(action));
    // End closes the replay for good: later calls to Apply do nothing, and the replay leaves the
    // controls locked.
    co_return ActionPostRun::End;
}

} // namespace

// The replay takes the snapshot and the messages out of the action before this call; just the
// record is used here.
Task<ActionPostRun> PlayAction(AliveToken owner, QueuedAction action, PlaybackContext context) {
    ActionRecord record = std::move(action.Record);
    // Each Play takes its record by value, so moving out of the variant hands it to the
    // coroutine's own frame, where it lasts across the waits.
    Task<ActionPostRun> played = std::visit([&](auto& kind) { return Play(owner, std::move(kind), context); }, record);
    co_return co_await played;
}

// Only UnitAction records are timed, and the limit depends on who casts. On an overrun the replay
// goes on as if the cast had returned Next, while the cast finishes by itself.
float CastTimeout(const UnitAction& action) {
    return action.caster.IsHero ? Conf::GameplayConfig.HeroUnitActionTimeout
                                : Conf::GameplayConfig.EnemyUnitActionTimeout;
}

} // namespace vm::game
