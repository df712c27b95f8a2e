#pragma once

#include "rules/model/hero.h"

#include <array>
#include <optional>

namespace vm {

struct VOHero;

VM_ENUM(HeroStatKind, Health, Damage, Magic, Armor, CritChance, CritDamage);

/// A hero's six shown stats: its level's base, gear, class passives and the blessing's camp effects.
struct HeroStatValues {
    std::array<float, 6> values{};

    float operator[](HeroStatKind kind) const { return values[static_cast<std::size_t>(kind)]; }
    float& operator[](HeroStatKind kind) { return values[static_cast<std::size_t>(kind)]; }
};

/// Base records that a level-up display puts in place of the hero's own.
struct HeroStatsCustomArgs {
    const VOHero* OldHeroData = nullptr;
    const VOHero* NewHeroData = nullptr;
    const VOHero* OverrideHeroData = nullptr;
};

/// One shown stat and the change that a swap or a level-up would make to it.
struct HeroStatRow {
    HeroStatKind kind = HeroStatKind::Health;
    float value = 0;
    float change = 0;
};

/// The totals of a hero over a base record; without a blessing the camp effects count nothing.
HeroStatValues HeroStatTotals(const Hero& hero, const VOHero& base, const BlessingEnv* blessing);

/// The six rows as the stats panel shows them: each total, and its change after taking off `remove` and putting on
/// `add`. The hero itself is not changed. Crit damage is shown over 100.
std::array<HeroStatRow, 6> HeroStatsChange(const Hero& hero, const EquipmentPtr& remove, const EquipmentPtr& add,
                                           const HeroStatsCustomArgs& args, const Deps_UpdateHeroesPassives& deps);

/// How much of the power bar is full: none for a best of 0, and past the end when the current passes the best.
float PowerFill(int current, int max);

} // namespace vm
