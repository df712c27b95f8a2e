/*
 * Runs the dice event: which event is on, its daily quests, shop purchases and the dice board.
 * CalcCurrentDiceEvent compares the event due by the game clock with the saved one, resets the
 * state through SwitchEvent when they differ, then refreshes quests, board and timers in that
 * order. Progress lives in _state, which is what gets saved; _currentEvent, _nextDayTime and
 * _rolls are rebuilt from it, the config and the clock. A roll takes the next prepared value from
 * _rolls, moves the marker, pays the cell and the coins, and starts a new lap at the last cell.
 * The quest and shop methods only record a claim or purchase and hand the rewards back for the
 * caller to credit.
 */
#include "rules/model/events/dice_event_env.h"

#include "base/error.h"
#include "base/math.h"
#include "base/random.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/events/season_pass_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/util/utils.h"

#include <cmath>

namespace vm {
namespace {

constexpr std::int64_t DaySeconds = 86'400;
/// Quest days are counted from this date.
constexpr std::int64_t FirstQuestDay = 19'955; // 2024-08-20
/// The events' dates are written in this zone.
const TimeSpan EventZone = TimeSpan::FromHours(3);

UserEnv& User() {
    return Require(PlayerLinks::Get().User, "The player's model");
}

double GameTime() {
    return User().ServerTime(true);
}

DateTime GameDateTime() {
    // Cut to whole seconds, so an event is looked up by the second that has begun. UpgradeSignals
    // allows for this with its extra second.
    return DateTime::FromUnixSeconds(std::floor(GameTime()));
}

// The day number and the next day's start, both on a clock shifted by TIME_OFFSET. NextDayTime may
// be compared only with a game time that has the same offset added.
DayData QuestDay() {
    const auto shifted = static_cast<std::int64_t>(std::floor(GameTime() + DailyQuestEnv::TIME_OFFSET));
    // Integer division rounds toward zero, so a negative remainder takes one more day off: -1 s
    // gives 0 - 1 = day -1. A shifted time of 19,955 * 86,400 gives CurrentDay 0.
    const std::int64_t day = shifted / DaySeconds - (shifted % DaySeconds < 0 ? 1 : 0);
    return {static_cast<int>(day - FirstQuestDay), static_cast<double>((day + 1) * DaySeconds)};
}

int BoardLength() {
    return SizeOf(Conf::DiceBoardElements);
}

// Kinds that ScaleDiceRewards leaves as they are, whatever the lap bonus.
bool KeepsItsCount(std::string_view kind) {
    return kind == VOCost::Crystal || kind == VOCost::HeroCardRandom || kind.starts_with(VOCost::KeyPrefix) ||
           kind.starts_with(VOCost::HeroCardPrefix);
}

bool IsAdsOffer(std::string_view kind) {
    // A saved purchase may name an offer that the table no longer has; it then counts as no advert
    // offer.
    const VODiceShopOfferItem* row = Conf::DiceShopOfferItems.Find(std::string(kind));
    return row && row->PriceType == VOShopItemPriceType::ShowAds;
}

} // namespace

void DiceDailyQuestData::Fields(Record& record) {
    record("QuestData", QuestData);
    record("TaskCount", TaskCount);
    record("IsRewardTaken", IsRewardTaken);
}

void DiceShopOfferItemData::Fields(Record& record) {
    record("Kind", Kind);
    record("IsPurchased", IsPurchased);
}

void DiceShopOffersData::Fields(Record& record) {
    record("Items", Items);
    record("AdsOfferNotification", AdsOfferNotification);
}

void DiceShopExchangeItemData::Fields(Record& record) {
    record("RowNumber", RowNumber);
    record("PurchasesCounter", PurchasesCounter);
}

void DiceShopExchangeData::Fields(Record& record) {
    record("Items", Items);
}

// The env works directly on this struct, so a field added to it has to be listed here to be saved
// with the rest.
void DiceEventSave::Fields(Record& record) {
    NullableText(record, "CurrentEventId", CurrentEventId);
    record("CurrentEventDate", CurrentEventDate);
    record("AddDiceNotification", AddDiceNotification);
    record("DailyQuestsNotification", DailyQuestsNotification);
    record("CurrentDay", CurrentDay);
    record("Quests", Quests);
    record("CurrentCycle", CurrentCycle);
    record("CurrentCell", CurrentCell);
    record("CurrentRoll", CurrentRoll);
    record("ShopOffersData", ShopOffersData);
    record("ShopExchangeData", ShopExchangeData);
    record("PurchasedDiceCounter", PurchasedDiceCounter);
    NullableText(record, "CreatedSeasonPassKind", CreatedSeasonPassKind);
    BaseStorageContent::Fields(record);
}

DiceEventEnv::DiceEventEnv(SeasonPassEnv& seasonPasses) : _seasonPasses(seasonPasses) {}
DiceEventEnv::~DiceEventEnv() = default;

void DiceEventEnv::ResetContent() {
    _state = DiceEventSave();
    _currentEvent = nullptr;
    _nextDayTime = 0;
    _rolls.clear();
    // The timers and the time subscription belong to the state just dropped, so they end here
    // without running their handlers.
    _eventEndSignal.StopWithoutHandler();
    _nextDaySignal.StopWithoutHandler();
    _timeForwarded = {};
}

void DiceEventEnv::SaveContent(DiceEventSave& save) const {
    save = _state;
    // Stamped on the copy, since a reset or a change of event replaces _state with a fresh struct.
    // The rolls are not saved: UpdateDiceBoard makes new ones from the saved cell and roll count.
    save.ContentVersion = saveVersion();
}

// The running event.

void DiceEventEnv::CalcCurrentDiceEvent(bool tryCreateDeps) {
    // Read before SwitchEvent, which overwrites the saved id.
    const bool hadNone = _state.CurrentEventId.empty();
    _currentEvent = Conf::GetCurrentDiceEvent(GameDateTime());
    // An event whose start requirement is not met is treated just like no event.
    if (_currentEvent && !PlayerLinks::Check(_currentEvent->EventStartRequirement))
        _currentEvent = nullptr;
    const bool noEvent = _currentEvent == nullptr;
    // The start date counts too, so the same event id run again on another date is a new event and
    // starts from an empty state.
    const bool same = !noEvent && !hadNone && _state.CurrentEventId == _currentEvent->EventId &&
                      _state.CurrentEventDate.utc == _currentEvent->EventStart;
    bool changed = false;
    if (!same)
        changed = SwitchEvent();
    if (tryCreateDeps) {
        // Comes after SwitchEvent, which clears the pass kind of the event before and so lets a
        // new pass be made.
        TryCreateSeasonPass();
        _eventEndSignal.StopWithoutHandler();
        _nextDaySignal.StopWithoutHandler();
        // When the game clock is moved, the remaining delays are wrong, so both timers are set
        // again.
        if (GameRules::Exists())
            _timeForwarded = GameRules::TimeForwarded().Subscribe([this] { UpgradeSignals(); });
    }
    if (!noEvent) {
        // Has to run before UpgradeSignals, which needs the _nextDayTime that this sets;
        // SwitchEvent leaves it at 0.
        UpdateDiceDailyQuests();
        UpdateDiceBoard();
        UpgradeSignals();
    }
    if (changed) {
        // The old pass's rewards have gone to the mailbox and the state was reset (an end also cleared the event's
        // resources): that must not be lost.
        PlayerLinks::RequestSave(SaveProgress::Secondary);
        DiceEventRefreshEvent();
    }
}

// Makes the same choice as CalcCurrentDiceEvent but changes nothing, so it can be asked at any
// time.
bool DiceEventEnv::IsCurrentDiceEventStale() const {
    const VODiceEvent* due = Conf::GetCurrentDiceEvent(GameDateTime());
    if (due && !PlayerLinks::Check(due->EventStartRequirement))
        due = nullptr;
    if (!due)
        return !_state.CurrentEventId.empty() || _currentEvent != nullptr;
    // The pointer is compared as well: the saved id and date may match while _currentEvent is
    // still null after a reset, and then the event needs to be calculated again.
    return _state.CurrentEventId != due->EventId || _state.CurrentEventDate.utc != due->EventStart ||
           _currentEvent != due;
}

// Moves the state to _currentEvent, which may be null, and closes the old event's pass. Returns
// true when an event started, ended or gave way to another, which is when the caller saves and
// refreshes the screens.
bool DiceEventEnv::SwitchEvent() {
    const std::string before = _state.CurrentEventId;
    // Read before the reset: the ended event's row may be gone from the table by now.
    const std::string endingPass = _state.CreatedSeasonPassKind;
    _state.CurrentEventId = _currentEvent ? _currentEvent->EventId : std::string();
    _state.CurrentEventDate = _currentEvent ? DateTimeOffset{_currentEvent->EventStart, EventZone} : DateTimeOffset{};
    // Only the id and date survive. Quests, board, shop and the pass kind go back to their
    // defaults.
    DiceEventSave values;
    values.CurrentEventId = _state.CurrentEventId;
    values.CurrentEventDate = _state.CurrentEventDate;
    _state = values;
    _nextDayTime = 0;
    _rolls.clear();

    const std::string& now = _state.CurrentEventId;
    if (before.empty() && !now.empty()) {
        PlayerLinks::Fact("DiceEventEnv", "EventStarted", {{"eventId", now}});
        return true;
    }
    if (!before.empty() && now.empty()) {
        FactArgs args{{"eventId", before}};
        // The pass is closed before the fact is sent, because it adds its own results to the
        // arguments.
        TryEndSeasonPass(endingPass, &args);
        for (const char* kind : {VOCost::EVENT_COIN, VOCost::EVENT_DICE, VOCost::EVENT_POINT})
            User().SetCost(kind, 0);
        PlayerLinks::Fact("DiceEventEnv", "EventEnded", args);
        return true;
    }
    // No event before and none now. The caller gets here on each pass without an event, so it must
    // not report a change.
    if (before.empty())
        return false;
    // One event straight after another keeps the resources, but the old pass still pays what it earned. Open screens
    // must hear of it all the same: the board, the quests and the shop are the new event's now.
    TryEndSeasonPass(endingPass, nullptr);
    return true;
}

// Pays out and closes the pass of the given kind. An empty kind means that the event had none.
// args may be null; if given, it receives the outcome for the log.
void DiceEventEnv::TryEndSeasonPass(const std::string& kind, FactArgs* args) {
    if (kind.empty())
        return;
    if (!_seasonPasses.GetActiveSeasonPassOrNull(kind)) {
        Quorvane::ReportError("DiceEventEnv",
                              fmt::format("TryEndSeasonPass: null activeSeasonPass by confSeasonPassKind: '{}'", kind));
        return;
    }
    // Asks for the pass by its Active status, so it has to come before ChangeActiveToEnded. If no
    // rewards come back the pass is still ended, and the log shows 0 and null.
    const std::optional<std::vector<VOCost>> rewards =
        _seasonPasses.TakeRewards(kind, true, "FinishDiceEvent", SeasonPassStatus::Active);
    _seasonPasses.ChangeActiveToEnded(kind);
    _state.CreatedSeasonPassKind.clear();
    if (args) {
        args->emplace_back("spKind", kind);
        args->emplace_back("spTakeRewardsOk", rewards ? "1" : "0");
        args->emplace_back("spTakeRewardsLen", rewards ? std::to_string(rewards->size()) : "null");
    }
}

void DiceEventEnv::TryCreateSeasonPass() {
    // The saved kind marks the pass as made, so repeated calls during one event do not ask for it
    // again.
    if (!_currentEvent || !_state.CreatedSeasonPassKind.empty())
        return;
    const VODiceEvent& row = Single(
        Conf::DiceEvents, [&](const VODiceEvent& e) { return e.EventId == _currentEvent->EventId; }, "dice event");
    if (row.SeasonPassKind.empty())
        return;
    _state.CreatedSeasonPassKind =
        _seasonPasses.GetSeasonPassOrCreateActive(row.SeasonPassKind, SeasonPassStatus::Active, row.EventId, true).Kind;
}

std::optional<double> DiceEventEnv::GetDiceEventRemainingTime() const {
    if (!_currentEvent)
        return std::nullopt;
    // Not held at 0: it turns negative between the event's end and the next recalculation.
    return static_cast<double>(_currentEvent->EventEnd.UnixMs()) / 1000 - GameTime();
}

std::optional<double> DiceEventEnv::GetDiceEventDailyQuestsRemainingTime() const {
    if (!_currentEvent)
        return std::nullopt;
    // _nextDayTime is on the shifted quest clock, so the game time gets the same offset before the
    // two are subtracted.
    return _nextDayTime - (GameTime() + DailyQuestEnv::TIME_OFFSET);
}

// Days and timers.

void DiceEventEnv::UpdateDiceDailyQuests() {
    const DayData day = QuestDay();
    // Any other day counts as new, an earlier one too, so moving the clock back also deals fresh
    // quests.
    if (day.CurrentDay != _state.CurrentDay) {
        _state.Quests.clear();
        if (_state.ShopOffersData && _state.ShopOffersData->Items)
            for (DiceShopOfferItemData& item : *_state.ShopOffersData->Items)
                if (item.IsPurchased && IsAdsOffer(item.Kind))
                    item.IsPurchased = false;
        _state.PurchasedDiceCounter = 0;
        SetShopAdsOfferNotification(true);
        _state.AddDiceNotification = true;
        _state.DailyQuestsNotification = true;
        _state.CurrentDay = day.CurrentDay;
        for (const VODiceDailyQuest& row : Conf::DiceDailyQuests) {
            DiceDailyQuestData& quest = _state.Quests.emplace_back();
            // The whole row is copied into the state and saved with it, so a quest in progress
            // keeps its task and rewards if the table changes.
            quest.QuestData = row;
        }
        // The events go out only after all fields are set, so listeners never read half of the new
        // day.
        DailyQuestRefreshEvent();
        ShopOffersChanged();
        PurchasedDiceCounterChanged();
    }
    // Set on the same day too, because the value is not saved and a change of event sets it to 0.
    _nextDayTime = day.NextDayTime;
}

void DiceEventEnv::UpgradeSignals() {
    // The old timers are stopped first, so this can be called again at any time without leaving
    // two of a kind running.
    _eventEndSignal.StopWithoutHandler();
    _nextDaySignal.StopWithoutHandler();
    if (!_currentEvent)
        return;
    // The last second of the event still counts as running, so the end is looked at once it is over.
    const double end = static_cast<double>(_currentEvent->EventEnd.UnixMs()) / 1000 + 1;
    // With the end at 1000 and the time at 1000.4, this waits 0.6 s. A moment already past gives 0
    // instead of a negative delay.
    _eventEndSignal.RunOne(std::max(0.0, end - GameTime()), true);
    // Here both sides are on the shifted quest clock, unlike the event's end above.
    _nextDaySignal.RunOne(std::max(0.0, _nextDayTime - (GameTime() + DailyQuestEnv::TIME_OFFSET)), true);
}

// Badges.

bool DiceEventEnv::HasDiceBoardNotification() const {
    // Follows the dice balance itself, so it goes out when the dice are spent and not when the
    // board is seen.
    return User().GetCost(VOCost::EVENT_DICE) > 0;
}

bool DiceEventEnv::HasShopAdsOfferNotification() const {
    return _state.ShopOffersData && _state.ShopOffersData->AdsOfferNotification;
}

bool DiceEventEnv::DailyQuestHasUnclaimedRewards() const {
    return std::ranges::any_of(_state.Quests, &DiceDailyQuestData::HasUnclaimedReward);
}

bool DiceEventEnv::HasAnyDailyQuestNotification() const {
    return HasDailyQuestsNotification() || DailyQuestHasUnclaimedRewards();
}

bool DiceEventEnv::HasAnyBoardNotification() const {
    return HasAddDiceNotification() || HasDiceBoardNotification() || HasShopAdsOfferNotification() ||
           HasDailyQuestsNotification() || DailyQuestHasUnclaimedRewards();
}

void DiceEventEnv::SeenAddDice() {
    // Stays off until UpdateDiceDailyQuests raises it on the next quest day.
    _state.AddDiceNotification = false;
    SeenAddDiceEvent();
}

void DiceEventEnv::SeenDailyQuest() {
    _state.DailyQuestsNotification = false;
    SeenDailyQuestEvent();
}

void DiceEventEnv::SetShopAdsOfferNotification(bool value) {
    if (!_state.ShopOffersData)
        _state.ShopOffersData.emplace();
    _state.ShopOffersData->AdsOfferNotification = value;
    ShopAdsOfferNotifChanged();
}

// Quests.

void DiceEventEnv::TryProgressTask(DailyQuestTask task, int taskCount) {
    bool completed = false;
    for (DiceDailyQuestData& quest : _state.Quests) {
        // Only quests for which Advance returns true are logged and lead to a refresh. The loop
        // does not stop at the first, and the screens hear of it once at the end.
        if (!quest.Advance(task, taskCount))
            continue;
        completed = true;
        PlayerLinks::Fact("DiceEventEnv", "DailyQuestTaskComplete", {{"task", EnumName(task)}});
    }
    if (completed)
        DailyQuestRefreshEvent();
}

// Marks the reward as taken and returns it; crediting it is left to the caller. Each refusal
// throws before the mark is set.
std::vector<VOCost> DiceEventEnv::TakeTaskReward(DailyQuestTask task) {
    DiceDailyQuestData* quest =
        FindWhere(_state.Quests, [&](const DiceDailyQuestData& q) { return q.QuestData.Task == task; });
    if (!quest)
        Fail("DiceEventEnt.TakeTaskReward: no quest of task '{}'", task);
    if (!quest->IsTaskComplete())
        Fail("DiceEventEnt.TakeTaskReward: task is incomplete");
    if (quest->IsRewardTaken)
        Fail("DiceEventEnt.TakeTaskReward: task reward is already taken");
    // Set before the event, so that a listener already sees the reward as taken.
    quest->IsRewardTaken = true;
    DailyQuestRefreshEvent();
    return quest->QuestData.Rewards;
}

// Dice bought for crystals.

bool DiceEventEnv::IsOkBuyDiceLimit(int delta) const {
    // The limit itself may be reached: with a limit of 10 and 8 bought, 2 more pass and 3 do not.
    // Zero and negative amounts are refused, as they would leave or lower the counter.
    return delta > 0 && _state.PurchasedDiceCounter + delta <= References::BUY_DICE_LIMIT;
}

VOCost DiceEventEnv::BuyDice(int count, bool invokeEvent) {
    if (!IsOkBuyDiceLimit(count))
        Fail("DiceEventEnv.BuyDice: failed check limit, arg count: '{}', _purchasedDiceCounter: '{}'", count,
             _state.PurchasedDiceCounter);
    // Only the daily counter changes here. The crystals are not charged and the dice are not
    // credited; the caller gets the dice as a cost.
    _state.PurchasedDiceCounter += count;
    // With invokeEvent false the caller has to announce the new counter itself.
    if (invokeEvent)
        PurchasedDiceCounterChanged();
    return {VOCost::EVENT_DICE, count};
}

// The shop.

const DiceShopOfferItemData* DiceEventEnv::GetShopOfferItemOrNull(std::string_view kind) const {
    if (!_state.ShopOffersData || !_state.ShopOffersData->Items)
        return nullptr;
    const DiceShopOfferItemData* found = nullptr;
    for (const DiceShopOfferItemData& item : *_state.ShopOffersData->Items) {
        if (item.Kind != kind)
            continue;
        // The scan goes on after a match so that a second record of the same kind is noticed; with
        // two, it would be unclear which mark counts.
        if (found)
            Fail("Two purchases of the offer '{}'", kind);
        found = &item;
    }
    return found;
}

// No value means that no purchase list exists yet; an empty list means that none of its items has
// this price type. The pointers lead into the saved list, so they must not be kept past a
// purchase, which may reallocate it, or a reset.
std::optional<std::vector<const DiceShopOfferItemData*>>
DiceEventEnv::GetShopOfferItemsOrNull(VOShopItemPriceType type) const {
    if (!_state.ShopOffersData || !_state.ShopOffersData->Items)
        return std::nullopt;
    std::vector<const DiceShopOfferItemData*> items;
    for (const DiceShopOfferItemData& item : *_state.ShopOffersData->Items)
        if (std::ranges::any_of(Conf::DiceShopOfferItems, [&](const VODiceShopOfferItem& row) {
                return row.PriceType == type && row.Kind == item.Kind;
            }))
            items.push_back(&item);
    return items;
}

std::vector<VOCost> DiceEventEnv::BuyShopOfferItem(std::string_view kind) {
    const VODiceShopOfferItem& row = Single(
        Conf::DiceShopOfferItems, [&](const VODiceShopOfferItem& r) { return r.Kind == kind; }, "dice shop offer");
    const DiceShopOfferItemData* existing = GetShopOfferItemOrNull(kind);
    // Checked before any record is created, so a refused purchase leaves the state as it was. A
    // record with the mark off is an advert offer from an earlier day and is used again.
    if (existing && existing->IsPurchased)
        Fail("BuyShopOfferItem: already IsPurchased, kind: '{}'", kind);
    if (!_state.ShopOffersData)
        _state.ShopOffersData.emplace();
    if (!_state.ShopOffersData->Items)
        _state.ShopOffersData->Items.emplace();
    DiceShopOfferItemData* item = const_cast<DiceShopOfferItemData*>(GetShopOfferItemOrNull(kind));
    if (!item)
        item = &_state.ShopOffersData->Items->emplace_back(DiceShopOfferItemData{std::string(kind), false});
    item->IsPurchased = true;
    // The price is not charged and the reward not credited here; both are left to the caller.
    return row.Reward;
}

const DiceShopExchangeItemData* DiceEventEnv::GetShopExchangeItemOrNull(int number) const {
    if (!_state.ShopExchangeData || !_state.ShopExchangeData->Items)
        return nullptr;
    return FindWhere(*_state.ShopExchangeData->Items,
                     [&](const DiceShopExchangeItemData& item) { return item.RowNumber == number; });
}

std::vector<VOCost> DiceEventEnv::ShopExchangeItem(int number) {
    const VODiceShopExchangeItem& row = Single(
        Conf::DiceShopExchangeItems, [&](const VODiceShopExchangeItem& r) { return r.Number == number; },
        "dice exchange row");
    const DiceShopExchangeItemData* existing = GetShopExchangeItemOrNull(number);
    // A row without a record has not been bought yet and counts as 0.
    const int counter = existing ? existing->PurchasesCounter : 0;
    if (ShopExchangeItem_IsMaxLimit(counter, row.Limit))
        Fail("ShopExchangeItem: max limit ({}/{}), number: '{}'", counter, row.Limit, number);
    if (!_state.ShopExchangeData)
        _state.ShopExchangeData.emplace();
    if (!_state.ShopExchangeData->Items)
        _state.ShopExchangeData->Items.emplace();
    auto* item = const_cast<DiceShopExchangeItemData*>(GetShopExchangeItemOrNull(number));
    if (!item)
        item = &_state.ShopExchangeData->Items->emplace_back(DiceShopExchangeItemData{number, 0});
    // A record is kept per row with a running count, where an offer has a single mark.
    ++item->PurchasesCounter;
    return {Require(row.Reward, fmt::format("The reward of exchange row {}", number))};
}

// The board.

int DiceEventEnv::GetCycleBonus() const {
    // A percentage that grows with each finished lap up to a cap: with 10 per lap and a cap of 5
    // laps, lap count 3 gives 30 and any count from 5 gives 50.
    return std::min(_state.CurrentCycle, References::DICE_EVENT_CYCLE_BONUS_MAX_CYCLE) *
           References::DICE_EVENT_CYCLE_BONUS;
}

// Makes exactly moves rolls that add up to cells, in random order. It starts from free rolls and
// corrects them one point at a time. This can work only if cells lies between moves * minRoll and
// moves * maxRoll.
std::vector<int> DiceEventEnv::GenerateRollSequence(int cells, int moves) {
    Random& random = Utils::Random();
    std::vector<int> values;
    int sum = 0;
    for (int i = 0; i < moves; ++i) {
        // The upper bound of Next is exclusive, hence the + 1.
        values.push_back(random.Next(minRoll, maxRoll + 1));
        sum += values.back();
    }
    if (sum == cells)
        return values;
    // The correction goes one way only. With faces 1 to 6, 3 moves and 10 cells, rolls of 6, 5 and
    // 2 make 13, so three single points are taken off, for instance to 4, 4 and 2.
    const bool raise = sum < cells;
    const int bound = raise ? maxRoll : minRoll;
    const int step = raise ? 1 : -1;
    std::vector<int> finished;
    std::vector<int> pool;
    // Values already at the bound cannot move further and stay out of the pool, so no roll leaves
    // the range of the die.
    for (int value : values)
        (value == bound ? finished : pool).push_back(value);
    while (sum != cells) {
        // Every roll is at the bound and the sum is still off: the request cannot be met, and
        // without this stop the loop could not go on.
        if (pool.empty())
            Fail("GenerateRollSequence: {} rolls cannot make {} cells", moves, cells);
        const int index = random.Next(SizeOf(pool));
        pool[index] += step;
        sum += step;
        if (pool[index] == bound) {
            finished.push_back(bound);
            pool.erase(pool.begin() + index);
        }
    }
    // The values at the bound now stand first, which would show as a run of equal rolls; sorting
    // by random keys mixes them.
    finished.insert(finished.end(), pool.begin(), pool.end());
    std::vector<std::pair<int, int>> keyed;
    for (int value : finished)
        keyed.emplace_back(random.Next(), value);
    StableSortBy(keyed, [](const auto& entry) { return entry.first; });
    std::vector<int> shuffled;
    for (const auto& entry : keyed)
        shuffled.push_back(entry.second);
    return shuffled;
}

void DiceEventEnv::UpdateDiceBoard() {
    const int count = BoardLength();
    // Rolls left in the lap, from the saved count, so that a lap interrupted by a reload still
    // takes the planned number of rolls.
    int moves = std::max(0, References::DICE_EVENT_BOARD_ROLLS_TARGET - _state.CurrentRoll);
    // Steps to the last cell: on a board of 30 with the marker on 12 it is 30 - 12 - 1 = 17, and
    // 12 + 17 = 29 is the last index. A marker beyond the board gives -1, which the next check
    // catches.
    int cells = std::max(0, count - _state.CurrentCell) - 1;
    // The saved position may not fit the board length or roll target in the config. The lap then
    // starts over, as GenerateRollSequence would throw.
    if (moves * maxRoll < cells || cells < moves * minRoll) {
        Quorvane::ReportError("[DiceEventEnt.UpdateDiceBoard]",
                              fmt::format("cells are too few or many: cl={},ml={}", cells, moves));
        _state.CurrentCell = 0;
        _state.CurrentRoll = 0;
        moves = References::DICE_EVENT_BOARD_ROLLS_TARGET;
        cells = count - 1;
    }
    _rolls = GenerateRollSequence(cells, moves);
}

VOCost DiceEventEnv::ScaleDiceRewards(const VOCost& reward, int bonus) {
    if (KeepsItsCount(reward.Kind) || bonus <= 0)
        return reward.Copy();
    const int count = reward.Count();
    // The bonus part is rounded down: 15 with a bonus of 10 percent gives 15 + 1 = 16. The sum
    // stops at the largest int instead of wrapping.
    return {reward.Kind, SaturatingAdd(count, Utils::ValueOfPercentFloor(count, bonus))};
}

// Plays one prepared roll and returns its rewards without crediting them. moved is added to, not
// set, so RollAllDices can pass one counter through the whole series. Callers follow it with
// CheckCycleEnd, which refills _rolls at the end of a lap.
DiceRoll DiceEventEnv::RollBoardDice(int& moved) {
    if (_rolls.empty())
        Fail("DiceEventEnv.RollBoardDice: no rolls are left in the lap");
    const int roll = _rolls.front();
    _rolls.erase(_rolls.begin());
    const int count = BoardLength();
    // The prepared rolls end exactly on the last cell; the min keeps the index below inside the
    // board in any case.
    _state.CurrentCell = std::min(count - 1, _state.CurrentCell + roll);
    moved += roll;
    const VODiceBoardElement& cell = Conf::DiceBoardElements[static_cast<std::size_t>(_state.CurrentCell)];
    DiceRoll result;
    if (cell.Reward) {
        VOCost reward = ScaleDiceRewards(*cell.Reward, GetCycleBonus());
        // A count of several random cards draws several cards: all of them are paid.
        if (reward.Kind == VOCost::HeroCardRandom) {
            result.rewards = Conf::GetRandomPrize(reward, {}, {}, true);
            // The die is spent and the marker has moved: a failed draw is reported, and the lap goes on.
            if (result.rewards.empty())
                Quorvane::ReportError("DiceEventEnv", "DiceEventEnv.RollBoardDice: cost is out of range");
        } else {
            result.rewards.push_back(std::move(reward));
        }
    }
    // Goes up together with the removal from _rolls, so the rest of the lap can be planned again
    // from the saved numbers.
    ++_state.CurrentRoll;
    // The last roll of a lap may show more than it moves: a final 2 can show any face from 2 up to
    // the maximum, as if the marker had stopped at the end. Coins still go by the 2.
    result.shownFace = _rolls.empty() ? Utils::Random().Next(roll, maxRoll + 1) : roll;
    return result;
}

// Runs after the cell has been paid, so the last cell still gets the bonus of the lap it closes.
void DiceEventEnv::CheckCycleEnd() {
    if (_state.CurrentCell != BoardLength() - 1)
        return;
    if (_state.CurrentCycle < References::DICE_EVENT_CYCLE_BONUS_MAX_CYCLE)
        ++_state.CurrentCycle;
    _state.CurrentCell = 0;
    _state.CurrentRoll = 0;
    // Needs the cell and roll count already at 0, because it plans the new lap from them.
    UpdateDiceBoard();
}

// Credits the coins itself; output only gets them added for display. It must therefore be a list
// that has already been credited, or the coins would be paid twice.
void DiceEventEnv::AddEventCoinToUser(int cellsPassed, std::vector<VOCost>* output) const {
    const VOCost coins(VOCost::EVENT_COIN, cellsPassed * References::DICE_EVENT_BOARD_COIN_REWARD);
    User().AddRewards(coins);
    if (output)
        VOCost::AddCostToList(*output, coins);
}

DiceRoll DiceEventEnv::RollDice() {
    UserEnv& user = User();
    if (!_currentEvent)
        Fail("DiceEventEnv.RollDice: no event is running");
    if (user.GetCost(VOCost::EVENT_DICE) < 1)
        Fail("DiceEventEnv.RollDice: cost is out of range");
    // Both checks stand before this, so a refused roll costs no die.
    user.ChangeCost(VOCost::EVENT_DICE, 1, true);
    int moved = 0;
    DiceRoll roll = RollBoardDice(moved);
    // Credited before the coins join the list, since AddEventCoinToUser pays those on its own.
    user.AddRewards(roll.rewards);
    AddEventCoinToUser(moved, &roll.rewards);
    CheckCycleEnd();
    return roll;
}

std::vector<VOCost> DiceEventEnv::RollAllDices() {
    UserEnv& user = User();
    if (!_currentEvent)
        Fail("DiceEventEnv.RollAllDices: no event is running");
    // The number is fixed at the start: dice won on the way are not rolled in this call.
    const int dice = user.GetCost(VOCost::EVENT_DICE);
    if (dice <= 0)
        Fail("DiceEventEnv.RollAllDices: cost is out of range");
    std::vector<VOCost> rewards;
    int moved = 0;
    for (int i = 0; i < dice; ++i) {
        for (const VOCost& reward : RollBoardDice(moved).rewards)
            VOCost::AddCostToList(rewards, reward);
        // Needed after each roll, not once at the end: many dice can run through several laps, and
        // the next roll needs the new lap's values and bonus.
        CheckCycleEnd();
    }
    // The balance is cleared before the rewards are added, so dice won during the series stay with
    // the player.
    user.SetCost(VOCost::EVENT_DICE, 0);
    user.AddRewards(rewards);
    AddEventCoinToUser(moved, &rewards);
    return rewards;
}

} // namespace vm
