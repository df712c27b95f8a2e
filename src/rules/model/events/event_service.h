#pragma once

#include "rules/model/shop/rewards.h"

namespace vm {

struct VODiceShopOfferItem;

struct DiceRollReceipt {
    Receipt receipt;
    int shownFace = 0;
};

/// An offer of the running event's shop.
struct DiceOffer {
    const VODiceShopOfferItem* Conf = nullptr;
    bool IsPurchased = false;
};

/// A row of the event's exchange.
struct ShopExchangeItemData {
    int RowNumber = 0;
    VOCost Reward;
    int LimitCur = 0;
    int LimitMax = 0;
    VOCost Price;
    bool IsMaxLimit = false;
};

/// What the player does in the dice event and with season passes. Every action checks, pays, credits, saves and
/// reports; those of the dice event are refused once it has ended.
class EventService {
public:
    static DiceRollReceipt RollDice();
    static Receipt RollAllDices();

    static int DiceLeftToBuy();
    static VOCost DicePrice(int count);
    static Receipt BuyDice(int count);

    /// The quest's points also go to the event's pass.
    static Receipt TakeQuestReward(DailyQuestTask task);

    static std::vector<DiceOffer> Offers();
    /// Call it once the advert has been watched.
    static Receipt TakeAdsOffer(std::string_view kind);
    /// Rows that are sold out come last.
    static std::vector<ShopExchangeItemData> ExchangeRows();
    static Receipt Exchange(int rowNumber);

    /// For the active pass of a hero or of the event.
    static Receipt TakePassRewards(std::string kind);
};

} // namespace vm
