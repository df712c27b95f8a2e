/*
 * Runs the player's side of a rating season: paying for attempts, recording one fight at a time
 * and claiming the best result. BeginCombat charges an attempt and stores a snapshot in the
 * season, AddDamage and AddCombatAction add to it, and EndCombat takes it out and offers it to
 * DetailedRatingUserEnv. A new best is marked New, and TryCommitAndSendBestCombat then moves it on
 * to Commited and Sended. The flag _isBestCombatStateChanging keeps those asynchronous steps from
 * overlapping.
 */
#include "rules/model/rating/rating_competition_env.h"

#include "base/error.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/model/barracks_env.h"
#include "rules/model/blessing_env.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/save/signal.h"

#include <cmath>

namespace vm {
namespace {

UserEnv& User() {
    return Require(PlayerLinks::Get().User, "The player's model");
}

void ProgressProfileTask(std::string_view task) {
    // The callback is optional; without one the task gains nothing.
    if (const auto& progress = PlayerLinks::Get().ProgressProfileTask)
        progress(task, 1);
}

} // namespace

void RatingMapDifficultySave::Fields(Record& record) {
    record("Difficulty", Difficulty);
    record("DifficultyMapId", DifficultyMapId);
}

void RatingCompetitionSeasonData::Fields(Record& record) {
    record("Attempt", Attempt);
    record("AttemptDateTime", AttemptDateTime);
    record("NewAttemptDateTime", NewAttemptDateTime);
    record("ActiveCombat", ActiveCombat);
    record("ActiveMapDifficulty", ActiveMapDifficulty);
    record("BossInfo", BossInfo);
    record("CompConf", CompConf);
    // Written for whoever reads the file; the conf holds the id.
    record.WriteOnly("SeasonId", SeasonId());
}

void RatingCompetitionSave::Fields(Record& record) {
    record("MySeason", MySeason);
    record("Forwarded", Forwarded);
    BaseStorageContent::Fields(record);
}

RatingCompetitionEnv::RatingCompetitionEnv(DetailedRatingUserEnv& detailed, PublicUserInfoEnv& publicInfo)
    : _detailed(detailed), _publicInfo(publicInfo) {}
RatingCompetitionEnv::~RatingCompetitionEnv() = default;

// The season and its attempts.

DateTime RatingCompetitionEnv::GameDateTime() {
    // Rounded down to whole seconds, so times taken within the same second compare equal.
    return DateTime::FromUnixSeconds(std::floor(Signal::Env().GameTime));
}

int RatingCompetitionEnv::MaxAttempts() {
    return Conf::RatingCompetitionReferences.MaxAttempts();
}

std::optional<int> RatingCompetitionEnv::GetMySeasonAttempt() const {
    return _mySeason ? std::optional(_mySeason->Attempt) : std::nullopt;
}

std::optional<DateTime> RatingCompetitionEnv::NewAttemptsDateTime() const {
    return _mySeason ? _mySeason->NewAttemptDateTime : std::nullopt;
}

std::optional<TimeSpan> RatingCompetitionEnv::GetMySeasonLeftTime() const {
    if (!_mySeason)
        return std::nullopt;
    // Negative once the stop has passed, so a caller that needs a running season must check for
    // that.
    return _mySeason->CompConf.StopDateTime - GameDateTime();
}

CanApplyAttemptRes RatingCompetitionEnv::CanApplyAttempt() {
    CanApplyAttemptRes res;
    // These early refusals leave `can` false, the attempt at 0 and the price empty.
    const auto refuse = [&res](ErrorType error) {
        res.errorType = error;
        return res;
    };
    if (!_mySeason)
        return refuse(ErrorType::NullMySeason);
    if (!HasSeasonId(_mySeason->CompConf.SeasonId))
        return refuse(ErrorType::NoSeasonId);
    if (_mySeason->ActiveCombat)
        return refuse(ErrorType::HasActiveCombat);
    const DateTime now = GameDateTime();
    // The renewal comes before the count is read, so once it is due a player with 3 used attempts
    // is judged at 0 and offered the first price.
    TryResetAttemptByNewDay(now);
    res.attempt = _mySeason->Attempt;
    const std::vector<PriceData>& prices = Conf::RatingCompetitionReferences.AttemptPriceArr;
    // The price is indexed by the attempts already used: with 1 used, the second entry applies.
    // Past the end of the table there is no price, and ApplyAttempt then charges nothing.
    if (res.attempt >= 0 && res.attempt < SizeOf(prices))
        res.attemptPrice = prices[static_cast<std::size_t>(res.attempt)];
    // Attempt and price are already filled in, so a caller can show them even when one of these
    // checks refuses. An advert price is not tested here; NeedsAdvert reports it.
    if (now >= _mySeason->CompConf.StopDateTime)
        res.errorType = ErrorType::SeasonEnded;
    else if (res.attempt >= MaxAttempts())
        res.errorType = ErrorType::MaxAttempts;
    else if (res.attemptPrice && res.attemptPrice->Type == PriceType::Resource && res.attemptPrice->Resource &&
             !User().CheckCost(*res.attemptPrice->Resource))
        res.errorType = ErrorType::NotEnoughResources;
    res.can = !res.errorType;
    return res;
}

bool RatingCompetitionEnv::TryResetAttemptByNewDay(DateTime now) {
    // An active fight postpones the reset, so its attempt stays counted until the fight is over.
    // With no attempts used there is nothing to reset, and the result is false.
    if (!_mySeason || _mySeason->ActiveCombat || !_mySeason->NewAttemptDateTime ||
        now < *_mySeason->NewAttemptDateTime || _mySeason->Attempt < 1)
        return false;
    PlayerLinks::Fact(Placement, "ResetAttemptByNewDay", {{"old", std::to_string(_mySeason->Attempt)}});
    _mySeason->Attempt = 0;
    return true;
}

void RatingCompetitionEnv::ApplyAttempt() {
    // Checked at the point of payment, so the steps below can rely on a season that has not ended,
    // no active fight and enough resources.
    const CanApplyAttemptRes res = CanApplyAttempt();
    if (!res.can)
        Fail("ApplyAttempt: can't, errorType: '{}'", *res.errorType);
    if (res.attemptPrice && res.attemptPrice->Type == PriceType::Resource && res.attemptPrice->Resource)
        User().ChangeCost(*res.attemptPrice->Resource, true, 1);
    const DateTime now = GameDateTime();
    ++_mySeason->Attempt;
    _mySeason->AttemptDateTime = now;
    // The attempts renew at the season stop's time of day.
    const TimeSpan left = *GetMySeasonLeftTime();
    // Dropping the whole days leaves the time until the next daily renewal: with 2 days and 5
    // hours left, the attempts renew in 5 hours.
    _mySeason->NewAttemptDateTime = now + (left - TimeSpan::FromDays(left.Days()));
    PlayerLinks::Fact(Placement, "ApplyAttempt", {{"attempt", std::to_string(_mySeason->Attempt)}});
}

// The fight.

RatingMapDifficultySave RatingCompetitionEnv::CalcRatingMapDifficulty() {
    const auto [difficulty, mapId] = User().GetBonusMapDifficultyData();
    return {difficulty, mapId};
}

RatingCompetitionCombatSave RatingCompetitionEnv::CreateSnapshot() {
    const UserEnv& user = User();
    RatingCompetitionCombatSave snapshot;
    snapshot.HeroKind = user.HeroKind;
    for (const DeckSpell& spell : user.GetSelectedSpellsOrDefault(user.HeroKind, CardsPresetType::Rating)) {
        // A spell without a stored level goes in as level 0.
        const int* level = user.SpellLevels.Find(spell.kind);
        snapshot.SelectedSpells.push_back({spell.kind, level ? *level : 0});
    }
    // Every hero in the barracks is copied, not just the chosen one, which HeroKind names.
    if (const BarracksEnv* barracks = PlayerLinks::Get().Barracks)
        for (const auto& [kind, hero] : barracks->Heroes)
            snapshot.Heroes.push_back(RatingCompetitionHeroSave::FromHero(*hero));
    if (const BlessingEnv* blessing = PlayerLinks::Get().Blessing)
        snapshot.BlessingSave = blessing->GetNewSave();
    snapshot.User.HeroLevel = user.HeroLevel;
    snapshot.User.Exp = user.GetCurrentExp();
    snapshot.User.CurPower = user.CurPower;
    snapshot.User.MaxPower = user.MaxPower;
    snapshot.User.PassiveUpgradesCounter.emplace(user.PassiveUpgradesCounter());
    return snapshot;
}

RatingCompetitionCombatSave& RatingCompetitionEnv::ActiveCombatOrThrow() {
    if (!_mySeason)
        Fail("null _mySeason");
    if (!_mySeason->ActiveCombat)
        Fail("null ActiveCombat");
    return *_mySeason->ActiveCombat;
}

std::pair<const RatingCompetitionCombatSave&, const RatingMapDifficultySave&> RatingCompetitionEnv::BeginCombat() {
    if (!_mySeason)
        Fail("null _mySeason");
    if (_mySeason->ActiveCombat)
        Fail("has ActiveCombat");
    // Paying comes first and throws when refused, so a refused attempt leaves no fight behind.
    ApplyAttempt();
    _mySeason->ActiveCombat = CreateSnapshot();
    _mySeason->ActiveMapDifficulty = CalcRatingMapDifficulty();
    PlayerLinks::Fact(
        Placement, "BeginCombat",
        {{"seasonId", std::to_string(_mySeason->SeasonId())}, {"heroKind", _mySeason->ActiveCombat->HeroKind}});
    // Both references point into _mySeason, so they must not be kept past EndCombat, a reset or a
    // load.
    return {*_mySeason->ActiveCombat, *_mySeason->ActiveMapDifficulty};
}

void RatingCompetitionEnv::AddDamage(int damage) {
    // Zero is accepted; a negative value throws before the fight is touched.
    if (damage < 0)
        Fail("bad damage: '{}'", damage);
    RatingCompetitionCombatSave& combat = ActiveCombatOrThrow();
    combat.SumDamage = SaturatingAdd(combat.SumDamage, damage);
}

void RatingCompetitionEnv::AddCombatAction(CombatActionType type, Json value) {
    // A failed log entry is reported instead of thrown, so that it does not interrupt the fight.
    try {
        if (!HasActiveCombat()) {
            Quorvane::ReportError("Rat..", fmt::format("Add..: null comb, type: '{}'", type));
            return;
        }
        std::optional<std::vector<CombatAction>>& actions = _mySeason->ActiveCombat->CombatActions;
        // The list is created with the first action, so a fight without any stores no list.
        if (!actions)
            actions.emplace();
        actions->push_back({GameDateTime().UnixSeconds(), type, std::move(value)});
    } catch (const std::exception& error) {
        Quorvane::ReportError("Rat..", fmt::format("Rat..: Add..: failed, type: '{}'", type), error);
    }
}

void RatingCompetitionEnv::EndCombat(std::string_view reason) {
    // The fight is moved out and the season cleared first, so HasActiveCombat is already false
    // when the result is reported and a save is requested.
    RatingCompetitionCombatSave current = std::move(ActiveCombatOrThrow());
    _mySeason->ActiveCombat.reset();
    _mySeason->ActiveMapDifficulty.reset();
    // A fight that ends outside the season's dates never ranks.
    const bool isActiveSeason = _mySeason->CompConf.StateType() == SeasonStateType::Started;
    FactArgs args{{"reason", std::string(reason)},
                  {"isActiveSeason", isActiveSeason ? "1" : "0"},
                  {"sumDamage", std::to_string(current.SumDamage)},
                  {"seasonId", std::to_string(_mySeason->SeasonId())},
                  {"heroKind", current.HeroKind}};
    if (isActiveSeason) {
        // Copied before the move below, after which `current` must not be read.
        const int points = current.SumDamage;
        const bool isBest = _detailed.TryChangeBestCombat(std::move(current), fmt::format("EndCombat.{}", reason));
        if (isBest) {
            // A better fight starts the chain again from New, even if the former best was already
            // Sended.
            _detailed.BestCombatState = BestCombatState::New;
            UpdateCachedMyDamage(points);
        }
        args.emplace_back("isBest", isBest ? "1" : "0");
    }
    PlayerLinks::Fact(Placement, "EndCombat_End", args);
    ProgressProfileTask("complete_rating_combat");
    PlayerLinks::RequestSave(SaveProgress::Primary);
}

bool RatingCompetitionEnv::TryEndActiveCombat(std::string_view reason) {
    if (!HasActiveCombat())
        return false;
    EndCombat(reason);
    return true;
}

// The best fight: stored with the save first, then claimed.

std::optional<bool> RatingCompetitionEnv::CheckForBestCombat(BestCombatState startState,
                                                             BestCombatState endState) const {
    // Another commit or send is still waiting, so a second caller is turned away instead of
    // repeating the step.
    if (_isBestCombatStateChanging)
        return false;
    const BestCombatState state = _detailed.BestCombatState;
    if (state == endState)
        return true;
    // An empty result means that the step should run. For the commit, New with a fight gives
    // nullopt, Commited gives true, and None or Sended gives false.
    if (state == startState)
        return _detailed.BestCombat() ? std::nullopt : std::optional(false);
    return false;
}

Task<bool> RatingCompetitionEnv::TryCommitBestCombat() {
    if (const std::optional<bool> check = CheckForBestCombat(BestCombatState::New, BestCombatState::Commited))
        co_return *check;
    if (!SaveManager::HasInstance())
        co_return false;
    SaveManager& saves = SaveManager::Instance();
    const std::shared_ptr<IFilesystem> filesystem = saves.Filesystem;
    if (!filesystem || !filesystem->Begin(false))
        co_return false;
    // Set only after the early exits, which would otherwise leave it on and block later tries.
    _isBestCombatStateChanging = true;
    // The storages are written while the state is still New. Commited is set only after the commit
    // has answered, so it takes a later save to record it.
    saves.IncreaseProgress(SaveProgress::Primary);
    saves.SaveStorageList();
    CompletionSource<bool> committed;
    filesystem->Commit([committed](bool success) { committed.SetResult(success); });
    bool success = false;
    try {
        success = co_await committed.GetTask();
    } catch (...) {
        // Without this an exception would leave the flag on, and CheckForBestCombat would answer
        // false until a reset.
        _isBestCombatStateChanging = false;
        throw;
    }
    _detailed.BestCombatState = success ? BestCombatState::Commited : BestCombatState::New;
    _isBestCombatStateChanging = false;
    PlayerLinks::Fact(Placement, "TryCommitBestCombat.CommitCallback", {{"value", success ? "1" : "0"}});
    co_return success;
}

Task<bool> RatingCompetitionEnv::TrySendBestCombat() {
    if (const std::optional<bool> check = CheckForBestCombat(BestCombatState::Commited, BestCombatState::Sended))
        co_return *check;
    // Has to run before the request below reads MaxPower, which it may change.
    if (const auto& update = PlayerLinks::Get().UpdatePowerLevel)
        update();
    // CheckForBestCombat lets the step run only with a fight present, so the pointer is not null
    // here.
    const int points = _detailed.BestCombat()->SumDamage;
    _isBestCombatStateChanging = true;
    Response response;
    try {
        response = IsTestLocal() ? co_await TestSendSetPoints(points) : co_await SendSetPoints(points, User().MaxPower);
    } catch (...) {
        _isBestCombatStateChanging = false;
        throw;
    }
    const bool ok = response.IsOk();
    // A failed send stays Commited, so the next call skips the commit and retries only the send.
    _detailed.BestCombatState = ok ? BestCombatState::Sended : BestCombatState::Commited;
    _isBestCombatStateChanging = false;
    PlayerLinks::Fact(Placement, "TrySendBestCombat_End",
                      {{"isOk", ok ? "1" : "0"}, {"points", std::to_string(points)}});
    co_return ok;
}

Task<bool> RatingCompetitionEnv::TryCommitAndSendBestCombat() {
    // Started without waiting from the castle: a load or the end of the game drops it where it waits.
    co_await BindTo(_untilReset.Token());
    if (!co_await TryCommitBestCombat())
        co_return false;
    if (!co_await TrySendBestCombat())
        co_return false;
    // The cached room predates the claimed points, so it is marked as old.
    SetGetRoomOld(true);
    PlayerLinks::Fact(Placement, "TryCommitAndSendBestCombat_End");
    co_return true;
}

std::vector<VOCost> RatingCompetitionEnv::HandleCompetitionEndServerEvent(const CompetitionEndServerEvent& event,
                                                                          bool add) {
    std::vector<VOCost> rewards = Conf::GetRatingCompetitionReward(event.Place);
    // Only the mailing depends on `add`; the fact and the first-place task below run either way.
    if (add)
        User().AddPendingRewards(
            fmt::format("Type:RaitingFinish,Kind:{},SeasonId:{},Place:{}", event.Kind, event.SeasonId, event.Place),
            rewards, true, {}, {}, true);
    PlayerLinks::Fact("RatingCompetitionEnv", "HandleCompEndEv",
                      {{"kind", event.Kind},
                       {"seasonId", event.SeasonId},
                       {"place", std::to_string(event.Place)},
                       {"rewLen", std::to_string(rewards.size())}});
    if (event.Place == 1)
        ProgressProfileTask("complete_rating_place_1");
    return rewards;
}

// Storage.

void RatingCompetitionEnv::ResetContent() {
    // Ends the token that TryCommitAndSendBestCombat is bound to, so that an old task does not
    // write its result into the state that follows.
    _untilReset.Renew();
    _mySeason.reset();
    _room.reset();
    _isRoomOld = false;
    _roomFetchedAt = {};
    // Cleared here too, since a dropped task may not reach its own clearing.
    _isBestCombatStateChanging = false;
    _forwarded = 0;
}

void RatingCompetitionEnv::SaveContent(RatingCompetitionSave& save) const {
    // Only the season and the forwarded value are stored; the cached room and the flags are not
    // part of the save.
    save.MySeason = _mySeason;
    save.Forwarded = _forwarded;
}

void RatingCompetitionEnv::LoadContent(const RatingCompetitionSave& save) {
    _mySeason = save.MySeason;
    _forwarded = save.Forwarded;
}

} // namespace vm
