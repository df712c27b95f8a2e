#pragma once

#include "rules/model/activities/daily_quest_env.h"
#include "rules/model/player_links.h"

namespace vm {

class SeasonPassEnv;

struct DiceDailyQuestData : QuestProgress<VODiceDailyQuest> {
    void Fields(Record& record);
};

struct DiceShopOfferItemData {
    std::string Kind;
    bool IsPurchased = false;

    void Fields(Record& record);
};

struct DiceShopOffersData {
    std::optional<std::vector<DiceShopOfferItemData>> Items;
    bool AdsOfferNotification = false;

    void Fields(Record& record);
};

struct DiceShopExchangeItemData {
    int RowNumber = 0;
    int PurchasesCounter = 0;

    void Fields(Record& record);
};

struct DiceShopExchangeData {
    std::optional<std::vector<DiceShopExchangeItemData>> Items;

    void Fields(Record& record);
};

struct DiceEventSave : BaseStorageContent {
    /// The event that all this belongs to. The same id with another start is another event.
    std::string CurrentEventId;
    DateTimeOffset CurrentEventDate;
    bool AddDiceNotification = true;
    bool DailyQuestsNotification = true;
    int CurrentDay = 0;
    std::vector<DiceDailyQuestData> Quests;
    /// Laps finished, the marker's cell, and the rolls made in this lap.
    int CurrentCycle = 0;
    int CurrentCell = 0;
    int CurrentRoll = 0;
    std::optional<DiceShopOffersData> ShopOffersData;
    std::optional<DiceShopExchangeData> ShopExchangeData;
    int PurchasedDiceCounter = 0;
    std::string CreatedSeasonPassKind;

    void Fields(Record& record);
};

struct DiceRoll {
    /// On the last roll of a lap it may exceed the cells that were left.
    int shownFace = 0;
    std::vector<VOCost> rewards;
};

/// The dice event: its board, daily quests and shop. Screens act through EventService, which also pays and saves.
class DiceEventEnv : public BaseStorage<DiceEventSave> {
public:
    static constexpr int minRoll = 1;
    static constexpr int maxRoll = 6;

    /// The event owns one of the passes while it runs.
    explicit DiceEventEnv(SeasonPassEnv& seasonPasses);
    ~DiceEventEnv() override;

    /// Starts or ends the event as the clock says, and draws the rest of the lap anew.
    void CalcCurrentDiceEvent(bool tryCreateDeps = true);
    /// Whether the fair that runs now, for this player, is another than the one held: one began or ended unseen.
    bool IsCurrentDiceEventStale() const;
    /// Null while none is running.
    const VODiceEvent* CurrentEvent() const { return _currentEvent; }
    double NextDayTime() const { return _nextDayTime; }
    /// In seconds; none without an event.
    std::optional<double> GetDiceEventRemainingTime() const;
    std::optional<double> GetDiceEventDailyQuestsRemainingTime() const;

    // Badges.
    bool HasAddDiceNotification() const { return _state.AddDiceNotification; }
    bool HasDailyQuestsNotification() const { return _state.DailyQuestsNotification; }
    bool HasDiceBoardNotification() const;
    bool HasShopAdsOfferNotification() const;
    bool DailyQuestHasUnclaimedRewards() const;
    bool HasAnyDailyQuestNotification() const;
    bool HasAnyShopNotification() const { return HasShopAdsOfferNotification(); }
    bool HasAnyBoardNotification() const;
    void SeenAddDice();
    void SeenDailyQuest();
    void SetShopAdsOfferNotification(bool value);

    // The board. A lap always takes the same number of rolls, so their values are drawn in advance.
    int CurrentCycle() const { return _state.CurrentCycle; }
    int CurrentCell() const { return _state.CurrentCell; }
    /// In percent.
    int GetCycleBonus() const;
    /// That many die values which add up to `cells`.
    static std::vector<int> GenerateRollSequence(int cells, int moves);
    static VOCost ScaleDiceRewards(const VOCost& reward, int bonus);
    /// Both spend the dice and credit the rewards.
    DiceRoll RollDice();
    std::vector<VOCost> RollAllDices();

    // Quests and the shop. These count the deed and return its rewards, but neither pay nor credit.
    const std::vector<DiceDailyQuestData>& Quests() const { return _state.Quests; }
    void TryProgressTask(DailyQuestTask task, int taskCount);
    std::vector<VOCost> TakeTaskReward(DailyQuestTask task);
    int PurchasedDiceCounter() const { return _state.PurchasedDiceCounter; }
    bool IsOkBuyDiceLimit(int delta) const;
    VOCost BuyDice(int count, bool invokeEvent);
    void InvokePurchasedDiceCounterChanged() const { PurchasedDiceCounterChanged(); }
    const DiceShopOfferItemData* GetShopOfferItemOrNull(std::string_view kind) const;
    /// Null without any purchase yet.
    std::optional<std::vector<const DiceShopOfferItemData*>> GetShopOfferItemsOrNull(VOShopItemPriceType type) const;
    std::vector<VOCost> BuyShopOfferItem(std::string_view kind);
    static bool ShopExchangeItem_IsMaxLimit(int limitCur, int limitMax) { return limitMax > 0 && limitCur >= limitMax; }
    const DiceShopExchangeItemData* GetShopExchangeItemOrNull(int number) const;
    std::vector<VOCost> ShopExchangeItem(int number);
    /// Hooks for the developers' tools; they change nothing yet.
    void CheatRerollQuests() {}
    void CheatCompleteAllQuests() {}

    std::string_view fileName() const override { return "diceEventSave"; }
    int saveVersion() const override { return 1; }
    void ResetContent() override;
    void SaveContent(DiceEventSave& save) const override;
    void LoadContent(const DiceEventSave& save) override { _state = save; }

    /// An event has started or ended, or one has followed another straight away.
    Event<> DiceEventRefreshEvent;
    Event<> DailyQuestRefreshEvent;
    Event<> ShopOffersChanged;
    Event<> PurchasedDiceCounterChanged;
    Event<> SeenAddDiceEvent;
    Event<> SeenDailyQuestEvent;
    Event<> ShopAdsOfferNotifChanged;

private:
    /// Whether the change is one that screens must hear of.
    bool SwitchEvent();
    void TryCreateSeasonPass();
    void UpdateDiceDailyQuests();
    void UpgradeSignals();
    void UpdateDiceBoard();
    /// Moves the marker, adding the cells walked to `moved`.
    DiceRoll RollBoardDice(int& moved);
    void CheckCycleEnd();
    void AddEventCoinToUser(int cellsPassed, std::vector<VOCost>* output) const;
    /// Mails what the pass has earned and ends it; the name of the ending pass is read before any reset.
    void TryEndSeasonPass(const std::string& kind, FactArgs* args);

    SeasonPassEnv& _seasonPasses;

    DiceEventSave _state;
    const VODiceEvent* _currentEvent = nullptr;
    double _nextDayTime = 0;
    std::vector<int> _rolls;
    Signal _eventEndSignal{[this](Signal&) { CalcCurrentDiceEvent(); }};
    Signal _nextDaySignal{[this](Signal&) {
        UpdateDiceDailyQuests();
        UpgradeSignals();
    }};
    Connection _timeForwarded;
};

} // namespace vm
