/*
 * Carries out what the player does on the dice board, in its shop and quests, and with season
 * passes, and answers with a receipt. The functions keep no state of their own: they reach
 * DiceEventEnv, SeasonPassEnv and the player's purse through GameRules. An action does its checks
 * before it changes anything, then lets the environment count the deed, and saves last so that the
 * save holds both the deed and its rewards. Dice rolls and pass rewards are credited by their
 * environments, while quests, offers and exchanges pass through Credit. Points from a quest travel
 * on from that credited list into the event's pass.
 */
#include "rules/model/events/event_service.h"

#include "base/log.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/events/season_pass_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

#include <cmath>

namespace vm {
namespace {

/// The event is over once its last second has passed, even before its timer has noticed.
bool IsRunning(const DiceEventEnv& dice) {
    const VODiceEvent* event = dice.CurrentEvent();
    // The clock is cut to whole seconds, so the final second counts in full: with an end at second
    // 100, a time of 100.9 still runs and 101.0 does not. A null event ends the test first, so
    // callers that got true may use CurrentEvent() without a check of their own.
    return event && DateTime::FromUnixSeconds(std::floor(GameRules::GameTime())) <= event->EventEnd;
}

void Save() {
    GameRules::Saves().Save(SaveProgress::Secondary);
}

/// Credits what a quest, offer or exchange row gives.
std::vector<VOCost> Credit(std::vector<VOCost> rewards) {
    rewards = UnpackAndAddRewards(rewards, true, true);
    // A random reward can give another amount at each read of Count(). Fixing it before AddRewards
    // keeps the amount credited, the amount on the receipt and the points given to the pass the
    // same.
    for (VOCost& reward : rewards)
        if (reward.IsRandom())
            reward = VOCost(reward.Kind, reward.Count());
    GameRules::AddRewards(rewards);
    return rewards;
}

/// A quest's points also climb the event's pass: those of its first reward of points.
void ClimbEventPass(const std::vector<VOCost>& rewards) {
    const VODiceEvent* event = GameRules::DiceEventEnv().CurrentEvent();
    if (!event)
        return;
    const VODiceEvent& row =
        Single(Conf::DiceEvents, [&](const VODiceEvent& e) { return e.EventId == event->EventId; }, "dice event");
    const auto points = std::ranges::find(rewards, std::string_view(VOCost::EVENT_POINT), &VOCost::Kind);
    // A reward without points, or an event without a pass, is a normal case and leaves the pass
    // alone.
    if (points == rewards.end() || row.SeasonPassKind.empty())
        return;
    GameRules::SeasonPassEnv().CompleteCell(row.SeasonPassKind, points->Count());
}

// Runs the part of an action that changes state, and turns an exception into a log entry and a
// refusal so that the caller still gets a receipt. Nothing is rolled back here, and a throw also
// skips any Save that comes later in the action, so the order of steps inside the action matters.
template <class Action>
Receipt Guarded(std::string_view what, Action action) {
    try {
        return action();
    } catch (const std::exception& error) {
        Log::Error("{}: {}", what, error.what());
        return Receipt::Refused();
    }
}

} // namespace

DiceRollReceipt EventService::RollDice() {
    DiceEventEnv& dice = GameRules::DiceEventEnv();
    if (!IsRunning(dice) || GameRules::UserEnv().GetCost(VOCost::EVENT_DICE) < 1)
        return {Receipt::Refused(), 0};
    // The roll has already spent the die and credited its rewards, so only the save is left to do.
    const DiceRoll roll = dice.RollDice();
    Save();
    return {Receipt::Granted(roll.rewards), roll.shownFace};
}

Receipt EventService::RollAllDices() {
    DiceEventEnv& dice = GameRules::DiceEventEnv();
    if (!IsRunning(dice) || GameRules::UserEnv().GetCost(VOCost::EVENT_DICE) < 1)
        return Receipt::Refused();
    Receipt receipt = Receipt::Granted(dice.RollAllDices());
    Save();
    return receipt;
}

int EventService::DiceLeftToBuy() {
    // Stays at zero when the counter is beyond the limit, so a screen never sees a negative
    // number.
    return std::max(0, References::BUY_DICE_LIMIT - GameRules::DiceEventEnv().PurchasedDiceCounter());
}

VOCost EventService::DicePrice(int count) {
    // At a unit price of 20, three dice cost 60; a negative count is priced as zero rather than as
    // a refund.
    return {References::BUY_DICE_PRICE.Kind, References::BUY_DICE_PRICE.Count() * std::max(0, count)};
}

Receipt EventService::BuyDice(int count) {
    DiceEventEnv& dice = GameRules::DiceEventEnv();
    if (!IsRunning(dice) || !dice.IsOkBuyDiceLimit(count))
        return Receipt::Refused();
    const VOCost price = DicePrice(count);
    // This call takes the payment as well as checking it, so every reason to refuse has to be
    // tested above it.
    if (!GameRules::CheckPrice(price, GameRules::Pay::Yes))
        return Receipt::NotEnough(price);
    const VOCost bought = dice.BuyDice(count, true);
    GameRules::AddRewards({bought});
    Save();
    return Receipt::Granted({bought});
}

Receipt EventService::TakeQuestReward(DailyQuestTask task) {
    DiceEventEnv& dice = GameRules::DiceEventEnv();
    const auto quest =
        std::ranges::find_if(dice.Quests(), [&](const DiceDailyQuestData& q) { return q.QuestData.Task == task; });
    // The end of the list is tested before the quest is read, since the running event may have no
    // quest for this task.
    if (!IsRunning(dice) || quest == dice.Quests().end() || !quest->HasUnclaimedReward())
        return Receipt::Refused();
    return Guarded("TakeQuestReward", [&] {
        Receipt receipt = Receipt::Granted(Credit(dice.TakeTaskReward(task)));
        // The rewards are paid by now, so a pass that cannot take the points must not lose them from the save.
        try {
            ClimbEventPass(receipt.rewards);
        } catch (const std::exception& error) {
            Log::Error("TakeQuestReward: the event's pass: {}", error.what());
        }
        Save();
        return receipt;
    });
}

std::vector<DiceOffer> EventService::Offers() {
    const DiceEventEnv& dice = GameRules::DiceEventEnv();
    std::vector<DiceOffer> offers;
    const VODiceEvent* event = dice.CurrentEvent();
    if (!event)
        return offers;
    for (const VODiceShopOfferItem& row : Conf::DiceShopOfferItems) {
        if (row.EventId != event->EventId)
            continue;
        const DiceShopOfferItemData* bought = dice.GetShopOfferItemOrNull(row.Kind);
        // An offer without a purchase record counts as not bought. The receipt of a row is a
        // pointer into the config table, not a copy.
        offers.push_back({&row, bought && bought->IsPurchased});
    }
    return offers;
}

Receipt EventService::TakeAdsOffer(std::string_view kind) {
    DiceEventEnv& dice = GameRules::DiceEventEnv();
    const VODiceShopOfferItem* row = Conf::DiceShopOfferItems.Find(std::string(kind));
    const DiceShopOfferItemData* bought = dice.GetShopOfferItemOrNull(kind);
    // IsRunning has to come first, because the comparison of event ids reads the current event,
    // which is null when none runs.
    if (!IsRunning(dice) || !row || row->PriceType != VOShopItemPriceType::ShowAds ||
        row->EventId != dice.CurrentEvent()->EventId || (bought && bought->IsPurchased))
        return Receipt::Refused();
    return Guarded("TakeAdsOffer", [&] {
        Receipt receipt = Receipt::Granted(Credit(dice.BuyShopOfferItem(kind)));
        Save();
        return receipt;
    });
}

std::vector<ShopExchangeItemData> EventService::ExchangeRows() {
    const DiceEventEnv& dice = GameRules::DiceEventEnv();
    std::vector<ShopExchangeItemData> rows;
    for (const VODiceShopExchangeItem& row : Conf::DiceShopExchangeItems) {
        ShopExchangeItemData data;
        data.RowNumber = row.Number;
        data.Reward = row.Reward.value_or(VOCost());
        data.Price = row.Price.value_or(VOCost());
        const DiceShopExchangeItemData* bought = dice.GetShopExchangeItemOrNull(row.Number);
        // A row that was never exchanged has no record and counts as zero. A limit of zero means
        // no limit, so such a row is never marked as sold out.
        data.LimitCur = bought ? bought->PurchasesCounter : 0;
        data.LimitMax = row.Limit;
        data.IsMaxLimit = DiceEventEnv::ShopExchangeItem_IsMaxLimit(data.LimitCur, data.LimitMax);
        rows.push_back(std::move(data));
    }
    // False sorts before true, and the stable sort keeps the table's order within both groups.
    StableSortBy(rows, [](const ShopExchangeItemData& row) { return row.IsMaxLimit; });
    return rows;
}

Receipt EventService::Exchange(int rowNumber) {
    DiceEventEnv& dice = GameRules::DiceEventEnv();
    const VODiceShopExchangeItem* row = Conf::DiceShopExchangeItems.Find(rowNumber);
    if (!IsRunning(dice) || !row)
        return Receipt::Refused();
    const DiceShopExchangeItemData* bought = dice.GetShopExchangeItemOrNull(rowNumber);
    if (DiceEventEnv::ShopExchangeItem_IsMaxLimit(bought ? bought->PurchasesCounter : 0, row->Limit))
        return Receipt::Refused();
    // Only asks whether the player can afford the row; the payment follows once the exchange has
    // been counted. A row without a price is free.
    if (row->Price && !GameRules::CheckPrice(*row->Price))
        return Receipt::NotEnough(*row->Price);
    return Guarded("Exchange", [&] {
        // Counting comes before paying, so if it throws, the player keeps the price.
        std::vector<VOCost> rewards = dice.ShopExchangeItem(rowNumber);
        if (row->Price)
            GameRules::CheckPrice(*row->Price, GameRules::Pay::Yes);
        Receipt receipt = Receipt::Granted(Credit(std::move(rewards)));
        Save();
        return receipt;
    });
}

Receipt EventService::TakePassRewards(std::string kind) {
    SeasonPassEnv& passes = GameRules::SeasonPassEnv();
    const SeasonPassData* pass = passes.GetActiveSeasonPassOrNull(kind);
    if (!pass || !SeasonPassEnv::HasUncollected(*pass))
        return Receipt::Refused();
    // The dice pass closes with its event: what is left then goes to the mailbox instead.
    if (!SeasonPassEnv::IsHeroSeasonPass(kind) && !IsRunning(GameRules::DiceEventEnv()))
        return Receipt::Refused();
    // False credits the rewards at once instead of mailing them. No value comes back when the
    // config has no levels for this kind.
    const std::optional<std::vector<VOCost>> rewards = passes.TakeRewards(std::move(kind), false);
    if (!rewards)
        return Receipt::Refused();
    Save();
    return Receipt::Granted(*rewards);
}

} // namespace vm
