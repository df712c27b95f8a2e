/*
 * Checks ShopEnv: the daily offers and their rerolls, buying, loot boxes, advert bonuses,
 * subscriptions and the saved form of all this. The fixture fills the Conf tables with a small
 * choice for every slot, resets the shop and counts its two signals. Draws are random, so the
 * tests check rules that hold for any result, such as rarity, distinct kinds and totals, rather
 * than exact items. Time comes from the fixture's clock or is passed in as a number of seconds.
 */
#include "rules/activities/activity_fixture.h"
#include "rules/config/shop_records.h"
#include "rules/model/shop/shop_env.h"

namespace vm::test {
namespace {

class Shop : public ActivityFixture {
protected:
    Shop() {
        // Two cards of each rarity leave a reroll another card to choose when it must avoid the
        // one offered before.
        for (const auto& [kind, rarity] : std::vector<std::pair<std::string, TRarity>>{{"sp_ice", TRarity::Rare},
                                                                                       {"sp_frost", TRarity::Rare},
                                                                                       {"sp_bolt", TRarity::Epic},
                                                                                       {"sp_storm", TRarity::Epic}})
            for (int level = 1; level <= 2; ++level) {
                VOCombatPlayerSpell spell;
                spell.Kind = kind;
                spell.Level = level;
                spell.Rarity = rarity;
                spell.Selectable = true;
                Conf::CombatPlayerSpells.Add(spell);
            }
        for (const auto& [kind, list] : std::vector<std::pair<std::string, Table<VOEquipment>*>>{
                 {"ar_leather", &Conf::ArmorsList}, {"ar_cloth", &Conf::ArmorsList}, {"wp_club", &Conf::WeaponsList}}) {
            VOEquipment row;
            row.Kind = kind;
            row.Level = 1;
            row.Class = "all";
            row.Rarity = TRarity::Common;
            list->Add(row);
        }
        AddOffer({1}, "card_rare", 10);
        // Slot 2 has an epic and a legendary row, both of the type that follows the slot before.
        // Slot 1 is rare, so only the epic row at price 20 fits.
        AddOffer({2}, "card_epic", 20, VOShopDailyOfferType::NextRarityFromPrevSlot);
        AddOffer({2}, "card_legend", 30, VOShopDailyOfferType::NextRarityFromPrevSlot);
        // Slot 3 has three resources at the same price, so its price is known to be 5 whichever is
        // drawn.
        for (const char* kind : {VOCost::Steel, VOCost::Silver, VOCost::TokenHero})
            AddOffer({3}, kind, 5);
        AddOffer({4}, "card_common", 4);
        AddOffer({5}, "equip_common", 6);
        AddOffer({6}, "equip_common_weapon", 7);
        // This row competes with the weapon row for slot 6 but is hidden, so the slot must give a
        // weapon each time.
        AddOffer({6}, "equip_rare_set", 7, VOShopDailyOfferType::Weight, true);

        shop.RegisterFileName();
        shop.ResetContent();
        // Subscribed after the reset, so the counters hold only what a test itself causes.
        generated = shop.DailyOffersGenerated.Subscribe([this] { ++generatedCount; });
        purchased = shop.DailyOfferPurchased.Subscribe([this](const ShopDailyOfferData&) { ++purchasedCount; });
    }

    // Each row gives one unit for a price in crystals. All weights are 1, so the rows of a slot
    // that fit have equal chances.
    static void AddOffer(std::vector<int> slots, std::string kind, int price,
                         VOShopDailyOfferType type = VOShopDailyOfferType::Weight, bool hidden = false) {
        VOShopDailyOffer row;
        row.SlotNumber = std::move(slots);
        row.PossibleReward = VOCost(std::move(kind), 1);
        row.PossibleRewardPrice = VOCost(VOCost::Crystal, price);
        row.PossibleRewardWeight = 1;
        row.Type = type;
        row.Hidden = hidden;
        Conf::ShopDailyOffers.Add(row);
    }

    // Copies the rewards in slot order, which lets a test keep the old set while a new one is
    // drawn. A set must exist, since DailyOffers() is dereferenced.
    std::vector<VOCost> Rewards() const {
        std::vector<VOCost> rewards;
        for (const ShopDailyOfferData& slot : shop.DailyOffers()->Slots)
            rewards.push_back(slot.Reward);
        return rewards;
    }
    // Takes the rarity from the level 1 row, so the kind must have one in Conf.
    static std::string RarityOf(const std::string& spell) {
        return std::string(EnumName(Conf::GetCombatPlayerSpell(spell, 1)->Rarity));
    }

    ShopEnv shop;
    int generatedCount = 0;
    int purchasedCount = 0;
    // Members are destroyed in reverse order, so the connections go before the shop and the
    // counters their handlers use.
    Connection generated, purchased;
};

TEST_F(Shop, DailyOffersAreDrawnOncePerUtcDayAndUnpacked) {
    PassTo(DateTime::FromDate(2027, 3, 10, 23, 59));
    ASSERT_TRUE(shop.GenerateDailyOffers());
    EXPECT_FALSE(shop.GenerateDailyOffers()) << "the set stands until midnight";
    const std::vector<VOCost> rewards = Rewards();
    // Ten rows share six slots, and each slot gets one offer.
    ASSERT_EQ(rewards.size(), 6u);
    EXPECT_EQ(RarityOf(rewards[0].Kind), "Rare");
    EXPECT_EQ(RarityOf(rewards[1].Kind), "Epic") << "one rarity above the slot before";
    EXPECT_EQ(shop.DailyOffers()->Slots[1].Price, 20);
    EXPECT_TRUE(VOCost::IsConcreteResource(rewards[2].Kind));
    EXPECT_TRUE(rewards[4].Kind.starts_with("ar_")) << "no type word: neither a weapon nor a set item";
    EXPECT_TRUE(rewards[5].Kind.starts_with("wp_"));
    EXPECT_FALSE(shop.DailyOffers()->AppliedButtons);

    Pass(60);
    // The set was drawn at 23:59, so its time runs out one minute later, and zero seconds left
    // already allows a new draw.
    EXPECT_EQ(shop.GetNextDailyOffersTimeLeft(Now()), 0);
    EXPECT_TRUE(shop.GenerateDailyOffers()) << "due at the midnight after the draw";
    Pass(120);
    EXPECT_FALSE(shop.GenerateDailyOffers());
    // Four calls were made, but only the two that drew a set raise the signal.
    EXPECT_EQ(generatedCount, 2);
}

TEST_F(Shop, OffersDrawnBeforeTheClockWasSetBackLastOnlyUntilTheComingMidnight) {
    PassTo(DateTime::FromDate(2027, 3, 10, 12, 0));
    ASSERT_TRUE(shop.GenerateDailyOffers());
    PassTo(DateTime::FromDate(2027, 2, 1, 8, 0));
    // From 8:00 to midnight is 16 hours. Without the limit the set would last for more than a
    // month, until the clock was back at its old date.
    EXPECT_EQ(shop.GetNextDailyOffersTimeLeft(Now()), 16 * 3600);
    // The first call moves the creation time back and says so. The second finds nothing left to
    // limit.
    EXPECT_TRUE(shop.LimitDailyOffersCreatedTime(Now()));
    EXPECT_FALSE(shop.LimitDailyOffersCreatedTime(Now()));
    EXPECT_FALSE(shop.GenerateDailyOffers()) << "no new set for setting the clock back";
    PassTo(DateTime::FromDate(2027, 2, 1, 23, 59));
    EXPECT_FALSE(shop.GenerateDailyOffers());
    PassTo(DateTime::FromDate(2027, 2, 2, 0, 0));
    EXPECT_TRUE(shop.GenerateDailyOffers());
    EXPECT_EQ(generatedCount, 2);
}

TEST_F(Shop, ARerollAvoidsTheOldSetAndListsItsButtons) {
    shop.GenerateDailyOffers();
    const std::vector<VOCost> old = Rewards();
    // Naming a button forces a draw within the same day, which a plain call would refuse.
    ASSERT_TRUE(shop.GenerateDailyOffers(ExtraButtonType::GenerateForAds));
    // Every new kind is compared with every old one, not only with the one in the same slot.
    for (const VOCost& reward : Rewards())
        for (const VOCost& before : old)
            EXPECT_NE(reward.Kind, before.Kind);
    // The second reroll adds its button to the list, so the order of use is kept.
    shop.GenerateDailyOffers(ExtraButtonType::GenerateForPrice);
    EXPECT_EQ(shop.DailyOffers()->AppliedButtons,
              (std::vector{ExtraButtonType::GenerateForAds, ExtraButtonType::GenerateForPrice}));
    Pass(86400);
    shop.GenerateDailyOffers();
    EXPECT_FALSE(shop.DailyOffers()->AppliedButtons) << "the day's own draw clears them";
}

TEST_F(Shop, BuyingPaysOnceAndWhatCannotBePaidChangesNothing) {
    shop.GenerateDailyOffers();
    // Slot numbers start at 1 while the vector starts at 0, so slot 3 is at index 2.
    const VOCost reward = shop.DailyOffers()->Slots[2].Reward;
    // With the last argument true the amount is taken away. This empties the purse whatever the
    // fixture put in, and the next line leaves exactly 4.
    user.ChangeCost(VOCost::Crystal, user.GetCost(VOCost::Crystal), true);
    user.ChangeCost(VOCost::Crystal, 4);
    const int held = user.GetCost(reward.Kind);
    // The price has to be checked before anything is paid, granted or marked; the three checks
    // below would each show a half-done purchase.
    EXPECT_THROW(shop.BuyDailyOffer(3), Error) << "5 crystals, 4 held";
    EXPECT_EQ(user.GetCost(VOCost::Crystal), 4);
    EXPECT_EQ(user.GetCost(reward.Kind), held);
    EXPECT_FALSE(shop.DailyOffers()->Slots[2].IsPurchased);

    user.ChangeCost(VOCost::Crystal, 10);
    EXPECT_EQ(shop.BuyDailyOffer(3), std::vector{reward});
    // The slot is already bought here, and slot 9 on the next line does not exist. Both must fail
    // without taking crystals.
    EXPECT_THROW(shop.BuyDailyOffer(3), Error);
    EXPECT_THROW(shop.BuyDailyOffer(9), Error);
    // 4 + 10 - 5 = 9, so the price was taken once.
    EXPECT_EQ(user.GetCost(VOCost::Crystal), 9);
    EXPECT_EQ(user.GetCost(reward.Kind), held + reward.Count());
    EXPECT_EQ(purchasedCount, 1);
    for (const ShopDailyOfferData& slot : shop.DailyOffers()->Slots)
        EXPECT_EQ(slot.IsPurchased, slot.SlotNumber == 3);
}

TEST_F(Shop, LootBoxesCountTowardsTheirCoolReward) {
    VOShopLootBox chest;
    chest.Kind = "sh_lb_chest";
    chest.Group = ShopEnv::AmmunitionLootBoxesGroupKind;
    chest.LootBoxType = VOShopLootBoxType::Default;
    chest.NormalReward = {VOCost(VOCost::Steel, 5), VOCost(VOCost::Silver, 2)};
    chest.RewardProbabilityScaled = {1, 1};
    // Three rewards come from a list of two, so a normal opening may repeat a kind.
    chest.NormalRewardCount = 3;
    chest.CoolReward = VOCost(VOCost::Crystal, 50);
    // The cool reward comes with every fifth opening.
    chest.CoolRewardOpenCount = 5;
    chest.OpenAdsEnabled = true;
    chest.OpenAdsInitTimeout = 100;
    chest.OpenAdsNormalTimeout = 600;
    Conf::ShopLootBoxes.Add(chest);
    VOShopLootBox book;
    book.Kind = "sh_lb_book";
    book.Group = ShopEnv::SpellCardsLootBoxesGroupKind;
    book.LootBoxType = VOShopLootBoxType::SpellCard;
    book.InitReward = VOCost("sp_attack", 1);
    book.NormalReward = {VOCost("sp_attack", 2), VOCost("sp_fire", 1)};
    book.RewardProbabilityScaled = {1, 1};
    // An opening gives five cards in all, more than the 2 + 1 of the normal rewards, so units must
    // be added to reach it.
    book.LimitDrop = 5;
    book.CoolReward = VOCost("sp_fire", 4);
    book.CoolRewardOpenCount = 2;
    Conf::ShopLootBoxes.Add(book);

    // The second member tells whether the group was changed: true when it is created, false when
    // it is already up to date.
    EXPECT_TRUE(shop.CreateOrUpdateLootBoxesGroup(ShopEnv::AmmunitionLootBoxesGroupKind).second);
    EXPECT_FALSE(shop.CreateOrUpdateLootBoxesGroup(ShopEnv::AmmunitionLootBoxesGroupKind).second);
    const double now = Now();
    for (int opening = 1; opening <= 4; ++opening)
        EXPECT_EQ(shop.OpenLootBox(ShopEnv::AmmunitionLootBoxesGroupKind, "sh_lb_chest",
                                   ShopEnv::OpenLootBoxReason::Price, now)
                      .size(),
                  3u);
    const std::vector<VOCost> fifth =
        shop.OpenLootBox(ShopEnv::AmmunitionLootBoxesGroupKind, "sh_lb_chest", ShopEnv::OpenLootBoxReason::Price, now);
    ASSERT_EQ(fifth.size(), 3u);
    EXPECT_EQ(fifth.back(), VOCost(VOCost::Crystal, 50)) << "the cool reward takes one normal reward's place";
    // A reference into the shop's own data, so the later advert opening shows through it without
    // another lookup.
    ShopLootBoxData& entry =
        shop.CreateOrUpdateLootBoxesGroup(ShopEnv::AmmunitionLootBoxesGroupKind).first.LootBoxes[0];
    // The fifth opening closes a round: the counter starts again at 0 and the number of full
    // rounds becomes 1.
    EXPECT_EQ(entry.OpenCounter, 0);
    EXPECT_EQ(entry.FullOpenCounter, 1);

    EXPECT_THROW(shop.OpenLootBox(ShopEnv::AmmunitionLootBoxesGroupKind, "sh_lb_chest", ShopEnv::OpenLootBoxReason::Ads,
                                  now + 50),
                 Error)
        << "the first advert waits out the initial time-out";
    EXPECT_FALSE(ShopEnv::TryFinishLootBoxAdsTimeout(entry, now + 50));
    // The initial wait is 100 seconds, and the moment it ends already counts as finished.
    EXPECT_TRUE(ShopEnv::TryFinishLootBoxAdsTimeout(entry, now + 100));
    shop.OpenLootBox(ShopEnv::AmmunitionLootBoxesGroupKind, "sh_lb_chest", ShopEnv::OpenLootBoxReason::Ads, now + 100);
    // After an advert opening the normal time-out applies, counted from that opening: 100 + 600 =
    // 700.
    EXPECT_EQ(entry.OpenForAdsTimeoutEndTime, now + 700);

    shop.CreateOrUpdateLootBoxesGroup(ShopEnv::SpellCardsLootBoxesGroupKind);
    const auto open = [&] {
        return shop.OpenLootBox(ShopEnv::SpellCardsLootBoxesGroupKind, "sh_lb_book", ShopEnv::OpenLootBoxReason::Price,
                                now);
    };
    // This opening still counts towards the cool reward, which is due at 2 and so comes with the
    // next one.
    EXPECT_EQ(open(), std::vector{VOCost("sp_attack", 1)}) << "the very first opening gives only its own reward";
    const auto total = [](const std::vector<VOCost>& rewards) {
        int sum = 0;
        for (const VOCost& reward : rewards)
            sum += reward.Count();
        return sum;
    };
    const std::vector<VOCost> withCool = open();
    ASSERT_EQ(withCool.size(), 2u) << "every card once, the extra units and the cool reward added to them";
    // The cards are 2 sp_attack and 1 sp_fire, raised by two units to the limit of 5. The 4
    // sp_fire of the cool reward come on top of that limit.
    EXPECT_EQ(total(withCool), 5 + 4);
    // The round has started again, so this opening has no cool reward.
    EXPECT_EQ(total(open()), 5);
}

TEST_F(Shop, AdvertBonusesOfDifferentKindsThatNeverRepeatAnOldSlot) {
    // Two counts of each of four kinds: a redraw may offer a kind again, with its other count.
    const std::vector<VOCost> all{VOCost(VOCost::Steel, 10),  VOCost(VOCost::Steel, 20), VOCost(VOCost::Silver, 5),
                                  VOCost(VOCost::Silver, 6),  VOCost(VOCost::Gold, 100), VOCost(VOCost::Gold, 200),
                                  VOCost(VOCost::Crystal, 3), VOCost(VOCost::Crystal, 4)};
    shop.GenerateAdsBonuses(Now() + 300 * 60, all);
    EXPECT_EQ(shop.AdsBonusesNewBonusesStartTime(), Now() + 300 * 60);
    // Ten rounds, because one random draw could keep the rule by chance. Three of the eight
    // rewards are barred each time, yet each of the four kinds keeps at least one count, so three
    // different kinds can still be found.
    for (int round = 0; round < 10; ++round) {
        const std::vector<VOCost> old = shop.AdsBonusesRewards();
        std::set<std::string> kinds;
        for (const VOCost& reward : old)
            kinds.insert(reward.Kind);
        EXPECT_EQ(kinds.size(), 3u);
        shop.GenerateAdsBonuses(Now(), all);
        for (const VOCost& reward : shop.AdsBonusesRewards())
            EXPECT_FALSE(Contains(old, reward));
    }
    // Bonuses are marked by zero-based index, and marking one leaves the others alone.
    shop.SetAdsBonusAdViewed(1);
    EXPECT_TRUE(shop.IsAdsBonusAdViewed(1));
    EXPECT_FALSE(shop.IsAdsBonusAdViewed(0));
}

TEST_F(Shop, SubscriptionsNeedALaterExpiryAndSaveTheSameBytes) {
    const double now = Now();
    auto first = std::make_shared<ShopSubscription>(ShopSubscription{"sh_subs_bonuses_1", now, now + 1000});
    EXPECT_TRUE(shop.TryActivateSubscription(first, now));
    EXPECT_TRUE(shop.IsBonusesSubscriptionActive());
    // Five seconds later than the running expiry is still refused, while six seconds are accepted:
    // 1005 against 1006 after an expiry of 1000.
    auto close = std::make_shared<ShopSubscription>(ShopSubscription{"sh_subs_bonuses_1", now, now + 1005});
    EXPECT_FALSE(shop.TryActivateSubscription(close, now));
    auto later = std::make_shared<ShopSubscription>(ShopSubscription{"sh_subs_bonuses_1", now, now + 1006});
    EXPECT_TRUE(shop.TryActivateSubscription(later, now));
    // Compares pointers, so the shop must return the very object it was given.
    EXPECT_EQ(shop.GetActiveSubscriptions(now).front(), later);
    EXPECT_FALSE(shop.TryDeactivateSubscription(first, now)) << "still running";
    // The first one expires at 1000, so one second later it can be removed, and the longer one
    // stays.
    EXPECT_TRUE(shop.TryDeactivateSubscription(first, now + 1001));
    EXPECT_EQ(shop.Subscriptions().size(), 1u);

    shop.GenerateDailyOffers();
    // The day's own draw leaves no buttons, so the saved list holds this one alone, written as a
    // number.
    shop.GenerateDailyOffers(ExtraButtonType::GenerateForVip);
    shop.GenerateAdsBonuses(now + 10, {VOCost(VOCost::Steel, 10)});
    shop.PurchaseOffer("sh_offer_start");
    shop.ActivateNoAdsForever();
    ShopEnv fresh;
    fresh.RegisterFileName();
    const std::string text = ToString(RoundTrip(shop, fresh));
    EXPECT_NE(text.find("\"AppliedButtons\":[12]"), std::string::npos);
    EXPECT_TRUE(fresh.IsNoAdsForever());

    ShopEnv empty, emptyAgain;
    empty.RegisterFileName();
    emptyAgain.RegisterFileName();
    empty.ResetContent();
    // A shop that has never drawn offers saves null rather than an empty set.
    EXPECT_NE(ToString(RoundTrip(empty, emptyAgain)).find("\"DailyOffers\":null"), std::string::npos);
}

} // namespace
} // namespace vm::test
