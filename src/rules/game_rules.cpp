/*
 * Gives static access to the models and events of the current GameSession and drives its start,
 * loading and reset. InitGame connects the quest models to the task event; LoadGame brings the
 * loaded data up to date, raises GameLoaded and picks the first screen from the tutorial's state
 * and any saved combat. Models that a build may lack are fetched through Held, which fails with
 * their name, and several loading steps are guarded so that such a failure does not stop the
 * start. The accessors keep nothing themselves and ask for the session at each call.
 */
#include "rules/game_rules.h"

#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/combat_unit.h"
#include "rules/combat/units/player_spell.h"
#include "rules/config/equipment.h"
#include "rules/game_rules_state.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/activities/daily_quest_env.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/user_env.h"
#include "rules/model/user_events_handler.h"

namespace vm {

using rules_detail::Session;

namespace {

// Turns a null model into an error that names it, so the accessors can return a plain reference.
template <class Model>
Model& Held(Model* model, const char* name) {
    if (!model)
        Fail("{} is not part of this build", name);
    return *model;
}

/// Runs one step of the start of the game; its failure is reported and the start goes on.
template <class Step>
void Guarded(std::string_view message, Step step) {
    // Catches what derives from std::exception. The rest of the failed step is skipped, so calls
    // that must not suffer from each other's failure belong in separate steps.
    try {
        step();
    } catch (const std::exception& error) {
        Quorvane::ReportError(error, message);
    }
}

} // namespace

// Uses TrySession, which may return null, so it can be asked before a session exists.
bool GameRules::Exists() {
    return rules_detail::TrySession() != nullptr;
}

// The accessors from here to RateApp dereference directly: these models have to be set for as long
// as the session is in use.
vm::UserEnv& GameRules::UserEnv() {
    return *Session().User;
}
vm::BarracksEnv& GameRules::BarracksEnv() {
    return *Session().Barracks;
}
vm::CastleEnv& GameRules::CastleEnv() {
    return *Session().Castle;
}
vm::BlessingEnv& GameRules::BlessingEnv() {
    return *Session().Blessing;
}
vm::PublicUserInfoEnv& GameRules::PublicUserInfoEnv() {
    return *Session().PublicUserInfo;
}
vm::CombatEnv& GameRules::CombatEnv() {
    return *Session().Combat;
}
vm::UserEventsHandler& GameRules::UserEventsHandler() {
    return *Session().UserEvents;
}
vm::RateApp& GameRules::RateApp() {
    return *Session().Rate;
}
// From here to ProfileTaskEnv the model may be null, and the call then throws. Code that can do
// without the model tests the session's pointer instead, as InitGame does.
vm::ShopEnv& GameRules::ShopEnv() {
    return Held(Session().Shop.get(), "ShopEnv");
}
vm::DailyRewardEnv& GameRules::DailyRewardEnv() {
    return Held(Session().DailyReward.get(), "DailyRewardEnv");
}
vm::BonusMapEnv& GameRules::BonusMapEnv() {
    return Held(Session().BonusMap.get(), "BonusMapEnv");
}
vm::DailyQuestEnv& GameRules::DailyQuestEnv() {
    return Held(Session().DailyQuest.get(), "DailyQuestEnv");
}
vm::SeasonPassEnv& GameRules::SeasonPassEnv() {
    return Held(Session().SeasonPass.get(), "SeasonPassEnv");
}
vm::DiceEventEnv& GameRules::DiceEventEnv() {
    return Held(Session().DiceEvent.get(), "DiceEventEnv");
}
vm::RatingCompetitionEnv& GameRules::RatingCompetitionEnv() {
    return Held(Session().Rating.get(), "RatingCompetitionEnv");
}
vm::DetailedRatingUserEnv& GameRules::DetailedRatingUserEnv() {
    return Held(Session().DetailedRatingUser.get(), "DetailedRatingUserEnv");
}
vm::ProfileTaskEnv& GameRules::ProfileTaskEnv() {
    return Held(Session().ProfileTask.get(), "ProfileTaskEnv");
}
NavigationState& GameRules::Navigation() {
    return Session().Navigation;
}
DeveloperFlags& GameRules::Developer() {
    return Session().Developer;
}
SaveManager& GameRules::Saves() {
    return *Session().Saves;
}

Event<>& GameRules::Resetting() {
    return Session().Resetting;
}
Event<>& GameRules::GameLoaded() {
    return Session().GameLoaded;
}
// The returned reference serves both sides: listeners add themselves to it, and the rules raise it
// by calling it, as OpenFirstScreen does with a destination.
Event<Destination>& GameRules::SectionRequested() {
    return Session().SectionRequested;
}
Event<bool>& GameRules::IsTutorialChanged() {
    return Session().IsTutorialChanged;
}
Event<>& GameRules::UpdatePowerLevelEvent() {
    return Session().UpdatePowerLevelEvent;
}
Event<DailyQuestTask, int>& GameRules::TryProgressDailyQuestTaskEvent() {
    return Session().TryProgressDailyQuestTaskEvent;
}
Event<>& GameRules::TimeForwarded() {
    return Session().TimeForwarded;
}
Event<float>& GameRules::TimeScaleChanged() {
    return Session().TimeScaleChanged;
}
Event<const std::string&>& GameRules::BonusesSubscriptionChanged() {
    return Session().BonusesSubscriptionChanged;
}

void GameRules::InitGame() {
    GameSession::State& state = Session();
    // A second run would add the listeners again, and each deed would then count twice. The flag
    // lives in the session, so a new session can be initialised afresh.
    if (state.GameInited)
        Fail("InitGame runs once");
    state.GameInited = true;
    // Both quest lists advance on the same deeds; a launch without one of them skips it.
    if (vm::DailyQuestEnv* quests = state.DailyQuest.get())
        state.TryProgressDailyQuestTaskEvent.Add(
            [quests](DailyQuestTask task, int count) { quests->TryProgressTask(task, count); });
    // Like the one above, this listener holds a raw pointer, so the model must stay in place while
    // the event can still be raised.
    if (vm::DiceEventEnv* dice = state.DiceEvent.get())
        state.TryProgressDailyQuestTaskEvent.Add(
            [dice](DailyQuestTask task, int count) { dice->TryProgressTask(task, count); });
}

// Does nothing when nobody listens, as in a session that has neither quest model.
void GameRules::DailyQuestTaskProgress(DailyQuestTask task, int count) {
    const auto& event = Session().TryProgressDailyQuestTaskEvent;
    if (event.ListenerCount() > 0)
        event(task, count);
}

// The order matters: the data is brought up to date first, then GameLoaded tells the listeners,
// and the first screen is requested last. An exception in an unguarded step ends the load before
// any screen is requested.
void GameRules::LoadGame() {
    GameSession::State& state = Session();
    vm::UserEnv& user = UserEnv();
    user.CheckAndSendReportOnPassiveUpgradesDesync();
    ProcessSubscriptions();
    UpdatePassivesAndPowerLevel();
    // BonusMapEnv throws if the model is absent; the guard turns that into a report, and loading
    // continues.
    Guarded("failed init BonusMapEnv", [] {
        vm::BonusMapEnv& bonusMaps = BonusMapEnv();
        bonusMaps.CalcBonusMaps(false);
        bonusMaps.CheckNewPositionForBonusMaps();
    });
    user.ResetCurrentDifficulty();
    Guarded("failed SetCurrentLevelCallback", [&state] {
        // A callback that is already set is kept. The default looks up the user model whenever it
        // is called, so it follows the current map and needs a live session.
        if (!state.CurrentLevelCallback)
            state.CurrentLevelCallback = [] { return GameRules::UserEnv().NormalDifficultyMapId(); };
        Quorvane::SetCurrentLevelCallback(state.CurrentLevelCallback);
    });
    state.Navigation.ResetScroll();
    Guarded("GameEnv.LoadGame: error when CalcCurrentDiceEvent", [] { DiceEventEnv().CalcCurrentDiceEvent(true); });
    Guarded("failed init UserEventsHandler", [] { UserEventsHandler().Init(); });
    state.GameLoaded();
    OpenFirstScreen();
}

// The checks run from the most specific state to the least: a first start, an active tutorial
// step, a saved combat, and finally the castle.
void GameRules::OpenFirstScreen() {
    if (TutorialFlagIncomplete(TutorialFlag::InitGame)) {
        // Marked as complete before the battle begins, so that the next load does not take this
        // branch again but goes by the active tutorial.
        CompleteTutorialFlag(TutorialFlag::InitGame);
        SetActiveTutorial(TutorialFlag::PlayFirstCard);
        InitRegularBattle(1, CombatDifficulty::Normal, true);
        return;
    }
    const TutorialFlag active = ActiveTutorial();
    if (active != TutorialFlag::None) {
        EnableTutorial();
        // The first tutorial is reset before the battle is set up, and map 1 then starts over
        // without its start cell.
        if (active == TutorialFlag::RestartFirstMap) {
            ResetTutorial1();
            InitRegularBattle(1, CombatDifficulty::Normal, true);
            return;
        }
        // An active step that matches neither this test nor the one above falls through with the
        // tutorial enabled, and ends in the saved combat or the castle.
        if (active == TutorialFlag::ShowRegionChest || active == TutorialFlag::StartSecondMap) {
            SectionRequested()(Destination::Region);
            return;
        }
    }
    if (CombatEnv().HaveContext()) {
        InitFromContextBattle();
        return;
    }
    SectionRequested()(Destination::Castle);
}

void GameRules::Reset() {
    // The run in memory goes before the models read theirs: cleared during the load, it would empty the run's purse
    // that the player's record has just read.
    if (CombatEnv().BoardMap())
        CombatEnv().ClearCombat();
    // Raised after the run is cleared, so its listeners no longer find that run.
    Session().Resetting();
    ResetGlobalIndexCount(true, true);
}

// These counters belong to the classes and not to the session, so they have to be reset
// explicitly. The flags allow either group to be reset alone.
void GameRules::ResetGlobalIndexCount(bool castle, bool combat) {
    if (castle)
        Equipment::ResetGlobalIndexCount();
    if (combat) {
        CombatUnit::ResetGlobalIndexCount();
        PlayerSpell::ResetGlobalIndexCount();
    }
}

void GameRules::RestartGame() {
    // The save manager writes the pending save before it reloads.
    Saves().CurrentFSChanged();
}

// Keep this order: the power level is computed for heroes whose passive effects have just been
// refreshed.
void GameRules::UpdatePassivesAndPowerLevel() {
    UserEnv().UpdateHeroesPassiveEffects();
    UpdatePowerLevelAllForMax();
}

} // namespace vm
