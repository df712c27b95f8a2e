#pragma once

#include "base/enum_names.h"
#include "rules/combat/spells/spell_card_data.h"
#include "rules/config/board_map.h"
#include "rules/config/cost.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {

struct VOCombatSphere;

VM_ENUM(ResurrectionStage, None, NeedShow, Active, Finished);

/// The offer for which a rating fight waits between two rounds.
VM_ENUM(RatingRoundActionType, None, CardLevelup, Masteries, ShopSphere);

/// Why the player is being paid, for gains that the screen counts up by itself: `Chest` marks any loot that flies in.
enum class UserCostChangeReason { None, Chest, RatingRoundFinish };

/// A cell as it lies on the board of one run.
struct BoardCellData {
    VOBoardCell Cell;
    bool IsCompleted = false;
    /// The boss that a boss camp's fight brings, so that its cell can show that very figure; empty elsewhere.
    std::string BossKind;
};

/// A card or a sphere on sale, at the price after any discount.
struct ShopSpellItem {
    const std::string& Kind() const;
    bool CanBuy() const;

    std::optional<SpellCardData> SpellData;
    const VOCombatSphere* SphereData = nullptr;
    VOCost Cost;
    bool IsPurchased = false;
};

} // namespace vm
