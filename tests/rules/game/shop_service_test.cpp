/*
 * Drives the shop through its static service functions and checks three things after each call:
 * the receipt, the purse and the shop's own record of what was taken. The fixture builds small
 * price and reward tables, launches a session on them and empties the crystal and gold purse.
 * Tests that depend on drawn sets call Renew first, since that is where new gifts and daily offers
 * are drawn. Waiting is simulated by moving the global clock and then updating the signals. The
 * later tests cover VIP levels, the bonus subscription and the unpacking of random items.
 */
#include "base/date_time.h"
#include "kit/lang.h"
#include "kit/storage/filesystem.h"
#include "rules/config/board_contents.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/config/shop_records.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/shop/shop_service.h"
#include "rules/model/shop/vip_bonuses.h"
#include "rules/model/user_env.h"
#include "rules/save/signal.h"
#include "support/rules/player_fixture.h"

#include <gmock/gmock.h>

#include <set>

namespace vm::test {
namespace {

/// A launched game over the small tables, with a few shop rows: two packs sold once, a resource, a box that is
/// opened with a key or else crystals, and one that gives two rewards.
class ShopServiceTest : public testing::Test {
protected:
    // The shelf rows are in Conf before Launch. Some tests add further rows afterwards, which
    // works because they do so before the service call that needs them.
    ShopServiceTest() {
        LoadSmallTables();
        AddPowerRows();
        AddItem("sh_chest_small", {VOCost(VOCost::Gold, 100)}, VOCost(VOCost::Crystal, 10));
        AddItem("sh_offer_big", {VOCost(VOCost::Gold, 500)}, VOCost(VOCost::Crystal, 30));
        AddItem(ShopEnv::NoAdsForeverKind, {VOCost(VOCost::Gold, 1)}, VOCost(VOCost::Crystal, 5));
        AddItem("sh_building_resource_1", {VOCost(VOCost::MagicDust, 50), VOCost(VOCost::Gold, 9)},
                VOCost(VOCost::Crystal, 3));
        // Sold for money: it must not stop the rest of its shelf.
        VOShopItem paid;
        // This row stays unsold throughout, yet the packs test expects Offers() to end up empty,
        // so an item priced in real money must be left out of that list.
        paid.Kind = "sh_offer_paid";
        paid.PriceType = VOShopItemPriceType::InAppPurchase;
        Conf::ShopItems.Add(paid);
        AddBox("sh_lb_gold", VOShopLootBoxType::Default, {VOCost(VOCost::Gold, 7)}, 1);
        AddBox("sh_lb_pair", VOShopLootBoxType::Default, {VOCost(VOCost::Gold, 3), VOCost(VOCost::MagicDust, 4)}, 2);
        // The gifts scale with the player's map.
        for (int id = 1; id <= 100; ++id) {
            VOBoardMapBalance row;
            row.MapId = id;
            row.BaseHealth = 10;
            Conf::BalancesDict[CombatDifficulty::Normal].Add(row);
        }
        VOBonusMapRewardScale scale;
        // A single band covers 0 to 1000 with these multipliers at 1, so they leave gift amounts
        // unchanged.
        scale.MinLevel = 0;
        scale.MaxLevel = 1000;
        scale.MdustMulti = scale.CardMulti = scale.EquipMulti = scale.SteelMulti = scale.SilverMulti = 1;
        Conf::BonusMapRewardScaling.Add(scale);
        Launch(session, save);
        // Cleared after launch so that the tests can state exact crystal and gold balances.
        User().SetCost(VOCost::Crystal, 0);
        User().SetCost(VOCost::Gold, 0);
    }
    /// Advert gifts of six kinds: a new set of three is always there to draw.
    static void AddSixGifts() {
        // Not part of the constructor, because one test adds its own row of just three gifts under
        // the same kind. With six, the three not shown now are enough for a wholly different next
        // set.
        VOShopItem gifts;
        gifts.Kind = ShopService::AdsBonusesKind;
        gifts.Rewards = {VOCost(VOCost::Crystal, 5), VOCost(VOCost::Steel, 6),     VOCost(VOCost::Silver, 7),
                         VOCost(VOCost::Gold, 8),    VOCost(VOCost::MagicDust, 9), VOCost(VOCost::TokenHero, 10)};
        Conf::ShopItems.Add(gifts);
    }

    // The session goes first because it runs on the Conf tables; clearing them afterwards keeps
    // this test's rows out of the next one.
    ~ShopServiceTest() override {
        session.reset();
        Conf::Reset();
    }

    static void AddItem(std::string kind, std::vector<VOCost> rewards, VOCost price) {
        VOShopItem item;
        item.Kind = std::move(kind);
        item.Rewards = std::move(rewards);
        item.Price = std::move(price);
        Conf::ShopItems.Add(item);
    }
    // Every box made here goes into the ammunition group, which is the group Counter searches.
    static void AddBox(std::string kind, VOShopLootBoxType type, std::vector<VOCost> rewards, int count) {
        VOShopLootBox box;
        box.Kind = std::move(kind);
        box.Group = ShopEnv::AmmunitionLootBoxesGroupKind;
        box.LootBoxType = type;
        box.NormalReward = std::move(rewards);
        // Each reward once, in order.
        box.RewardProbabilityScaled.assign(box.NormalReward.size(), 0);
        // Writes the first element without a check, so the reward list passed in must not be
        // empty.
        box.RewardProbabilityScaled[0] = 1000;
        box.NormalRewardCount = count;
        // No test opens one of these boxes successfully more than twice, which stays below this
        // count, so the extra crystal does not enter the expected balances.
        box.CoolRewardOpenCount = 3;
        box.CoolReward = VOCost(VOCost::Crystal, 1);
        // The two prices are tried in order: one key if the player has it, otherwise 40 crystals.
        box.OpenPrice1 = VOCost("key_lb_chest_1", 1);
        box.OpenPrice2 = VOCost(VOCost::Crystal, 40);
        box.OpenAdsEnabled = true;
        // In seconds: the clock test expects the box to open for an advert again after exactly
        // 3600.
        box.OpenAdsNormalTimeout = 3600;
        Conf::ShopLootBoxes.Add(box);
    }
    UserEnv& User() { return GameRules::UserEnv(); }
    ShopEnv& Shop() { return GameRules::ShopEnv(); }
    // Looks the box up through the service's own listing. The result is -1 for a box that is not
    // listed, so a missing box cannot pass for one opened zero times.
    int Counter(const std::string& kind) {
        for (const LootBoxOffer& offer : ShopService::LootBoxes(ShopEnv::AmmunitionLootBoxesGroupKind))
            if (offer.item.Kind == kind)
                return offer.item.OpenCounter;
        return -1;
    }

    // Members are destroyed in reverse order, so the session goes before the save it was launched
    // with, and the sandbox goes last.
    Sandbox sandbox;
    std::shared_ptr<kit::MemoryFilesystem> save = std::make_shared<kit::MemoryFilesystem>();
    std::optional<GameSession> session;
};

TEST_F(ShopServiceTest, PacksAreSoldOnceForTheirPriceAndAShortPurseChangesNothing) {
    // Each kind of pack is remembered in a different place: a list of chests, a list of offers, or
    // a flag. The taken callback hides that difference from the loop.
    struct Case {
        const char* kind;
        int price;
        int gold;
        std::function<bool(ShopEnv&)> taken;
    };
    const std::vector<Case> cases{
        {"sh_chest_small", 10, 100, [](ShopEnv& s) { return Contains(s.PurchasedChests(), "sh_chest_small"); }},
        {"sh_offer_big", 30, 500, [](ShopEnv& s) { return Contains(s.PurchasedOffers(), "sh_offer_big"); }},
        {ShopEnv::NoAdsForeverKind, 5, 1, [](ShopEnv& s) { return s.IsNoAdsForever(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Resetting gold for each case makes the balance after purchase equal to that pack's
        // reward alone.
        User().SetCost(VOCost::Gold, 0);
        // One crystal short is the tightest refusal: with a price of 10 the purse holds 9, and
        // those 9 must still be there afterwards.
        User().SetCost(VOCost::Crystal, c.price - 1);
        const Receipt poor = ShopService::BuyRewardsPack(c.kind);
        EXPECT_FALSE(poor);
        EXPECT_EQ(poor.refusalKey, "lb_not_enough_crystal");
        EXPECT_EQ(User().GetCost(VOCost::Crystal), c.price - 1);
        EXPECT_FALSE(c.taken(Shop()));

        // Twice the price leaves enough for a second purchase, so the later refusal can only come
        // from the pack being already taken. For the chest, 20 crystals become 10 and stay at 10.
        User().SetCost(VOCost::Crystal, 2 * c.price);
        const Receipt bought = ShopService::BuyRewardsPack(c.kind);
        ASSERT_TRUE(bought);
        EXPECT_EQ(User().GetCost(VOCost::Crystal), c.price);
        EXPECT_EQ(User().GetCost(VOCost::Gold), c.gold);
        EXPECT_TRUE(c.taken(Shop()));
        // Once taken it leaves the shelf and a second press takes nothing.
        EXPECT_FALSE(ShopService::BuyRewardsPack(c.kind));
        EXPECT_EQ(User().GetCost(VOCost::Crystal), c.price);
    }
    // Every sellable pack has been bought by now, so a shelf that still lists something is showing
    // a pack that can no longer be had.
    EXPECT_TRUE(ShopService::Offers().empty());
    EXPECT_TRUE(ShopService::Chests().empty());
    EXPECT_TRUE(ShopService::Subscriptions().empty());
}

TEST_F(ShopServiceTest, AResourceGivesItsFirstRewardOnly) {
    // Exactly the price, so a correct purchase brings the purse to zero.
    User().SetCost(VOCost::Crystal, 3);
    ASSERT_EQ(ShopService::BuildingResources().size(), 1u);
    const Receipt receipt = ShopService::BuyResource("sh_building_resource_1");
    ASSERT_TRUE(receipt);
    EXPECT_EQ(User().GetCost(VOCost::Crystal), 0);
    // The row also lists 9 gold as its second reward; gold staying at 0 shows that it was not
    // credited.
    EXPECT_EQ(User().GetCost(VOCost::Gold), 0);
    EXPECT_EQ(receipt.rewards, (std::vector<VOCost>{VOCost(VOCost::MagicDust, 50)}));
}

TEST_F(ShopServiceTest, ALootBoxTakesTheKeyFirstThenCrystalsAndCountsEachOpeningOnce) {
    ShopService::Renew();
    // One key and 40 crystals pay for exactly two openings, which makes the third one the refusal
    // case.
    User().SetCost("key_lb_chest_1", 1);
    User().SetCost(VOCost::Crystal, 40);
    // The row was added by the fixture, so the lookup can be dereferenced directly. The same box
    // is priced twice below, and only the purse changes in between.
    const VOShopLootBox& box = *Conf::ShopLootBoxes.Find(std::string("sh_lb_gold"));
    EXPECT_EQ(ShopService::GetLootBoxOpenPrice(box).price.Kind, "key_lb_chest_1");
    EXPECT_TRUE(ShopService::HasLootboxWithKeyPrice());

    const LootBoxOpening first = ShopService::OpenLootBox("sh_lb_gold", ShopEnv::OpenLootBoxReason::Price);
    ASSERT_TRUE(first.receipt);
    EXPECT_EQ(User().GetCost("key_lb_chest_1"), 0);
    // The crystals must be untouched, since the key alone covers the first opening.
    EXPECT_EQ(User().GetCost(VOCost::Crystal), 40);
    EXPECT_EQ(User().GetCost(VOCost::Gold), 7);
    EXPECT_EQ(first.popUps.size(), 1u);
    EXPECT_EQ(Counter("sh_lb_gold"), 1);
    EXPECT_FALSE(ShopService::HasLootboxWithKeyPrice());

    // With the key spent, the quoted price moves to the crystal one even though the box row is the
    // same.
    EXPECT_EQ(ShopService::GetLootBoxOpenPrice(box).price, VOCost(VOCost::Crystal, 40));
    ASSERT_TRUE(ShopService::OpenLootBox("sh_lb_gold", ShopEnv::OpenLootBoxReason::Price).receipt);
    EXPECT_EQ(User().GetCost(VOCost::Crystal), 0);
    EXPECT_EQ(Counter("sh_lb_gold"), 2);

    const LootBoxOpening poor = ShopService::OpenLootBox("sh_lb_gold", ShopEnv::OpenLootBoxReason::Price);
    EXPECT_FALSE(poor.receipt);
    EXPECT_EQ(poor.receipt.refusalKey, "lb_not_enough_crystal");
    // A refused opening must not advance the counter, and gold stays at 7 + 7 = 14 from the two
    // paid openings.
    EXPECT_EQ(Counter("sh_lb_gold"), 2);
    EXPECT_EQ(User().GetCost(VOCost::Gold), 14);
}

TEST_F(ShopServiceTest, TwoRewardsShowEachAloneThenTogetherAndAnAdvertWaitsItsTimeout) {
    ShopService::Renew();
    // The fixture leaves no crystals and this test adds no key, so the opening has to succeed on
    // the advert alone.
    const LootBoxOpening opening = ShopService::OpenLootBox("sh_lb_pair", ShopEnv::OpenLootBoxReason::Ads);
    ASSERT_TRUE(opening.receipt);
    // Two rewards give three pop-ups holding 1, 1 and 2 entries. The box with one reward gave a
    // single pop-up, as a summary would only repeat it.
    ASSERT_EQ(opening.popUps.size(), 3u);
    EXPECT_EQ(opening.popUps[0].size(), 1u);
    EXPECT_EQ(opening.popUps[1].size(), 1u);
    EXPECT_EQ(opening.popUps[2].size(), 2u);
    EXPECT_FALSE(opening.glow);
    EXPECT_FALSE(ShopService::CanOpenLootBoxForAds("sh_lb_pair"));
    // No time has passed, so the hour's wait still holds; the call must be refused by the service
    // itself and not merely reported as unavailable by the query above.
    const LootBoxOpening early = ShopService::OpenLootBox("sh_lb_pair", ShopEnv::OpenLootBoxReason::Ads);
    EXPECT_FALSE(early.receipt);
    EXPECT_EQ(Counter("sh_lb_pair"), 1);
}

TEST_F(ShopServiceTest, ACardBoxShowsItsBestCardsFirstInTheGlowOfItsBigReward) {
    for (const auto& [kind, rarity] : std::vector<std::pair<std::string, TRarity>>{
             {"sp_plain", TRarity::Common}, {"sp_bright", TRarity::Legend}, {"sp_fair", TRarity::Rare}}) {
        // The rarities are added as common, legend, rare, so neither the table's order nor its
        // reverse matches the display order expected later.
        VOCombatPlayerSpell spell;
        spell.Kind = kind;
        spell.Level = 1;
        spell.Rarity = rarity;
        spell.Selectable = true;
        Conf::CombatPlayerSpells.Add(spell);
    }
    VOShopLootBox tome;
    tome.Kind = "sh_lb_tome";
    tome.Group = ShopEnv::SpellCardsLootBoxesGroupKind;
    tome.LootBoxType = VOShopLootBoxType::SpellCard;
    // Every card is sure to come, and no more than those.
    tome.NormalReward = {VOCost("sp_plain", 2), VOCost("sp_bright", 1), VOCost("sp_fair", 1)};
    // One weight per reward, with the whole 1000 on the first entry, as in the ammunition boxes.
    tome.RewardProbabilityScaled = {1000, 0, 0};
    // Equal to 2 + 1 + 1, the sum of the card counts above, so the limit leaves no card out and
    // asks for none beyond them.
    tome.LimitDrop = 4;
    tome.CoolReward = VOCost("card_random_epic", 1);
    tome.CoolRewardOpenCount = 5;
    tome.OpenPrice2 = VOCost(VOCost::Crystal, 40);
    Conf::ShopLootBoxes.Add(tome);
    ShopService::Renew();
    User().SetCost(VOCost::Crystal, 40);

    const LootBoxOpening opening = ShopService::OpenLootBox("sh_lb_tome", ShopEnv::OpenLootBoxReason::Price);
    ASSERT_TRUE(opening.receipt);
    ASSERT_EQ(opening.popUps.size(), 1u) << "all the cards in one pop-up";
    std::vector<std::string> order;
    for (const VOCost& card : opening.popUps.front())
        order.push_back(card.Kind);
    // Legend, then rare, then common. The two plain cards form one entry with a count of 2, so
    // three kinds appear for four cards.
    EXPECT_THAT(order, testing::ElementsAre("sp_bright", "sp_fair", "sp_plain"));
    // Epic comes from the box's big reward, card_random_epic. The best card actually drawn is a
    // legend, so a glow taken from the drawn cards would fail here.
    EXPECT_EQ(opening.glow, TRarity::Epic);
    EXPECT_EQ(User().GetCost(VOCost::Crystal), 0);
}

TEST_F(ShopServiceTest, AdvertGiftsAreTakenOnceEachUntilTheNextDraw) {
    // Exactly as many gifts as there are slots, so the draw has to use all of them and only their
    // order is open.
    VOShopItem gifts;
    gifts.Kind = ShopService::AdsBonusesKind;
    gifts.Rewards = {VOCost(VOCost::MagicDust, 5), VOCost(VOCost::Steel, 6), VOCost(VOCost::Silver, 7)};
    Conf::ShopItems.Add(gifts);
    EXPECT_TRUE(ShopService::Renew().adsBonuses);
    // A second renewal straight after the first finds the interval still running and must report
    // no new set.
    EXPECT_FALSE(ShopService::Renew().adsBonuses);
    std::vector<std::string> kinds;
    // A copy of the set as the player sees it. A claim names both the slot and the gift, so each
    // call below passes the pair that belongs together.
    const std::vector<VOCost> shown = Shop().AdsBonusesRewards();
    // No slot past the set's ends pays, whatever gift it names.
    for (const int outside : {-1, ShopEnv::FixedAdsBonusesCount})
        EXPECT_FALSE(ShopService::TakeAdsBonus(outside, shown.front())) << outside;
    for (int slot = 0; slot < ShopEnv::FixedAdsBonusesCount; ++slot) {
        const Receipt receipt = ShopService::TakeAdsBonus(slot, shown.at(static_cast<std::size_t>(slot)));
        ASSERT_TRUE(receipt);
        kinds.push_back(receipt.rewards.front().Kind);
        // The same slot and gift again must be refused, because the slot is already marked as
        // used.
        EXPECT_FALSE(ShopService::TakeAdsBonus(slot, shown.at(static_cast<std::size_t>(slot))));
    }
    // Compared without regard to order, as the draw may put any gift in any slot.
    EXPECT_THAT(kinds, testing::UnorderedElementsAre(VOCost::MagicDust, VOCost::Steel, VOCost::Silver));
    // Emptying all the slots does not bring the next set forward; the countdown still shows the
    // full interval, give or take two seconds.
    EXPECT_FALSE(ShopService::HasNewAdsBonuses());
    EXPECT_NEAR(*ShopService::CalcRemainingTimeForNewAdsBonuses(),
                References::SHOP_ADS_BONUSES_INTERVAL_IN_MINUTES * 60.0, 2);
}

TEST_F(ShopServiceTest, AGiftWatchedWhileTheNextSetIsDrawnIsPaidAndTheNewSetStaysWhole) {
    AddSixGifts();
    ShopService::Renew();
    // Copied before the clock moves, because after the next draw slot 1 holds another gift.
    const VOCost watched = Shop().AdsBonusesRewards().at(1);
    // The advert runs past the moment of the next set.
    Clock::Advance(TimeSpan::FromMinutes(References::SHOP_ADS_BONUSES_INTERVAL_IN_MINUTES));
    Signal::Env().Update();
    // The new set has to be drawn before the late claim, or this would be no more than an ordinary
    // claim.
    ASSERT_TRUE(ShopService::Renew().adsBonuses);
    // The watched gift may be any of the six kinds and not all of them were zeroed, so the payment
    // is measured as a difference.
    const int held = User().GetCost(watched.Kind);
    const Receipt late = ShopService::TakeAdsBonus(1, watched);
    ASSERT_TRUE(late);
    EXPECT_EQ(late.rewards, std::vector{watched});
    EXPECT_EQ(User().GetCost(watched.Kind), held + watched.Count());
    // Paying for the old gift must not use up a slot of the new set, including slot 1, whose
    // number the late claim carried.
    for (int slot = 0; slot < ShopEnv::FixedAdsBonusesCount; ++slot)
        EXPECT_FALSE(Shop().IsAdsBonusAdViewed(slot)) << slot;
    const VOCost fresh = Shop().AdsBonusesRewards().at(1);
    // Slot 1 still pays its own new gift, once.
    EXPECT_TRUE(ShopService::TakeAdsBonus(1, fresh));
    EXPECT_FALSE(ShopService::TakeAdsBonus(1, fresh));
}

TEST_F(ShopServiceTest, AClockSetBackMakesNoWaitLongerThanItsOwnAndDrawsNothing) {
    AddSixGifts();
    int slot = 0;
    // Each slot its own resource, or a weapon.
    for (const char* kind : {VOCost::Steel, VOCost::Silver, VOCost::TokenHero, "equip_common_weapon",
                             "equip_common_weapon", "equip_common_weapon"}) {
        VOShopDailyOffer offer;
        // The pre-increment makes the rows fill slots 1 to 6, one row for each slot.
        offer.SlotNumber = {++slot};
        offer.PossibleReward = VOCost(kind, 1);
        offer.PossibleRewardPrice = VOCost(VOCost::Crystal, 1);
        offer.PossibleRewardWeight = 1;
        Conf::ShopDailyOffers.Add(offer);
    }
    // Minutes turned into seconds, the unit used by the clock steps and countdowns in this test.
    const double interval = References::SHOP_ADS_BONUSES_INTERVAL_IN_MINUTES * 60.0;
    // Accepts negative seconds, which set the clock back. The first call below goes to the next
    // day's 06:00: at 09:00, for example, the remainder is 32,400, so it moves 54,000 + 21,600 =
    // 75,600 seconds.
    const auto pass = [](double seconds) {
        Clock::Advance(TimeSpan::FromSeconds(seconds));
        Signal::Env().Update();
    };
    // Six in the morning: the gifts' interval ends before the day does.
    pass(86400 - std::fmod(ShopService::CurTime(), 86400) + 6 * 3600);
    ASSERT_TRUE(ShopService::Renew().dailyOffers);
    const std::vector<VOCost> drawn = Shop().AdsBonusesRewards();
    // Starts the box's advert wait before the clock is set back, so that its end then lies about
    // thirty days ahead.
    ASSERT_TRUE(ShopService::OpenLootBox("sh_lb_gold", ShopEnv::OpenLootBoxReason::Ads).receipt);

    pass(-30 * 86400.0);
    // Going back whole days keeps the time at 06:00. Measured from the old draw, the wait would be
    // thirty days longer; it has to be cut to one interval.
    EXPECT_NEAR(*ShopService::CalcRemainingTimeForNewAdsBonuses(), interval, 2) << "the badge's countdown too";
    const ShopRenewal afterSettingBack = ShopService::Renew();
    EXPECT_FALSE(afterSettingBack.adsBonuses);
    EXPECT_FALSE(afterSettingBack.dailyOffers);
    // The set drawn earlier is kept, so moving the clock back cannot be used to get other gifts.
    EXPECT_EQ(Shop().AdsBonusesRewards(), drawn);
    const double toMidnight = ShopService::CalcRemainingTimeForNewDailyOffers();
    // From 06:00 to midnight is 18 hours; counting to the end of the day on which the set was
    // drawn would give thirty days more.
    EXPECT_NEAR(toMidnight, 18 * 3600, 2) << "the coming midnight, not the one after the set's own date";
    EXPECT_FALSE(ShopService::CanOpenLootBoxForAds("sh_lb_gold"));
    pass(3600);
    EXPECT_TRUE(ShopService::CanOpenLootBoxForAds("sh_lb_gold")) << "the box's own wait, from the new now";
    // With the hour already passed, this completes one full interval since the clock was set back.
    pass(interval - 3600);
    EXPECT_TRUE(ShopService::HasNewAdsBonuses());
    EXPECT_TRUE(ShopService::Renew().adsBonuses);
    // One interval of the 18 hours is already spent, so the remainder ends exactly at midnight.
    // The step is forward only because the interval is shorter than 18 hours.
    pass(toMidnight - interval);
    EXPECT_TRUE(ShopService::HasNewDailyOffers()) << "the day's offers are new at the coming midnight";
    EXPECT_TRUE(ShopService::Renew().dailyOffers);
}

TEST_F(ShopServiceTest, EachVipLevelListsItsBonusesAsCarriedRaisedOrNew) {
    using enum VipBonusState;
    struct Row {
        const char* id;
        const char* value;
        VipBonusState state;
    };
    // Entry n - 1 holds level n. A bonus is New where the level below lacks it, Inc where its
    // value grew and Old where it stayed: the daily-offer refresh is New at level 2 and Old at
    // level 3 with the same +1. Large amounts are shortened, so 8000 is written in full but 11
    // thousand reads +11K.
    const std::vector<std::vector<Row>> levels{
        {{"vip_level_percents", "+10%", New},
         {"vip_level_percents", "+10%", New},
         {"vip_energy_limit_delta", "+5", New},
         {"vip_magic_dust_limit_delta", "+3000", New},
         {"vip_card_shard_percents", "+10%", New}},
        {{"vip_level_percents", "+20%", Inc},
         {"vip_level_percents", "+20%", Inc},
         {"vip_energy_limit_delta", "+10", Inc},
         {"vip_magic_dust_limit_delta", "+5000", Inc},
         {"vip_card_shard_percents", "+20%", Inc},
         {"vip_mine_speed_percents", "+20%", New},
         {"vip_min_for_refresh_shop_daily_offers", "+1", New}},
        {{"vip_level_percents", "+30%", Inc},
         {"vip_level_percents", "+30%", Inc},
         {"vip_energy_limit_delta", "+15", Inc},
         {"vip_magic_dust_limit_delta", "+8000", Inc},
         {"vip_card_shard_percents", "+30%", Inc},
         {"vip_mine_speed_percents", "+30%", Inc},
         {"vip_min_for_refresh_shop_daily_offers", "+1", Old},
         {"vip_min_for_refresh_combat_select_mastery", "+1", New}},
        {{"vip_level_percents", "+40%", Inc},
         {"vip_level_percents", "+40%", Inc},
         {"vip_energy_limit_delta", "+20", Inc},
         {"vip_magic_dust_limit_delta", "+11K", Inc},
         {"vip_card_shard_percents", "+40%", Inc},
         {"vip_mine_speed_percents", "+40%", Inc},
         {"vip_min_for_refresh_shop_daily_offers", "+1", Old},
         {"vip_min_for_refresh_combat_select_mastery", "+1", Old},
         {"vip_select_mastery_extra_slots", "+1", New},
         {"vip_min_for_contract_attempt", "+1", New}},
        {{"vip_level_percents", "+50%", Inc},
         {"vip_level_percents", "+50%", Inc},
         {"vip_energy_limit_delta", "+30", Inc},
         {"vip_magic_dust_limit_delta", "+15K", Inc},
         {"vip_card_shard_percents", "+50%", Inc},
         {"vip_mine_speed_percents", "+50%", Inc},
         {"vip_min_for_refresh_shop_daily_offers", "+1", Old},
         {"vip_min_for_refresh_combat_select_mastery", "+1", Old},
         {"vip_select_mastery_extra_slots", "+1", Old},
         {"vip_min_for_contract_attempt", "+1", Old},
         {"vip_sphere_max_extra_slots", "+1", New},
         {"vip_min_for_refresh_combat_select_spell", "+1", New},
         {"vip_min_for_refresh_combat_shop_spell", "+1", New},
         {"vip_min_for_refresh_combat_shop_sphere", "+1", New},
         {"vip_min_for_resurrection", "+1", New}},
    };
    for (std::size_t level = 1; level <= levels.size(); ++level) {
        SCOPED_TRACE(level);
        const std::vector<VipBonusData> rows = VipBonuses::GetBonusDatas(static_cast<int>(level));
        // Stops on a length mismatch, since the loop below indexes the expected rows by the actual
        // count.
        ASSERT_EQ(rows.size(), levels[level - 1].size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].Id, levels[level - 1][i].id) << i;
            EXPECT_EQ(rows[i].ValueStr, levels[level - 1][i].value) << i;
            EXPECT_EQ(rows[i].State, levels[level - 1][i].state) << i;
        }
        // Experience before magic dust, each with the resource's own icon and text.
        EXPECT_EQ(rows[0].CustomIcon, VOCost::GetCostPath(VOCost::Exp, true));
        EXPECT_EQ(rows[1].CustomIcon, VOCost::GetCostPath(VOCost::MagicDust, true));
        // The first two rows share one Id, so the description key needs a suffix to tell them
        // apart; the third row shows the usual case, where the key is the Id itself.
        EXPECT_EQ(rows[0].DescKey, "vip_level_percents_exp");
        EXPECT_EQ(rows[1].DescKey, "vip_level_percents_mdust");
        EXPECT_EQ(rows[2].DescKey, rows[2].Id);
        // No two rows of a level read the same, in either language.
        for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
            const Lang::Table texts = Lang::LoadTable(locale);
            // Collects the texts already seen. An insert that reports false means two rows of this
            // level would read the same to the player.
            std::set<std::string> read;
            for (const VipBonusData& row : rows) {
                const auto text = texts.find(row.DescKey);
                ASSERT_NE(text, texts.end()) << row.DescKey;
                EXPECT_TRUE(read.insert(text->second).second) << row.DescKey;
            }
        }
        // The icon path is built from the Id, here checked on a row whose description key is the
        // same as its Id.
        EXPECT_EQ(VipBonuses::IconPath(rows[2]), "UI/VipDialog/vip_energy_limit_delta.png");
    }
}

TEST_F(ShopServiceTest, AGrantedVipLevelRaisesTheEnergyCapAndLeavesEachLevelsRewardsToTake) {
    for (int level = 1; level <= 2; ++level) {
        VOShopItem item;
        // The reward row is found under the level's formatted id, and the same id later names the
        // parcel, 100 crystals for level 1 and 200 for level 2.
        item.Kind = UserEnv::GetVipIdFormat(level);
        item.Rewards = {VOCost(VOCost::Crystal, 100 * level)};
        Conf::ShopItems.Add(item);
    }
    // Read before the grant, so that the rise can be compared with the level 2 bonus alone.
    // Bonuses are totals, not steps: the table above goes from +5 to +10, and the two are not
    // added together.
    const int cap = User().MAX_ENERGY();
    EXPECT_EQ(VipBonuses::GrantVipLevel(2), 2);
    EXPECT_EQ(User().VipLevel(), 2);
    EXPECT_EQ(User().MAX_ENERGY(), cap + ReferencesVip::GET_VIP_ENERGY_LIMIT_DELTA(2).value);
    // Nothing is credited until taken, and each level keeps its own parcel.
    EXPECT_EQ(User().GetCost(VOCost::Crystal), 0);
    for (int level = 1; level <= 2; ++level) {
        // Going straight to level 2 must also leave the parcel of level 1, which was passed over.
        const PendingRewardsData* parcel = User().GetPendingRewards(UserEnv::GetVipIdFormat(level));
        ASSERT_NE(parcel, nullptr) << level;
        EXPECT_EQ(parcel->Rewards, std::vector<VOCost>{VOCost(VOCost::Crystal, 100 * level)});
    }
    // Only upward, and never past the top.
    EXPECT_EQ(VipBonuses::GrantVipLevel(1), 0);
    // Asking for a lower level returns 0 and leaves the player at 2.
    EXPECT_EQ(User().VipLevel(), 2);
}

TEST_F(ShopServiceTest, AGrantedSubscriptionPutsItsRewardsAsideOnceADayAndCannotBeStartedTwice) {
    // The cap before the subscription, so that its energy bonus shows as a plain difference.
    const int cap = User().MAX_ENERGY();
    ASSERT_TRUE(ShopService::GrantBonusesSubscription(3));
    EXPECT_TRUE(Shop().IsBonusesSubscriptionActive());
    EXPECT_EQ(User().MAX_ENERGY(), cap + References::SUBSCRIPTION_1_ENERGY_LIMIT_DELTA);
    const std::string id(ShopEnv::BonusesSubscriptionIds.front());
    // Granting puts the first day's rewards in a parcel at once, without waiting for the daily
    // processing.
    ASSERT_NE(User().GetPendingRewards(id), nullptr);
    EXPECT_EQ(User().GetPendingRewards(id)->Rewards, References::SUBSCRIPTION_1_DAILY_REWARDS);
    // A second one the same day would pay the day twice.
    EXPECT_FALSE(ShopService::GrantBonusesSubscription(3));
    // Taking the parcel credits the purse and removes it, so a parcel found after the next
    // processing could only be a second payment.
    ASSERT_TRUE(User().TakePendingRewards(id));
    EXPECT_EQ(User().GetCost(VOCost::Crystal), References::SUBSCRIPTION_1_DAILY_REWARDS.front().Count());
    // The same day again brings nothing; the next one brings the day's rewards.
    GameRules::ProcessSubscriptions();
    EXPECT_EQ(User().GetPendingRewards(id), nullptr);
    // A full day from any hour always falls on the next date, so the start time does not matter.
    Clock::Advance(TimeSpan::FromDays(1));
    Signal::Env().Update();
    GameRules::ProcessSubscriptions();
    ASSERT_NE(User().GetPendingRewards(id), nullptr);
    EXPECT_EQ(User().GetPendingRewards(id)->Rewards, References::SUBSCRIPTION_1_DAILY_REWARDS);
}

TEST_F(ShopServiceTest, RandomItemsRepeatOnlyOnceTheChoiceHasRunOutAndNoneIsLost) {
    // The small tables hold one common item: a second and third draw must still give one.
    const std::vector<VOCost> drawn = UnpackAndAddRewards({VOCost("equip_random_common", 3)}, false, true);
    // Each draw stays an entry of its own with a count of 1; the three daggers are not merged into
    // one entry of 3.
    ASSERT_EQ(drawn.size(), 3u);
    for (const VOCost& item : drawn)
        EXPECT_EQ(item, VOCost("wp_dagger", 1));
}

} // namespace
} // namespace vm::test
