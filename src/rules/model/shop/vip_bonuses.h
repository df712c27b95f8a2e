#pragma once

#include "rules/config/references_vip.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {

/// How a bonus of a VIP level compares with the level below.
enum class VipBonusState { Old = 0, Inc = 1, New = 2 };

/// One row of a VIP level's bonuses, as the VIP screen lists them.
struct VipBonusData {
    VipBonusType Type = VipBonusType::Unset;
    /// The type's name in lower case: the name of its icon.
    std::string Id;
    /// The text key of its description: the `Id`, followed by the resource for a bonus given per resource, so that
    /// each of those reads as its own.
    std::string DescKey;
    /// The table steps of this bonus at or below the level; a row with none is not shown.
    int PassedCount = 0;
    VipBonusState State = VipBonusState::Old;
    std::string ValueStr;
    /// Empty for the bonus's own icon.
    std::string CustomIcon;

    bool operator==(const VipBonusData&) const = default;
};

/// The bonuses of the VIP levels and the way to grant a level without a purchase.
struct VipBonuses {
    static VipBonusData CreateData(VipBonusType type, int level, std::optional<std::string> kind = {});
    /// The rows shown for a level, ordered by type; the level's percents come one row per resource.
    static std::vector<VipBonusData> GetBonusDatas(int level);
    /// The icon of a row.
    static std::string IconPath(const VipBonusData& data);

    /// Raises the player's VIP level one step at a time up to `level`, with each reached level's rewards put aside
    /// to be taken on the VIP screen. For admin tools: no purchase leads here. Returns the levels gained.
    static int GrantVipLevel(int level);
};

} // namespace vm
