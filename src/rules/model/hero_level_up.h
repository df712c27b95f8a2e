#pragma once

#include "rules/config/enums.h"
#include "rules/model/hero.h"

#include <string>
#include <vector>

namespace vm {

class IReadOnlyCombatUnit;
class UserEnv;
struct HeroUpgrade;

/// One hero level in the level-up list: what it brings and where it stands in the chain.
struct LevelUpBenefitData {
    std::string Hero;
    std::string BenefitText;
    int Level = 0;
    bool HasNext = false;
    bool HasPrevious = false;
    HeroUpgradeVariant Variant = HeroUpgradeVariant::Active;
};

/// The level-up list of a hero and whether the next level can be paid.
struct LevelUpPanelData {
    const vm::Hero* Hero = nullptr;
    /// The player holds the cards that the next level asks for; also true at the top level.
    bool CanUpgrade = false;
    std::vector<LevelUpBenefitData> BenefitData;
};

/// How one level's cell looks for the hero's level.
struct LevelUpCellState {
    bool reached = false;
    /// The next level, and the player can pay it: the cell carries the button.
    bool upgradable = false;
    bool locked = false;
    bool topChain = false;
    bool bottomChain = false;
    bool topChainFill = false;
    bool bottomChainFill = false;
};

/// The sums of the hero's level-up percents on health, damage, magic and defence.
struct LevelUpTotals {
    int health = 0;
    int damage = 0;
    int magic = 0;
    int defence = 0;
};

/// The words for what one level brings, read for the fighter built from the hero.
std::string GetHeroUpgradeString(const HeroUpgrade& upgrade, const std::string& heroKind,
                                 const IReadOnlyCombatUnit& fighter);

/// Every level of the hero in table order, with the texts of their upgrades.
LevelUpPanelData BuildLevelUpPanel(const UserEnv& user, const Hero& hero, const IReadOnlyCombatUnit& fighter);

/// The text of the last level that brings the passive, empty if none does.
std::string LastPassiveText(const LevelUpPanelData& data);

LevelUpCellState CellStateOf(const LevelUpBenefitData& entry, int currentLevel, bool canUpgrade);

LevelUpTotals LevelUpTotalsOf(const Hero& hero);

} // namespace vm
