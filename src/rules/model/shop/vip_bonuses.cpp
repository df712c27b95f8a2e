/*
 * Builds the rows that tell what each VIP level gives, and raises a player to a level without a
 * purchase. GetBonusDatas goes through the bonus types, has CreateData turn each into a row
 * through the table lookup, and keeps the rows that have reached a step. GrantVipLevel shares
 * nothing with them: it works on the player's state, one level at a time, and saves once at the
 * end.
 */
#include "rules/model/shop/vip_bonuses.h"

#include "base/collections.h"
#include "base/enum_names.h"
#include "base/error.h"
#include "base/log.h"
#include "base/text.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/shop_records.h"
#include "rules/game_rules.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

#include <algorithm>

namespace vm {

namespace {

using GetVipRes = ReferencesVip::GetVipRes;

// Sends each type to its own table function. Only the percents per resource use `kind`. With no
// default label, a compiler that checks switches can point out a new enumerator left out here.
std::optional<GetVipRes> Lookup(VipBonusType type, int level, const std::optional<std::string>& kind) {
    switch (type) {
    case VipBonusType::VIP_LEVEL_PERCENTS:
        return ReferencesVip::GET_VIP_LEVEL_PERCENTS(level, kind.value_or(""));
    case VipBonusType::VIP_ENERGY_LIMIT_DELTA:
        return ReferencesVip::GET_VIP_ENERGY_LIMIT_DELTA(level);
    case VipBonusType::VIP_MAGIC_DUST_LIMIT_DELTA:
        return ReferencesVip::GET_VIP_MAGIC_DUST_LIMIT_DELTA(level);
    case VipBonusType::VIP_CARD_SHARD_PERCENTS:
        return ReferencesVip::GET_VIP_CARD_SHARD_PERCENTS(level);
    case VipBonusType::VIP_MINE_SPEED_PERCENTS:
        return ReferencesVip::GET_VIP_MINE_SPEED_PERCENTS(level);
    case VipBonusType::VIP_SELECT_MASTERY_EXTRA_SLOTS:
        return ReferencesVip::GET_VIP_SELECT_MASTERY_EXTRA_SLOTS(level);
    case VipBonusType::VIP_SPHERE_MAX_EXTRA_SLOTS:
        return ReferencesVip::GET_VIP_SPHERE_MAX_EXTRA_SLOTS(level);
    case VipBonusType::VIP_MIN_FOR_REFRESH_SHOP_DAILY_OFFERS:
    case VipBonusType::VIP_MIN_FOR_REFRESH_COMBAT_SELECT_MASTERY:
    case VipBonusType::VIP_MIN_FOR_CONTRACT_ATTEMPT:
    case VipBonusType::VIP_MIN_FOR_REFRESH_COMBAT_SELECT_SPELL:
    case VipBonusType::VIP_MIN_FOR_REFRESH_COMBAT_SHOP_SPELL:
    case VipBonusType::VIP_MIN_FOR_REFRESH_COMBAT_SHOP_SPHERE:
    case VipBonusType::VIP_MIN_FOR_RESURRECTION: {
        // The value of these is the number of uses.
        const auto [found, entry] = ReferencesVip::GET_VIP_MIN_FOR(type, level);
        // The binding is const, so a copy takes the new value; passedCount and isCur stay as the
        // table gave them. No entry means 0 uses.
        GetVipRes uses = found;
        uses.value = entry ? entry->second : 0;
        return uses;
    }
    case VipBonusType::Unset:
        break;
    }
    return std::nullopt;
}

bool IsPercent(VipBonusType type) {
    return type == VipBonusType::VIP_LEVEL_PERCENTS || type == VipBonusType::VIP_CARD_SHARD_PERCENTS ||
           type == VipBonusType::VIP_MINE_SPEED_PERCENTS;
}

} // namespace

// An unknown type is reported and comes back with PassedCount 0, which GetBonusDatas drops.
VipBonusData VipBonuses::CreateData(VipBonusType type, int level, std::optional<std::string> kind) {
    VipBonusData data{.Type = type, .Id = ToLower(EnumName(type))};
    // For kind "mdust" the percents give "vip_level_percents_mdust".
    data.DescKey = kind ? data.Id + "_" + *kind : data.Id;
    const std::optional<GetVipRes> found = Lookup(type, level, kind);
    if (!found) {
        Quorvane::ReportError("[VipBonus]", fmt::format("unexpected type: '{}'", EnumName(type)));
        return data;
    }
    if (type == VipBonusType::VIP_LEVEL_PERCENTS && kind)
        data.CustomIcon = VOCost::GetCostPath(*kind, true);
    data.ValueStr = "+" + found->ValuePrettyString() + (IsPercent(type) ? "%" : "");
    data.PassedCount = found->passedCount;
    // A row without isCur stays Old. With it, a count of 1 is the first step and gives New, and a
    // count of 3 gives Inc.
    if (found->isCur)
        data.State = found->passedCount == 1 ? VipBonusState::New : VipBonusState::Inc;
    return data;
}

std::vector<VipBonusData> VipBonuses::GetBonusDatas(int level) {
    std::vector<VipBonusData> rows;
    const auto add = [&rows](VipBonusData data) {
        if (data.PassedCount > 0)
            rows.push_back(std::move(data));
    };
    for (const VipBonusType type : EnumValues<VipBonusType>()) {
        if (type == VipBonusType::Unset)
            continue;
        if (type != VipBonusType::VIP_LEVEL_PERCENTS) {
            add(CreateData(type, level));
            continue;
        }
        // Only the resources in this exact level's entry get a row; a level without an entry adds
        // none.
        const auto own = ReferencesVip::VIP_LEVEL_PERCENTS.find(level);
        if (own != ReferencesVip::VIP_LEVEL_PERCENTS.end())
            for (const VOCost& percent : own->second)
                add(CreateData(type, level, percent.Kind));
    }
    // The sort must be stable: the percent rows all share one type and so keep their table order.
    StableSortBy(rows, [](const VipBonusData& row) { return static_cast<int>(row.Type); });
    return rows;
}

std::string VipBonuses::IconPath(const VipBonusData& data) {
    return data.CustomIcon.empty() ? "UI/VipDialog/" + data.Id + ".png" : data.CustomIcon;
}

// Never lowers a level: at or above the target the loop does not run, nothing is saved and 0 is
// returned. From 2 to 5 it buys 3, 4 and 5 and returns 3.
int VipBonuses::GrantVipLevel(int level) {
    UserEnv& user = GameRules::UserEnv();
    const int target = std::clamp(level, 0, ReferencesVip::MAX_VIP_LEVEL);
    int gained = 0;
    while (user.VipLevel() < target) {
        const int next = user.VipLevel() + 1;
        const VOShopItem* item = Conf::ShopItems.Find(UserEnv::GetVipIdFormat(next));
        if (!item)
            Fail("GrantVipLevel: no shop item for VIP level {}", next);
        // BuyVip only raises the level, which is what ends this loop; the rewards are put aside
        // when the function it returns is called.
        const auto putAside = user.BuyVip(next, true, *item);
        putAside(item->Rewards);
        ++gained;
    }
    if (gained > 0) {
        Log::Info("GrantVipLevel: VIP {} (+{})", user.VipLevel(), gained);
        GameRules::Saves().Save(SaveProgress::Secondary);
    }
    return gained;
}

} // namespace vm
