#pragma once

#include "base/collections.h"
#include "rules/save/base_storage.h"

namespace vm {

struct VODailyEvent;
struct VODailyReward;

struct DailyRewardSave : BaseStorageContent {
    int BonusIndex = 0;
    double BonusTakenTimestamp = 0;
    int BonusEventIndex = 0;
    /// The event that the player follows, and its start.
    std::string BonusCurrentEvent;
    DateTimeOffset BonusCurrentEventDate;

    void Fields(Record& record);
};

/// The bonus of each UTC day. A running daily event's list replaces the usual one until it has been taken to its end.
class DailyRewardEnv : public BaseStorage<DailyRewardSave> {
public:
    /// The event whose list is on offer, or null.
    const VODailyEvent* CurrentEvent() const { return _currentEvent; }
    /// The next bonus of the list on offer, from 0.
    int CurrentIndex() const { return _currentEvent ? _state.BonusEventIndex : _state.BonusIndex; }
    /// The event's whole list, or this week of the usual one, by index.
    OrderedMap<int, const VODailyReward*> GetCurrentCycleRewards() const;
    static DateTime GetNextInterval();
    bool DailyBonusAvailable() const;

    /// Call it when a day turns or an event starts or ends.
    void CalcCurrentDailyEvent();
    /// Steps on and returns the row and its index. It neither checks nor credits; HubService does both.
    std::pair<const VODailyReward&, int> TakeDailyReward();

    std::string_view fileName() const override { return "dailyRewardSave"; }
    int saveVersion() const override { return 1; }
    void ResetContent() override { LoadContent({}); }
    void SaveContent(DailyRewardSave& save) const override;
    void LoadContent(const DailyRewardSave& save) override;

    Event<> DailyRewardChanged;

private:
    void StartNewEvent();

    DailyRewardSave _state;
    const VODailyEvent* _currentEvent = nullptr;
};

} // namespace vm
