/*
 * Builds, wires and tears down one launch of the rules. The constructor creates the models in
 * order of dependence, publishes them as the current session and binds the static hooks through
 * which models call GameRules and each other. Loading then goes through tables, storages, the save
 * and Begin, which starts the game and requests the first screen. The destructor undoes this in an
 * order that keeps callbacks and hooks from reaching models already gone.
 */
#include "rules/game_session.h"

#include "base/error.h"
#include "base/frame_loop.h"
#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/combat_unit.h"
#include "rules/combat/units/player_spell.h"
#include "rules/config/equipment.h"
#include "rules/config/references.h"
#include "rules/game_rules_state.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/activities/daily_quest_env.h"
#include "rules/model/activities/daily_reward_env.h"
#include "rules/model/activities/profile_task_env.h"
#include "rules/model/barracks_env.h"
#include "rules/model/blessing_env.h"
#include "rules/model/castle_env.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/events/season_pass_env.h"
#include "rules/model/player_links.h"
#include "rules/model/public_user_info_env.h"
#include "rules/model/rate_app.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "rules/model/user_events_handler.h"
#include "rules/save/signal.h"

#include <charconv>

namespace vm {
namespace {

/// A value that is no whole number is reported, and rooms then age only when they are marked old.
int RoomRefreshRateSeconds(const std::optional<std::string>& text) {
    // A value that was not sent is no fault and is not reported.
    if (!text)
        return 0;
    int seconds = 0;
    const char* end = text->data() + text->size();
    const auto [last, error] = std::from_chars(text->data(), end, seconds);
    // from_chars stops at the first character that does not fit, so "30s" parses as 30 and is
    // caught only because the end was not reached.
    if (error != std::errc() || last != end || text->empty()) {
        Quorvane::ReportError("p", "2" + *text);
        return 0;
    }
    return seconds;
}

// Points at the state that the GameSession owns; null means that no launch is in progress, and a
// second one may start only then.
GameSession::State* current = nullptr;

/// Everything static that a launch leaves behind, so that the next one starts as a fresh process would.
void ResetStatics() {
    PlayerLinks::Reset();
    // This hook captures the session's state by reference, so it must be dropped before that state
    // is destroyed.
    VOCost::Comparer = nullptr;
    Conf::CheckRequirement = nullptr;
    Signal::Env().Reset();
    Equipment::ResetGlobalIndexCount();
    CombatUnit::ResetGlobalIndexCount();
    PlayerSpell::ResetGlobalIndexCount();
}

// Hands out raw pointers and lambdas that refer to the state. They are valid only while the
// session lives, which is why the destructor resets the statics before it releases the models.
void BindLinks(GameSession::State& state) {
    PlayerLinks& links = PlayerLinks::Get();
    links.User = state.User.get();
    links.Barracks = state.Barracks.get();
    links.Castle = state.Castle.get();
    links.Blessing = state.Blessing.get();
    links.MapCostStorage = [&state](std::string_view kind) -> std::optional<std::pair<IMapCostStorage*, int>> {
        return state.Combat->GetCostStorage(kind);
    };
    // Models ask through these links instead of calling GameRules themselves; the lambdas without
    // a capture find the session at the moment of the call.
    links.CheckRequirement = [](const VORequirement& requirement) { return GameRules::CheckRequirement(requirement); };
    links.SendFact = [](std::string_view placement, std::string_view action, const FactArgs& args, bool mmp) {
        // The model's arguments go into the last parameter, and the ordinary argument list stays
        // empty.
        GameRules::SendFactToStat(placement, action, {}, false, mmp, args);
    };
    links.AddRewards = [](std::vector<VOCost> rewards) { GameRules::AddRewards(std::move(rewards)); };
    links.Save = [&state](SaveProgress progress) {
        // Models change while the save is still loading; those changes are part of the load.
        if (state.Saves->IsLoaded())
            state.Saves->Save(progress);
    };
    links.ProgressProfileTask = [&state](std::string_view task, int value) {
        state.ProfileTask->TryProcessTask(task, value, true);
    };
    links.UpdatePowerLevel = [] { GameRules::UpdatePowerLevel(); };
    links.ActiveTutorial = [] { return GameRules::ActiveTutorial(); };
    links.ExpBeforeLastMap = [&state] { return state.Combat->ExpBeforeLastMap; };

    VOCost::Comparer = [&state](const std::string& kind) { return state.User->GetCost(kind); };
    Conf::CheckRequirement = [](const VORequirement& requirement) { return GameRules::CheckRequirement(requirement); };
}

} // namespace

namespace rules_detail {
GameSession::State& Session() {
    // Require turns a missing session into an error that names it, so callers may use the
    // reference without a test.
    return Require(current, "The game session");
}
GameSession::State* TrySession() {
    return current;
}
void SetSession(GameSession::State* state) {
    current = state;
}
} // namespace rules_detail

// Defaulted here, where the headers above make the model types complete.
GameSession::State::State() = default;
GameSession::State::~State() = default;

GameSession::GameSession(BootOptions options) : _options(std::move(options)) {
    if (current)
        Fail("A game session is already running");
    // Clears what an earlier launch left before the first model is built, since index counters and
    // hooks would otherwise carry over.
    ResetStatics();
    References::ApplySpeedSet(_options.SpeedSet);

    _state = std::make_unique<State>();
    State& state = *_state;
    state.Saves = std::make_unique<SaveManager>();
    state.User = std::make_unique<vm::UserEnv>();
    state.Barracks = std::make_unique<vm::BarracksEnv>();
    state.Castle = std::make_unique<vm::CastleEnv>();
    state.Blessing = std::make_unique<vm::BlessingEnv>();
    state.PublicUserInfo = std::make_unique<vm::PublicUserInfoEnv>();
    state.Shop = std::make_unique<vm::ShopEnv>();
    state.DailyReward = std::make_unique<vm::DailyRewardEnv>();
    state.BonusMap = std::make_unique<vm::BonusMapEnv>();
    state.DailyQuest = std::make_unique<vm::DailyQuestEnv>();
    state.ProfileTask = std::make_unique<vm::ProfileTaskEnv>();
    state.SeasonPass = std::make_unique<vm::SeasonPassEnv>();
    // Takes the season pass by reference, so that model must exist already. The same goes for the
    // rating and combat models below and the models passed to them.
    state.DiceEvent = std::make_unique<vm::DiceEventEnv>(*state.SeasonPass);
    state.DetailedRatingUser = std::make_unique<vm::DetailedRatingUserEnv>();
    state.Rating = std::make_unique<vm::RatingCompetitionEnv>(*state.DetailedRatingUser, *state.PublicUserInfo);
    state.Rating->GetRoomRefreshRateSeconds = RoomRefreshRateSeconds(_options.RoomRefreshRate);
    state.Combat = std::make_unique<vm::CombatEnv>(*state.User, *state.Blessing);
    state.UserEvents = std::make_unique<vm::UserEventsHandler>();
    state.Rate = std::make_unique<vm::RateApp>();
    // The engine's own flag (no criticals, fixed first draws) follows the tutorial's overlay.
    state.IsTutorialChanged.Add([combat = state.Combat.get()](bool on) { combat->IsTutorial = on; });
    // Published only after the models exist: until here Session() throws, so a model's constructor
    // cannot rely on it. BindLinks and the subscriptions below come after it because their
    // callbacks use the session.
    current = _state.get();
    BindLinks(state);

    // The connections are kept in the state, so that the destructor can cut them in one step.
    state.Connections.push_back(state.Saves->ResetRequested.Subscribe([] { GameRules::Reset(); }));
    Signal::Env().Start();
    state.Connections.push_back(FrameLoop::Update().Subscribe([] { Signal::Env().Update(); }));
}

GameSession::~GameSession() {
    // Cut first, so that neither a frame tick nor a reset request arrives while the session is
    // being taken apart.
    _state->Connections.clear();
    // The save manager goes first: it holds the storages, and a model may reach the others while it is destroyed.
    _state->Saves.reset();
    // The hooks go while the models still exist, and the current pointer is cleared before the
    // models are destroyed; a destructor that asks for the session finds none.
    ResetStatics();
    current = nullptr;
    _state.reset();
}

void GameSession::Boot(std::shared_ptr<IFilesystem> filesystem) {
    LoadTables();
    RegisterStorages();
    // The tables and the storages must be in place by now, because this call reads the save into
    // those storages.
    Saves().InitializationSuccess(std::move(filesystem));
    if (!Saves().IsLoaded())
        Fail("The save did not load");
    Begin();
}

// Tables given as text are read on each call. Otherwise an empty variant counts as "a", and loaded
// tables are read again only if the variant or the override differs. If Conf is not marked as
// initialised, an empty hero list decides.
void GameSession::LoadTables() {
    if (_options.Tables)
        Conf::Init(*_options.Tables, _options.CsvVariance, _options.CsvOverride);
    else if (const std::string variance = _options.CsvVariance.empty() ? "a" : _options.CsvVariance;
             Conf::IsInited ? Conf::csvVariance != variance || Conf::csvOverride != _options.CsvOverride
                            : Conf::HeroList.empty())
        // Tables kept from an earlier launch serve only a launch that asks for the same set.
        Conf::Init(variance, _options.CsvOverride);
}

void GameSession::RegisterStorages() {
    // The models are reset before the save manager gets them, so what the save does not fill
    // starts from a clean record.
    GameRules::Reset();
    for (JsonStorage* storage : Storages()) {
        storage->RegisterFileName();
        Saves().AddStorage(*storage);
    }
}

void GameSession::Begin() {
    // A second call does nothing once the game is initialised, so the subscription below is not
    // added twice.
    State& state = *_state;
    if (state.GameInited)
        return;
    // The funnel starts with a player who had no save; each stage is told once, whatever the launch.
    if (!state.User->SaveLoaded())
        state.User->TrySendStatisticsStageFlag(StatisticsStage::NewUser, true);
    // The game is initialised before the first LoadGame. The save has already loaded by now, so
    // its completion event is past: the subscription serves later loads, and this one is called by
    // hand.
    GameRules::InitGame();
    state.Connections.push_back(Saves().LoadingComplete.Subscribe([] { GameRules::LoadGame(); }));
    GameRules::LoadGame();
    state.User->TrySendStatisticsStageFlag(StatisticsStage::GameLoaded, true);
}

SaveManager& GameSession::Saves() const {
    return *_state->Saves;
}

// The pointers stay owned by the state. UserEvents and Rate are not in the list, so they are
// neither registered nor saved through it.
std::vector<JsonStorage*> GameSession::Storages() const {
    const State& state = *_state;
    // The save loads and writes them in this order: the barracks read the player's level, for one.
    return {state.User.get(),       state.Shop.get(),        state.Blessing.get(),       state.Castle.get(),
            state.Barracks.get(),   state.DailyReward.get(), state.BonusMap.get(),       state.DailyQuest.get(),
            state.SeasonPass.get(), state.DiceEvent.get(),   state.PublicUserInfo.get(), state.DetailedRatingUser.get(),
            state.Rating.get(),     state.ProfileTask.get(), state.Combat.get()};
}

} // namespace vm
