#pragma once

#include "rules/config/cost.h"

#include <map>

namespace vm {

enum class VipBonusType {
    Unset = 0,
    VIP_LEVEL_PERCENTS = 11,
    VIP_ENERGY_LIMIT_DELTA = 12,
    VIP_MAGIC_DUST_LIMIT_DELTA = 13,
    VIP_CARD_SHARD_PERCENTS = 14,
    VIP_MINE_SPEED_PERCENTS = 21,
    VIP_MIN_FOR_REFRESH_SHOP_DAILY_OFFERS = 22,
    VIP_MIN_FOR_REFRESH_COMBAT_SELECT_MASTERY = 31,
    VIP_SELECT_MASTERY_EXTRA_SLOTS = 41,
    VIP_MIN_FOR_CONTRACT_ATTEMPT = 42,
    VIP_SPHERE_MAX_EXTRA_SLOTS = 51,
    VIP_MIN_FOR_REFRESH_COMBAT_SELECT_SPELL = 52,
    VIP_MIN_FOR_REFRESH_COMBAT_SHOP_SPELL = 53,
    VIP_MIN_FOR_REFRESH_COMBAT_SHOP_SPHERE = 54,
    VIP_MIN_FOR_RESURRECTION = 55,
};
VM_ENUM_NAMES(VipBonusType, Unset, VIP_LEVEL_PERCENTS, VIP_ENERGY_LIMIT_DELTA, VIP_MAGIC_DUST_LIMIT_DELTA,
              VIP_CARD_SHARD_PERCENTS, VIP_MINE_SPEED_PERCENTS, VIP_MIN_FOR_REFRESH_SHOP_DAILY_OFFERS,
              VIP_MIN_FOR_REFRESH_COMBAT_SELECT_MASTERY, VIP_SELECT_MASTERY_EXTRA_SLOTS, VIP_MIN_FOR_CONTRACT_ATTEMPT,
              VIP_SPHERE_MAX_EXTRA_SLOTS, VIP_MIN_FOR_REFRESH_COMBAT_SELECT_SPELL,
              VIP_MIN_FOR_REFRESH_COMBAT_SHOP_SPELL, VIP_MIN_FOR_REFRESH_COMBAT_SHOP_SPHERE, VIP_MIN_FOR_RESURRECTION);

/// The VIP bonuses by VIP level. A lookup takes the highest entry at or below the level asked for.
struct ReferencesVip {
    /// What a lookup found; all zero if nothing.
    struct GetVipRes {
        int value = 0;
        /// The entries at or below the level.
        int passedCount = 0;
        /// The entry is of exactly that level.
        bool isCur = false;

        std::string ValuePrettyString() const;
        bool operator==(const GetVipRes&) const = default;
    };
    using ByLevel = std::map<int, int>;

    static constexpr int MIN_VIP_LEVEL = 1;
    static constexpr int MAX_VIP_LEVEL = 5;

    static const std::map<int, std::vector<VOCost>> VIP_LEVEL_PERCENTS;
    static const ByLevel VIP_ENERGY_LIMIT_DELTA;
    static const ByLevel VIP_MAGIC_DUST_LIMIT_DELTA;
    static const ByLevel VIP_SELECT_MASTERY_EXTRA_SLOTS;
    static const ByLevel VIP_SPHERE_MAX_EXTRA_SLOTS;
    static const ByLevel VIP_MINE_SPEED_PERCENTS;
    static const ByLevel VIP_CARD_SHARD_PERCENTS;
    /// For each VIP button: the level that opens it, and how often it may be used.
    static const OrderedMap<VipBonusType, std::vector<std::pair<int, int>>> VIP_MIN_FOR;

    static GetVipRes GET_VIP_VALUE(const ByLevel& table, int vipLevel);
    static GetVipRes GET_VIP_LEVEL_PERCENTS(int vipLevel, std::string_view kind);
    static GetVipRes GET_VIP_ENERGY_LIMIT_DELTA(int vipLevel);
    static GetVipRes GET_VIP_MAGIC_DUST_LIMIT_DELTA(int vipLevel);
    static GetVipRes GET_VIP_SELECT_MASTERY_EXTRA_SLOTS(int vipLevel);
    static GetVipRes GET_VIP_SPHERE_MAX_EXTRA_SLOTS(int vipLevel);
    static GetVipRes GET_VIP_MINE_SPEED_PERCENTS(int vipLevel);
    static GetVipRes GET_VIP_CARD_SHARD_PERCENTS(int vipLevel);
    /// Also gives the (level, uses) entry that was found.
    static std::pair<GetVipRes, std::optional<std::pair<int, int>>> GET_VIP_MIN_FOR(VipBonusType bonusType,
                                                                                    int vipLevel);
};

} // namespace vm
