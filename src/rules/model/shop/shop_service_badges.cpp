// The shop's answers that the rest of the game asks without the shop open: the open price of a loot box and what its
// button's badge says is new.
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/shop/shop_service.h"
#include "rules/model/user_env.h"

namespace vm {

LootBoxPrice ShopService::GetLootBoxOpenPrice(const VOShopLootBox& box) {
    const UserEnv& user = GameRules::UserEnv();
    // The first price while the player can pay it, else the second; a box with only one price always shows it.
    if (box.OpenPrice1 && (user.CheckCost(*box.OpenPrice1) || !box.OpenPrice2))
        return {*box.OpenPrice1, user.GetCost(box.OpenPrice1->Kind)};
    if (box.OpenPrice2)
        return {*box.OpenPrice2, std::nullopt};
    return {};
}

std::optional<double> ShopService::CalcRemainingTimeForNewAdsBonuses() {
    const std::optional<double> start = GameRules::ShopEnv().AdsBonusesNewBonusesStartTime();
    if (!start)
        return std::nullopt;
    // Never more than one interval, also before the shop has opened since the clock was set back.
    return std::min(*start - GameRules::GameTime(), References::SHOP_ADS_BONUSES_INTERVAL_IN_MINUTES * 60.0);
}

bool ShopService::HasNewAdsBonuses() {
    const std::optional<double> left = CalcRemainingTimeForNewAdsBonuses();
    return left && *left <= 0;
}

double ShopService::CalcRemainingTimeForNewDailyOffers() {
    return GameRules::ShopEnv().GetNextDailyOffersTimeLeft(GameRules::GameTime());
}

bool ShopService::HasLootboxWithKeyPrice() {
    try {
        ShopEnv& shop = GameRules::ShopEnv();
        const UserEnv& user = GameRules::UserEnv();
        for (const char* group : ShopEnv::AllLootBoxesGroupKindArr) {
            // Boxes added to the tables since the last visit count too; the record is saved with the next save.
            const ShopLootBoxesGroupData& data = shop.CreateOrUpdateLootBoxesGroup(group).first;
            for (const ShopLootBoxData& item : data.LootBoxes) {
                const VOShopLootBox* box = Conf::ShopLootBoxes.Find(item.Kind);
                if (!box)
                    continue;
                const LootBoxPrice price = GetLootBoxOpenPrice(*box);
                if (price.price.Kind.starts_with("key_") && user.CheckCost(price.price))
                    return true;
            }
        }
    } catch (const std::exception& error) {
        Quorvane::ReportError("ShopService", "HasLootboxWithKeyPrice: error", error);
    }
    return false;
}

} // namespace vm
