/*
 * Keeps the player's place in the daily bonus lists and decides which list is on offer. Loading a
 * save and taking a bonus both run through CalcCurrentDailyEvent, which follows a running event or
 * falls back to the usual list. Days are whole DAILY_BONUS_INTERVAL blocks of one clock, so the
 * check, the next turn and the stored timestamp agree.
 */
#include "rules/model/activities/daily_reward_env.h"

#include "rules/config/activity_records.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/save/signal.h"

#include <cmath>

namespace vm {

namespace {

double GameTime() {
    const UserEnv* user = PlayerLinks::Get().User;
    return user ? user->ServerTime(true) : Signal::Env().GameTime;
}

/// The UTC day of a time, counted from 1970.
std::int64_t DayOf(double time) {
    // Rounds down rather than towards zero. If the interval is 86400, then 172799.9 falls on day 1
    // and 172800 on day 2.
    return static_cast<std::int64_t>(std::floor(std::floor(time) / References::DAILY_BONUS_INTERVAL));
}

int EventRewardCount(const VODailyEvent& event) {
    int count = 0;
    for (const VODailyEventReward& row : Conf::DailyEventRewards)
        if (row.EventId == event.EventId)
            ++count;
    return count;
}

} // namespace

void DailyRewardSave::Fields(Record& record) {
    record("BonusIndex", BonusIndex);
    record("BonusTakenTimestamp", BonusTakenTimestamp);
    record("BonusEventIndex", BonusEventIndex);
    NullableText(record, "BonusCurrentEvent", BonusCurrentEvent);
    record("BonusCurrentEventDate", BonusCurrentEventDate);
    BaseStorageContent::Fields(record);
}

OrderedMap<int, const VODailyReward*> DailyRewardEnv::GetCurrentCycleRewards() const {
    const std::map<int, const VODailyReward*> rows =
        _currentEvent ? Conf::GetEventDailyRewards(*_currentEvent) : Conf::GetDefaultDailyRewards(_state.BonusIndex);
    OrderedMap<int, const VODailyReward*> result;
    for (const auto& [index, row] : rows)
        result.Add(index, row);
    return result;
}

DateTime DailyRewardEnv::GetNextInterval() {
    return DateTime::FromUnixSeconds(static_cast<double>((DayOf(GameTime()) + 1) * References::DAILY_BONUS_INTERVAL));
}

bool DailyRewardEnv::DailyBonusAvailable() const {
    // A timestamp of 0 falls on day 0, so after StartNewEvent a bonus is due on any later day. A
    // clock set back before the last bonus makes none due.
    return DayOf(_state.BonusTakenTimestamp) < DayOf(GameTime());
}

void DailyRewardEnv::CalcCurrentDailyEvent() {
    const bool followed = !_state.BonusCurrentEvent.empty();
    _currentEvent = Conf::GetCurrentDailyEvent(DateTime::FromUnixSeconds(GameTime()));
    if (_currentEvent) {
        // The start is compared as well as the id, so a second run of the same event begins from
        // its first bonus.
        if (!followed || _currentEvent->EventId != _state.BonusCurrentEvent ||
            _currentEvent->EventStart != _state.BonusCurrentEventDate.utc)
            StartNewEvent();
        // With 7 rows the index is 7 once the last is taken, and the usual list returns. The saved
        // id and start stay, so the finished event is not started again on the next call.
        if (EventRewardCount(*_currentEvent) == _state.BonusEventIndex)
            _currentEvent = nullptr;
    }
    if (_state.BonusIndex >= SizeOf(Conf::DailyRewards))
        _state.BonusIndex = 0;
}

void DailyRewardEnv::StartNewEvent() {
    _state.BonusCurrentEvent = _currentEvent->EventId;
    _state.BonusCurrentEventDate = {_currentEvent->EventStart, {}};
    // The first bonus of an event may be taken at once, even on a day whose bonus was taken.
    _state.BonusTakenTimestamp = 0;
    _state.BonusEventIndex = 0;
}

std::pair<const VODailyReward&, int> DailyRewardEnv::TakeDailyReward() {
    const int index = CurrentIndex();
    // The row is found first, so a missing one leaves the player's place in the list as it was.
    const VODailyReward& row = Conf::GetCurrentDailyReward(index, _currentEvent);
    ++(_currentEvent ? _state.BonusEventIndex : _state.BonusIndex);
    // Must precede the recalculation: should that start a new event, it sets the timestamp back to
    // 0, and a later write would undo this.
    _state.BonusTakenTimestamp = GameTime();
    CalcCurrentDailyEvent();
    PlayerLinks::RequestSave(SaveProgress::Secondary);
    DailyRewardChanged();
    return {row, index};
}

void DailyRewardEnv::SaveContent(DailyRewardSave& save) const {
    // The assignment overwrites the base part too, so the version already in the save is put back.
    const int version = save.ContentVersion;
    save = _state;
    save.ContentVersion = version;
}

void DailyRewardEnv::LoadContent(const DailyRewardSave& save) {
    _state = save;
    CalcCurrentDailyEvent();
}

} // namespace vm
