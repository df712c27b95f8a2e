/*
 * Holds the shop's lasting state, which is the advert bonuses, loot box counters, daily offers,
 * packs sold once and subscriptions, and changes it as the player claims, opens or buys. Draws
 * read the Conf tables, while prices and credits go through the player's state, which must be
 * linked first. BuyDailyOffer charges and credits by itself, whereas OpenLootBox only returns
 * rewards for its caller to pass on. The Limit methods pull a stored time back after the clock was
 * set back, and SaveContent and LoadContent copy the whole state out and in.
 */
#include "rules/model/shop/shop_env.h"

#include "base/log.h"
#include "base/preferences.h"
#include "base/text.h"
#include "kit/quorvane.h"
#include "rules/config/board_contents.h"
#include "rules/config/conf.h"
#include "rules/config/conf_utils.h"
#include "rules/config/csv.h"
#include "rules/config/shop_records.h"
#include "rules/model/player_links.h"
#include "rules/model/shop/rewards.h"
#include "rules/model/user_env.h"
#include "rules/util/utils.h"

namespace vm {

namespace {

// Looked up at every call and not kept, so a player's state linked later is used at once.
UserEnv& User() {
    return Require(PlayerLinks::Get().User, "The player's state");
}

double Now() {
    return User().ServerTime(true);
}

std::string LowerName(TRarity rarity) {
    return ToLower(EnumName(rarity));
}

// GenerateAdsBonuses sends these kinds through the bonus map scaling; the rest keep the count they
// came with.
bool IsScalable(const VOCost& reward) {
    return reward.Kind == VOCost::MagicDust || reward.Kind == VOCost::TokenHero || reward.Kind.starts_with("card");
}

// Demands exactly one match: none and a second one both fail, with `what` in the message. The
// element type follows the range, so a const range gives a const reference. The reference leads
// into the range and ends with the next change that moves its elements.
template <class Range, class Predicate>
auto& SingleOf(Range& range, Predicate predicate, std::string_view what) {
    auto* found = static_cast<decltype(&*std::begin(range))>(nullptr);
    for (auto& item : range)
        if (predicate(item)) {
            if (found)
                Fail("{} is there more than once", what);
            found = &item;
        }
    if (!found)
        Fail("{} is missing", what);
    return *found;
}

// Decides how OpenLootBox reads NormalReward. True means NormalRewardCount separate draws by
// probability; false means that every entry of the list is given once.
bool IsCountedByNumber(const VOShopLootBox& box) {
    switch (box.LootBoxType) {
    case VOShopLootBoxType::Default:
    case VOShopLootBoxType::MagicDust:
        return true;
    case VOShopLootBoxType::SpellCard:
    case VOShopLootBoxType::HeroCard:
        return false;
    default:
        Fail("unexpected type: '{}'", EnumName(box.LootBoxType));
    }
}

/// The one entry of that kind, which takes the count.
void AddToEntry(std::vector<VOCost>& rewards, const std::string& kind, int count) {
    for (VOCost& reward : rewards)
        if (reward.Kind == kind) {
            reward.SetCount(reward.Count() + count);
            return;
        }
    rewards.emplace_back(kind, count);
}

} // namespace

void ShopAdsBonusData::Fields(Record& record) {
    record("Reward", Reward);
    record("IsAdViewed", IsAdViewed);
}

void ShopAdsBonusesData::Fields(Record& record) {
    record("NewBonusesStartTime", NewBonusesStartTime);
    record("Slots", Slots);
}

void ShopLootBoxData::Fields(Record& record) {
    record("Kind", Kind);
    record("OpenCounter", OpenCounter);
    record("FullOpenCounter", FullOpenCounter);
    record("OpenForAdsTimeoutEndTime", OpenForAdsTimeoutEndTime);
}

void ShopLootBoxesGroupData::Fields(Record& record) {
    record("GroupKind", GroupKind);
    record("LootBoxes", LootBoxes);
}

void ShopDailyOfferData::Fields(Record& record) {
    record("SlotNumber", SlotNumber);
    record("Reward", Reward);
    record("Price", Price);
    record("IsPurchased", IsPurchased);
}

void ShopDailyOffersData::Fields(Record& record) {
    record("Slots", Slots);
    record("CreatedTime", CreatedTime);
    record("AppliedButtons", AppliedButtons);
}

void ShopSubscription::Fields(Record& record) {
    record("Id", Id);
    record("CreateDate", CreateDate);
    record("ExpireDate", ExpireDate);
    record("HandledDate", HandledDate);
    record("HandledCounter", HandledCounter);
}

void ShopSave::Fields(Record& record) {
    record("AdsBonuses", AdsBonuses);
    record("PurchasedOffers", PurchasedOffers);
    record("PurchasedChests", PurchasedChests);
    record("LootBoxesGroups", LootBoxesGroups);
    record("IsNoAdsForever", IsNoAdsForever);
    record("DailyOffers", DailyOffers);
    record("Subscriptions", Subscriptions);
    BaseStorageContent::Fields(record);
}

// Packs sold once.

void ShopEnv::PurchaseOffer(std::string kind) {
    if (Contains(_purchasedOffers, kind))
        Log::Error("already in list, '{}'", kind);
    _purchasedOffers.push_back(std::move(kind));
}

void ShopEnv::PurchaseChest(std::string kind) {
    if (Contains(_purchasedChests, kind))
        Log::Error("already in list, '{}'", kind);
    _purchasedChests.push_back(std::move(kind));
}

// Bonuses for adverts.

std::optional<double> ShopEnv::AdsBonusesNewBonusesStartTime() const {
    // Empty both when there is no set and when the set has no time, so a caller cannot tell the
    // two apart here.
    return _adsBonuses ? _adsBonuses->NewBonusesStartTime : std::nullopt;
}

// Slots without a reward are skipped, so after a skip the positions in the result no longer match
// the slot indexes that SetAdsBonusAdViewed takes.
std::vector<VOCost> ShopEnv::AdsBonusesRewards() const {
    std::vector<VOCost> rewards;
    if (!_adsBonuses)
        return rewards;
    for (const ShopAdsBonusData& slot : _adsBonuses->Slots) {
        if (!slot.Reward) {
            Log::Error("skip, null item");
            continue;
        }
        rewards.push_back(*slot.Reward);
    }
    return rewards;
}

void ShopEnv::GenerateAdsBonuses(double newBonusesStartTime, const std::vector<VOCost>& allRewards) {
    // The old set is put aside first, because the filter below needs its slots after the new set
    // has taken its place.
    const std::optional<ShopAdsBonusesData> old = std::move(_adsBonuses);
    _adsBonuses = ShopAdsBonusesData{newBonusesStartTime, {}};

    std::vector<VOCost> scalable, others;
    for (const VOCost& reward : allRewards)
        (IsScalable(reward) ? scalable : others).push_back(reward);
    // The scaling depends on the player's difficulty and map at this moment. The generated slots
    // keep the scaled rewards, so later progress does not change a set already on show.
    const auto [difficulty, mapId] = User().GetBonusMapDifficultyData();
    std::vector<VOCost> candidates = VOBonusMapRewards::ScaleMapReward(
        scalable, Conf::GetBonusMapScaling(difficulty, mapId), VOBonusMapRewards::ShopScaling);
    // Joined only after the scaling, so that these counts stay as they were given.
    AppendAll(candidates, others);
    // A new set never repeats an old slot exactly.
    if (old)
        std::erase_if(candidates, [&](const VOCost& candidate) {
            // Compares with rewards that are already scaled, because that is how the old slots
            // store them.
            return std::ranges::any_of(old->Slots,
                                       [&](const ShopAdsBonusData& slot) { return slot.Reward == candidate; });
        });

    for (int i = 0; i < FixedAdsBonusesCount; ++i) {
        if (candidates.empty()) {
            // A short set is accepted: the slots filled so far stay, and the new start time holds
            // for them.
            Log::Error("Gen...: stop, not enough possibleRewards, i: {}", i);
            break;
        }
        const VOCost picked = candidates[Utils::RandomIndex(candidates)];
        _adsBonuses->Slots.push_back({picked, false});
        // Drops every candidate of the picked kind, so that no kind fills two slots. From A x10, A
        // x20 and B x5, picking A x10 leaves only B x5.
        std::erase_if(candidates, [&](const VOCost& candidate) { return candidate.Kind == picked.Kind; });
    }
    AdsBonusesGenerated();
}

void ShopEnv::SetAdsBonusAdViewed(int slotIndex) {
    if (!_adsBonuses)
        Fail("There are no advert bonuses");
    At(_adsBonuses->Slots, slotIndex).IsAdViewed = true;
}

bool ShopEnv::IsAdsBonusAdViewed(int slotIndex) const {
    // Without a set the answer is false before any index is read, while SetAdsBonusAdViewed fails
    // in that case.
    return _adsBonuses && At(_adsBonuses->Slots, slotIndex).IsAdViewed;
}

// Shortens a wait that ends later than the caller's limit, and never lengthens one. With a limit
// of 3600, a stored 5000 becomes 3600 and gives true, while a stored 3000 stays and gives false.
// True means that the state has changed.
bool ShopEnv::LimitAdsBonusesWait(double latestStartTime) {
    if (!_adsBonuses || !_adsBonuses->NewBonusesStartTime || *_adsBonuses->NewBonusesStartTime <= latestStartTime)
        return false;
    _adsBonuses->NewBonusesStartTime = latestStartTime;
    return true;
}

// Loot boxes.

std::pair<ShopLootBoxesGroupData&, bool> ShopEnv::CreateOrUpdateLootBoxesGroup(std::string_view group) {
    // The first call creates the group and later calls top it up, so a box new to the tables also
    // reaches a group loaded from a save. Entries already there keep their counters and timeouts.
    // OpenLootBox fails without the entry made here. The returned reference leads into the list of
    // groups, so it must not be kept while another group may be added.
    bool changed = false;
    auto found = std::ranges::find(_lootBoxesGroups, group, &ShopLootBoxesGroupData::GroupKind);
    if (found == _lootBoxesGroups.end()) {
        _lootBoxesGroups.push_back({std::string(group), {}});
        // Adding may move the whole list, which makes the earlier iterator invalid, so it is taken
        // anew.
        found = _lootBoxesGroups.end() - 1;
        changed = true;
    }
    ShopLootBoxesGroupData& data = *found;
    for (const VOShopLootBox& box : Conf::ShopLootBoxes) {
        if (box.Group != group ||
            std::ranges::find(data.LootBoxes, box.Kind, &ShopLootBoxData::Kind) != data.LootBoxes.end())
            continue;
        ShopLootBoxData entry{box.Kind};
        // The first wait is written only when the entry is created, so calling this again does not
        // restart it.
        if (box.OpenAdsInitTimeout)
            entry.OpenForAdsTimeoutEndTime = Now() + *box.OpenAdsInitTimeout;
        data.LootBoxes.push_back(std::move(entry));
        changed = true;
    }
    return {data, changed};
}

// Clears the timeout once it is over. An end time equal to now counts as over, which agrees with
// OpenLootBox, where only an earlier time is refused.
bool ShopEnv::TryFinishLootBoxAdsTimeout(ShopLootBoxData& lootBoxData, double curTime) {
    if (!lootBoxData.OpenForAdsTimeoutEndTime || *lootBoxData.OpenForAdsTimeoutEndTime - curTime > 0)
        return false;
    lootBoxData.OpenForAdsTimeoutEndTime.reset();
    return true;
}

bool ShopEnv::LimitLootBoxAdsTimeout(ShopLootBoxData& lootBoxData, const VOShopLootBox& lootBoxConf, double curTime) {
    // No wait begun now could end later than this. With a normal timeout of 3600, a first one of
    // 600 and the time at 1000, the limit is 4600, so a stored 9000 is cut to 4600.
    const double longest =
        curTime + std::max(lootBoxConf.OpenAdsNormalTimeout, lootBoxConf.OpenAdsInitTimeout.value_or(0));
    if (!lootBoxData.OpenForAdsTimeoutEndTime || *lootBoxData.OpenForAdsTimeoutEndTime <= longest)
        return false;
    lootBoxData.OpenForAdsTimeoutEndTime = longest;
    return true;
}

// Both counters are needed: OpenCounter returns to 0 with every cool reward, and only
// FullOpenCounter then shows that the box has been opened before.
bool ShopEnv::IsLootBoxFirstOpeningEver(int openCounter, int fullOpenCounter) {
    return openCounter == 0 && fullOpenCounter == 0;
}

std::optional<VOCost> ShopEnv::IsWillLootBoxInitReward(int openCounter, int fullOpenCounter,
                                                       const VOShopLootBox& lootBoxConf) {
    if (!IsLootBoxFirstOpeningEver(openCounter, fullOpenCounter))
        return std::nullopt;
    return lootBoxConf.InitReward;
}

// Finds the box's row and the player's entry, applies the advert rules, and then gives either the
// first-opening reward or the normal ones, with the cool one when it is due. The counters move
// here, but nothing is credited. The row is found by kind alone, so a kind must be unique across
// all groups of the table.
std::vector<VOCost> ShopEnv::OpenLootBox(std::string_view group, std::string_view lootBox, OpenLootBoxReason reason,
                                         double curTime) {
    const VOShopLootBox& box = SingleOf(
        Conf::ShopLootBoxes, [&](const VOShopLootBox& row) { return row.Kind == lootBox; },
        fmt::format("The loot box '{}'", lootBox));
    ShopLootBoxesGroupData& groupData = SingleOf(
        _lootBoxesGroups, [&](const ShopLootBoxesGroupData& data) { return data.GroupKind == group; },
        fmt::format("The loot box group '{}'", group));
    ShopLootBoxData& entry = SingleOf(
        groupData.LootBoxes, [&](const ShopLootBoxData& data) { return data.Kind == lootBox; },
        fmt::format("The loot box entry '{}'", lootBox));
    // The type is checked before anything is counted.
    const bool byNumber = IsCountedByNumber(box);

    // Only an opening for an advert is checked and starts a new wait. For any other reason the
    // timeout is neither read nor changed.
    if (reason == OpenLootBoxReason::Ads) {
        if (!box.OpenAdsEnabled)
            Fail("cant open lb because disabled for ads, kind: '{}'", lootBox);
        if (entry.OpenForAdsTimeoutEndTime && curTime < *entry.OpenForAdsTimeoutEndTime)
            Fail("cant open lb because ads timeout, kind: '{}'", lootBox);
        entry.OpenForAdsTimeoutEndTime = curTime + box.OpenAdsNormalTimeout;
    }

    // The first opening gives this reward alone and returns, yet it counts as one step towards the
    // cool reward.
    if (const auto init = IsWillLootBoxInitReward(entry.OpenCounter, entry.FullOpenCounter, box)) {
        ++entry.OpenCounter;
        Log::Info("added rw init ({} x{})", init->Kind, init->Min());
        return {*init};
    }

    ++entry.OpenCounter;
    int count = byNumber ? box.NormalRewardCount : SizeOf(box.NormalReward);
    std::optional<VOCost> cool;
    // With a CoolRewardOpenCount of 10, the tenth opening raises the counter to 10, which sets it
    // back to 0, adds one to FullOpenCounter and makes the cool reward due.
    if (entry.OpenCounter >= box.CoolRewardOpenCount) {
        entry.OpenCounter = 0;
        ++entry.FullOpenCounter;
        cool = box.CoolReward;
        // The cool reward takes the place of one normal reward.
        if (byNumber)
            --count;
    }

    std::vector<VOCost> rewards;
    for (int i = 0; i < count; ++i) {
        // A box counted by number draws anew each time, so one reward can come twice. With
        // NormalRewardCount 3 and a cool reward due, two are drawn here and the cool one makes the
        // third. Other boxes walk through the list in order.
        const VOCost& reward = byNumber ? At(box.NormalReward, ConfUtils::RandomIndexProbs(box.RewardProbabilityScaled))
                                        : At(box.NormalReward, i);
        rewards.push_back(reward);
        Log::Info("added rw normal ({} x{})", reward.Kind, reward.Min());
    }
    // Spell card boxes get extra single cards, whose kinds are drawn from the same list by the
    // same probabilities. Each kind already has an entry from the loop above, so only counts grow:
    // entries of 2 and 3 with 4 extra cards still make two entries, now 9 cards in all.
    if (box.LootBoxType == VOShopLootBoxType::SpellCard)
        for (int i = 0; i < box.RandomDropCardsSum(); ++i)
            AddToEntry(rewards, At(box.NormalReward, ConfUtils::RandomIndexProbs(box.RewardProbabilityScaled)).Kind, 1);
    if (cool) {
        // A box counted by number shows the cool reward as an entry of its own at the end; for the
        // others it is merged into the entry of its kind.
        if (byNumber)
            rewards.push_back(*cool);
        else
            AddToEntry(rewards, cool->Kind, cool->Count());
        Log::Info("added rw cool ({} x{})", cool->Kind, cool->Min());
    }
    return rewards;
}

// Daily offers.

double ShopEnv::GetNextDailyOffersTime(double nowTime) const {
    // A set drawn "later" than now was drawn before the clock was set back: the countdown runs to the coming midnight
    // until the shop moves the set's time.
    const double created = _dailyOffers ? std::min(_dailyOffers->CreatedTime, nowTime) : 0;
    // Without a set the reckoning starts at time 0, whose midnight is long past for a server time,
    // so a new set is due at once.
    const double next = UserEnv::NextMidnightTime(created);
    // Never earlier than now, so the wait that callers work out is not negative, and 0 means that
    // a new set is due.
    return next <= nowTime ? nowTime : next;
}

// Only the time moves; the slots and their purchases stay. From then on the set lasts until the
// first midnight after the corrected time.
bool ShopEnv::LimitDailyOffersCreatedTime(double nowTime) {
    if (!_dailyOffers || _dailyOffers->CreatedTime <= nowTime)
        return false;
    _dailyOffers->CreatedTime = nowTime;
    return true;
}

// Without a button a new set is drawn only when midnight has passed, and false means that nothing
// changed. A button redraws at any time but needs a current set. The new set is built aside and
// stored at the end, so a failure on the way leaves the old one in place.
bool ShopEnv::GenerateDailyOffers(std::optional<ExtraButtonType> button) {
    const double now = Now();
    if (!button && GetNextDailyOffersTime(now) - now > 0)
        return false;
    if (button && !_dailyOffers)
        Fail("GenerateDailyOffers: a button needs a current set");

    std::vector<VOCost> exclude = Conf::GetNonUpgradableCombatPlayerSpells();
    // A redraw by button also excludes what is on offer now, including purchased slots, so that
    // the new set differs where the tables allow it.
    if (button)
        for (const ShopDailyOfferData& slot : _dailyOffers->Slots)
            exclude.push_back(slot.Reward);

    ShopDailyOffersData offers;
    std::optional<TRarity> previousRarity;
    // The order of the slots matters: a slot may take its rarity from the one before, and each
    // reward drawn is excluded for those that follow.
    for (int number = 1; number <= DailyOfferSlotsCount; ++number) {
        std::vector<const VOShopDailyOffer*> rows = Conf::GetShopDailyOffers(number);
        if (rows.empty())
            Fail("GenerateDailyOffers: no rows for slot {}", number);
        const VOShopDailyOffer* row = nullptr;
        // The first row's type speaks for all rows of the slot.
        switch (rows.front()->Type) {
        case VOShopDailyOfferType::NextRarityFromPrevSlot: {
            if (!previousRarity)
                Fail("GenerateDailyOffers: slot {} follows a slot without rarity", number);
            const std::string& firstKind = Require(rows.front()->PossibleReward, "The offer's reward").Kind;
            // Keeps the part before the first underscore and puts the next rarity after it. If the
            // first kind begins with "card_" and the previous slot had the rarity numbered 1, the
            // kind sought is "card_" and the lower-case name of the rarity numbered 2. Exactly one
            // row must offer it.
            const std::string kind = firstKind.substr(0, firstKind.find('_')) + "_" +
                                     LowerName(static_cast<TRarity>(static_cast<int>(*previousRarity) + 1));
            row = SingleOf(
                rows, [&](const VOShopDailyOffer* r) { return r->PossibleReward && r->PossibleReward->Kind == kind; },
                fmt::format("The daily offer '{}' of slot {}", kind, number));
            break;
        }
        case VOShopDailyOfferType::Weight: {
            // Rows are filtered by kind only when each names a concrete resource. A packed kind
            // such as "card_" with a rarity would not match the items in the exclusions; for
            // those, UnpackDailyOfferReward applies the exclusions when it draws.
            const bool allConcrete = std::ranges::all_of(rows, [](const VOShopDailyOffer* r) {
                return r->PossibleReward && VOCost::IsConcreteResource(r->PossibleReward->Kind);
            });
            if (allConcrete)
                std::erase_if(rows, [&](const VOShopDailyOffer* r) {
                    return std::ranges::any_of(
                        exclude, [&](const VOCost& cost) { return cost.Kind == r->PossibleReward->Kind; });
                });
            if (rows.empty())
                Fail("GenerateDailyOffers: no rows left for slot {}", number);
            // Built after the filter, so that the drawn index fits the rows that are left.
            std::vector<int> weights;
            for (const VOShopDailyOffer* r : rows)
                weights.push_back(r->PossibleRewardWeight);
            row = rows[ConfUtils::RandomIndexProbs(weights)];
            break;
        }
        default:
            Fail("unexpected slotType: '{}'", static_cast<int>(rows.front()->Type));
        }
        const auto [reward, rarity] =
            UnpackDailyOfferReward(Require(row->PossibleReward, "The offer's reward"), exclude);
        // The slot stores the drawn reward and not the packed one, so the offer stays the same
        // until the next set. The price still comes from the row.
        offers.Slots.push_back({number, reward, row->PossibleRewardPrice.Count(), false});
        previousRarity = rarity;
        exclude.push_back(reward);
    }
    if (button) {
        // The buttons already used carry over to the redrawn set. A set drawn after midnight does
        // not get here and so begins without them.
        offers.AppliedButtons = _dailyOffers->AppliedButtons.value_or(std::vector<ExtraButtonType>{});
        offers.AppliedButtons->push_back(*button);
    }
    offers.CreatedTime = now;
    // Stored before the notification below, so that whatever it calls already reads the new set.
    _dailyOffers = std::move(offers);
    DailyOffersGenerated();
    return true;
}

// Splits all equipment of one rarity, over every slot type, into items that belong to a set and
// items that do not. Weapons appear in either list.
std::pair<std::vector<VOCost>, std::vector<VOCost>> ShopEnv::GetSetItems(TRarity rarity) {
    std::vector<VOCost> setItems, otherItems;
    for (EquipmentType type :
         {EquipmentType::Weapon, EquipmentType::Gloves, EquipmentType::Accessory, EquipmentType::Helmet,
          EquipmentType::Armor, EquipmentType::Boots, EquipmentType::Special})
        for (const std::string& kind : Conf::GetEquipmentList(type, rarity))
            (VOCost::IsSetItem(kind) ? setItems : otherItems).emplace_back(kind, 1);
    return {setItems, otherItems};
}

// Turns the reward of a row into the one to sell. The rarity goes back to GenerateDailyOffers,
// where a following slot may build on it.
std::pair<VOCost, std::optional<TRarity>> ShopEnv::UnpackDailyOfferReward(const VOCost& packedReward,
                                                                          const std::vector<VOCost>& excludeList) {
    const std::string& kind = packedReward.Kind;
    if (kind.starts_with("card_")) {
        const std::string word = kind.substr(5);
        const auto rarity = CSV::TryParseRarity(word);
        if (!rarity)
            Fail("unexpected kind: '{}'", kind);
        std::vector<VOCost> cards = Conf::GetRandomSpellCardPrize(packedReward, *rarity, excludeList, false);
        // Every card of the rarity may be on offer already: a repeat is better than no offer.
        if (cards.empty())
            cards = Conf::GetRandomSpellCardPrize(packedReward, *rarity, NonUpgradableCards(), false);
        if (cards.empty())
            Fail("No spell card of rarity {} can be offered", word);
        return {cards.front(), rarity};
    }
    if (kind.starts_with("equip_")) {
        // With R for a rarity, the accepted forms are equip_R, equip_R_set and equip_R_weapon,
        // which split into two or three parts.
        const std::vector<std::string> parts = Split(kind, '_');
        if (parts.size() < 2 || parts.size() > 3)
            Fail("unexpected kind: '{}'", kind);
        const std::string& word = parts[1];
        const auto rarity = CSV::TryParseRarity(word);
        if (!rarity)
            Fail("unexpected kind: '{}'", kind);
        const auto [setItems, otherItems] = GetSetItems(*rarity);
        std::vector<VOCost> weapons;
        for (const std::string& weapon : Conf::GetEquipmentList(EquipmentType::Weapon, *rarity))
            weapons.emplace_back(weapon, 1);
        // A copy, because the groups excluded below concern this draw only and must not reach the
        // later slots.
        std::vector<VOCost> exclude = excludeList;
        std::string category = "equip_random_" + word;
        // The wanted group is what remains after the others are excluded. Two parts leave items
        // that are neither weapons nor set items, and "set" leaves set items other than weapons.
        // "weapon" needs no further exclusions, since its category already names weapons.
        if (parts.size() == 2) {
            AppendAll(exclude, setItems);
            AppendAll(exclude, weapons);
        } else if (parts[2] == "set") {
            AppendAll(exclude, otherItems);
            AppendAll(exclude, weapons);
        } else if (parts[2] == "weapon") {
            category = "equip_random_weapon_" + word;
        } else {
            Fail("unexpected typeStr: '{}'", parts[2]);
        }
        return {Conf::GetRandomEquipmentPrize(category, exclude), rarity};
    }
    // A concrete resource passes through with its count and has no rarity, so a slot that takes
    // the next rarity cannot come right after it.
    if (VOCost::IsConcreteResource(kind))
        return {packedReward, std::nullopt};
    Fail("unexpected kind: '{}'", kind);
}

// Each refusal fails with a message instead of returning an empty list, and all the checks come
// before the charge, so a refused purchase has cost nothing.
std::vector<VOCost> ShopEnv::BuyDailyOffer(int slotNumber) {
    if (!_dailyOffers)
        Fail("BuyDailyOffer: null dailyOffers");
    ShopDailyOfferData* slot =
        FindWhere(_dailyOffers->Slots, [&](const ShopDailyOfferData& s) { return s.SlotNumber == slotNumber; });
    if (!slot)
        Fail("BuyDailyOffer: null slot by slotNumber: '{}'", slotNumber);
    if (slot->IsPurchased)
        Fail("BuyDailyOffer: slot already purchased, slotNumber: '{}'", slotNumber);
    UserEnv& user = User();
    const VOCost price = GetDailyOfferPrice(*slot);
    if (!user.CheckCost(price.Kind, price.Count()))
        Fail("BuyDailyOffer: not enough cost, slotNumber: '{}'", slotNumber);
    // The price is taken first, then the reward is credited and the slot marked, all before anyone
    // is notified.
    user.ChangeCost(price.Kind, price.Count(), true, true);
    user.AddRewards(slot->Reward);
    slot->IsPurchased = true;
    // Copied before the notification: if that leads to a new set being drawn, `slot` would point
    // into a list that is gone.
    const ShopDailyOfferData bought = *slot;
    DailyOfferPurchased(bought);
    return {bought.Reward};
}

void ShopEnv::ActivateNoAdsForever() {
    _isNoAdsForever = true;
    NoAdsActivated();
}

// Subscriptions.

std::vector<SubscriptionPtr> ShopEnv::GetActiveSubscriptions(double curTime) const {
    // Gives the active ones with the latest expiry first; equal dates keep the order of the list.
    // The pointers are shared with the shop, so a change made through one changes the shop's own
    // subscription.
    std::vector<SubscriptionPtr> active;
    for (const SubscriptionPtr& subscription : _subscriptions)
        if (IsActiveSubscription(*subscription, curTime))
            active.push_back(subscription);
    StableSort(active,
               [](const SubscriptionPtr& a, const SubscriptionPtr& b) { return a->ExpireDate > b->ExpireDate; });
    return active;
}

SubscriptionPtr ShopEnv::GetActiveBonusesSubscription(double curTime) const {
    const std::vector<SubscriptionPtr> active = GetActiveSubscriptions(curTime);
    // The order of BonusesSubscriptionIds decides between products, even if a later one runs
    // longer. Within one product the latest expiry wins, because the active list is sorted that
    // way.
    for (std::string_view id : BonusesSubscriptionIds)
        for (const SubscriptionPtr& subscription : active)
            if (subscription->Id == id)
                return subscription;
    return nullptr;
}

bool ShopEnv::IsBonusesSubscriptionActive() const {
    return GetActiveBonusesSubscription(Now()) != nullptr;
}

// Gives the id of the active subscription with bonuses, and an empty string when none is active.
std::string ShopEnv::GetActiveOrAvailableBonusesSubscriptionProductId() const {
    const SubscriptionPtr active = GetActiveBonusesSubscription(Now());
    return active ? active->Id : "";
}

bool ShopEnv::TryActivateSubscription(SubscriptionPtr subscription, double curTime) {
    if (!IsActiveSubscription(*subscription, curTime)) {
        Quorvane::ReportError("ShopEnv", "TryActivateSubs: Fail (arg inactive), id: " + subscription->Id);
        return false;
    }
    double delta = 0;
    // The list runs from the latest expiry down, so the first match is the longest-running
    // subscription with this id, and the loop need not look further.
    for (const SubscriptionPtr& existing : GetActiveSubscriptions(curTime)) {
        if (existing->Id != subscription->Id)
            continue;
        delta = subscription->ExpireDate - existing->ExpireDate;
        // A subscription with the same id must end more than 5 later than the running one to be
        // added. If the running one expires at 1000, 1004 is refused and 1006 accepted. An
        // accepted one joins the list beside the earlier one and does not replace it.
        if (delta <= 5) {
            PlayerLinks::Fact("ShopEnv", fmt::format("TryActivateSubs: Fail (exists active, bad deltaExpireDate: {}), "
                                                     "id: {}",
                                                     delta, subscription->Id));
            return false;
        }
        break;
    }
    _subscriptions.push_back(subscription);
    PlayerLinks::Fact("ShopEnv", "TryActivateSubs: Ok",
                      {{"id", subscription->Id},
                       {"timeLeft", fmt::format("{}", subscription->ExpireDate - curTime)},
                       {"deltaExpireDate", fmt::format("{}", delta)}});
    return true;
}

// Removes only a subscription that is no longer active. It is looked up by pointer, so it must be
// the object that the shop holds; a copy with the same id is not found.
bool ShopEnv::TryDeactivateSubscription(SubscriptionPtr subscription, double curTime) {
    if (IsActiveSubscription(*subscription, curTime))
        return false;
    const auto found = std::ranges::find(_subscriptions, subscription);
    if (found == _subscriptions.end()) {
        Quorvane::ReportError("ShopEnv", "TryDeactivateSubs: Fail (no in list), id: " + subscription->Id);
        return false;
    }
    _subscriptions.erase(found);
    PlayerLinks::Fact("ShopEnv", "TryDeactivateSubs: Ok",
                      {{"id", subscription->Id},
                       {"handledCounter", std::to_string(subscription->HandledCounter)},
                       {"timeLeft", fmt::format("{}", subscription->ExpireDate - curTime)}});
    return true;
}

// The test value lives in the preferences and not in the shop's save, so neither ResetContent nor
// LoadContent touches it.
std::optional<int> ShopEnv::TestSubscriptionDayDuration() {
    if (!Preferences::HasKey(kTestSubscriptionDayDuration))
        return std::nullopt;
    return Preferences::GetInt(kTestSubscriptionDayDuration);
}

// An empty value deletes the key, after which SubscriptionDayDuration gives the default again.
void ShopEnv::SetTestSubscriptionDayDuration(std::optional<int> seconds) {
    if (seconds)
        Preferences::SetInt(kTestSubscriptionDayDuration, *seconds);
    else
        Preferences::DeleteKey(kTestSubscriptionDayDuration);
}

int ShopEnv::SubscriptionDayDuration() {
    return TestSubscriptionDayDuration().value_or(DefaultSubscriptionDayDuration);
}

// The record.

void ShopEnv::ResetContent() {
    _adsBonuses.reset();
    _purchasedOffers.clear();
    _purchasedChests.clear();
    ResetLootBoxesGroups();
    _isNoAdsForever = false;
    _dailyOffers.reset();
    _subscriptions.clear();
}

// A new piece of lasting state needs a line here, in LoadContent, in ResetContent and in
// ShopSave::Fields; without one of them it would be lost or survive a reset.
void ShopEnv::SaveContent(ShopSave& save) const {
    save.AdsBonuses = _adsBonuses;
    save.PurchasedOffers = _purchasedOffers;
    save.PurchasedChests = _purchasedChests;
    save.LootBoxesGroups = _lootBoxesGroups;
    save.IsNoAdsForever = _isNoAdsForever;
    save.DailyOffers = _dailyOffers;
    save.Subscriptions.clear();
    // Saved by value, so the save does not change when a live subscription does later.
    for (const SubscriptionPtr& subscription : _subscriptions)
        save.Subscriptions.push_back(*subscription);
}

void ShopEnv::LoadContent(const ShopSave& save) {
    _adsBonuses = save.AdsBonuses;
    _purchasedOffers = save.PurchasedOffers;
    _purchasedChests = save.PurchasedChests;
    _lootBoxesGroups = save.LootBoxesGroups;
    _isNoAdsForever = save.IsNoAdsForever;
    _dailyOffers = save.DailyOffers;
    _subscriptions.clear();
    // Every load makes new objects. A pointer taken before it no longer belongs to the list, and
    // TryDeactivateSubscription would not find it.
    for (const ShopSubscription& subscription : save.Subscriptions)
        _subscriptions.push_back(std::make_shared<ShopSubscription>(subscription));
}

void ShopEnv::Debug_ResetAll() {
    Log::Warning("Debug_Reset..");
    ResetContent();
}

} // namespace vm
