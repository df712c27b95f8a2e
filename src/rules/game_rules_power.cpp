/*
 * Works out a hero's power as the sum of the hero's row, spells, equipment and stats, and keeps
 * the player's current and highest values. UpdatePowerLevel drives the helpers: the spell and
 * equipment sums form a base, and StatPower gives two results for a stat, plain and with the
 * camp's blessing. The plain sum is stored, while the blessed one goes only into the debug text.
 * CurPower and that text are overwritten on each call, so the selected hero must be computed last.
 */
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/game_rules_state.h"
#include "rules/model/barracks_env.h"
#include "rules/model/blessing_env.h"
#include "rules/model/hero.h"
#include "rules/model/user_env.h"
#include "rules/util/utils.h"

#include <cmath>

namespace vm {
namespace {

/// One of the seven stats that enter the power, with its two bonus mechanics.
struct StatTerm {
    const char* kind;
    // A flat amount added to the base before the percentage is taken.
    EffectMechanic passive;
    // A percentage of the base plus the flat amount; the blessing's value for the same mechanic is
    // added to it for the second result.
    EffectMechanic percent;
    // Limits the value after the percentage to MECHANICS_PERCENT_CAP, as for the two critical
    // stats and luck.
    bool capped;
    // Chooses float arithmetic, which credits part of a step; the other stats earn power only for
    // full steps.
    bool isFloat;
    float (*base)(const Hero& hero, const VOHero& row);
};

const std::array<StatTerm, 7> statTerms{{
    {"health", EffectMechanic::HealthPassive, EffectMechanic::ModifyMaxHealth, false, false,
     [](const Hero& h, const VOHero& r) { return static_cast<float>(r.Health + h.TotalEquipmentHealth()); }},
    {"damage", EffectMechanic::DamagePassive, EffectMechanic::ModifyDamage, false, false,
     [](const Hero& h, const VOHero& r) { return static_cast<float>(r.Damage + h.TotalEquipmentDamage()); }},
    {"magick", EffectMechanic::MagickPassive, EffectMechanic::ModifyMagick, false, false,
     [](const Hero& h, const VOHero& r) {
         return static_cast<float>(r.DamageMagicK + h.TotalEquipmentMagickDamage());
     }},
    {"defence", EffectMechanic::DefencePassive, EffectMechanic::ModifyDefence, false, false,
     [](const Hero& h, const VOHero& r) { return static_cast<float>(r.Defence + h.TotalEquipmentArmor()); }},
    {"crit_chance", EffectMechanic::CritChancePassive, EffectMechanic::ModifyCritChance, true, true,
     [](const Hero& h, const VOHero& r) {
         return h.TotalEquipmentCriticalChance() + static_cast<float>(r.CriticalChance);
     }},
    {"crit_damage", EffectMechanic::CritDamagePassive, EffectMechanic::ModifyCritDamage, true, true,
     [](const Hero& h, const VOHero& r) {
         return h.TotalEquipmentCriticalDamage() + static_cast<float>(r.CriticalDamage);
     }},
    {"luck", EffectMechanic::LuckPassive, EffectMechanic::ModifyLuck, true, false,
     [](const Hero& h, const VOHero& r) { return static_cast<float>(r.Luck + h.TotalEquipmentLuck()); }},
}};

/// The power that one stat adds, without and with the camp's blessing. Bonuses that hold only in some states of a
/// fight do not count, so that a hero's power does not promise what a fight may not give.
std::pair<int, int> StatPower(const StatTerm& term, const Hero& hero, const VOHero& row, const BlessingEnv& blessing) {
    const VOPower& power = Conf::GetPower(term.kind);
    const int percent = hero.GetUnconditionalStatMechanicBonus(term.percent);
    // The blessing joins the percentage instead of being applied on top of it: 10 and 15 on a
    // value of 200 make 25 percent and so 250, not 253.
    const int blessed = percent + blessing.CampBlessing.GetUnconditionalMechanicValue(term.percent);
    const int passive = hero.GetPassiveEffectValue(term.passive);
    // Both branches below divide by the step, so a stat with a step of zero adds nothing.
    if (power.Step == 0)
        return {0, 0};
    if (term.isFloat) {
        const float v = term.base(hero, row) + static_cast<float>(passive);
        auto points = [&](int withPercent) {
            float value = v + Utils::ValueOfPercent(v, static_cast<float>(withPercent));
            if (term.capped)
                value = std::min(value, static_cast<float>(References::MECHANICS_PERCENT_CAP));
            const float share = value / static_cast<float>(power.Step);
            // Rounding down comes after the multiplication, so part of a step counts: a value of
            // 25 with Step 10 and Power 5 gives 2.5 * 5 = 12.5, hence 12.
            return static_cast<int>(std::floor(share * static_cast<float>(power.Power)));
        };
        return {points(percent), points(blessed)};
    }
    const int v = static_cast<int>(term.base(hero, row)) + passive;
    auto points = [&](int withPercent) {
        int value = v + Utils::ValueOfPercent(v, withPercent);
        if (term.capped)
            value = std::min(value, References::MECHANICS_PERCENT_CAP);
        // Integer division drops the unfinished step first: 25 with Step 10 and Power 5 gives 2 *
        // 5 = 10, and 29 gives 10 too.
        return value / power.Step * power.Power;
    };
    return {points(percent), points(blessed)};
}

} // namespace

void GameRules::UpdatePowerLevel(std::string_view overrideHeroKind, bool lookAllCardPresets) {
    GameSession::State& state = rules_detail::Session();
    vm::UserEnv& user = UserEnv();
    const std::string heroKind(overrideHeroKind.empty() ? std::string_view(user.HeroKind) : overrideHeroKind);
    const Hero& hero = BarracksEnv().GetHero(heroKind);
    const VOHero& row = Require(hero.HeroData, "The hero's row");

    int power = row.Power;
    if (lookAllCardPresets) {
        int best = 0;
        for (int index = 0; index < vm::UserEnv::PresetsCount; ++index)
            best = std::max(best, GetSpellsPowerLevel(heroKind, index));
        power += best;
    } else {
        power += GetSpellsPowerLevel(heroKind);
    }
    power += GetEquipmentPowerLevel(hero);
    int blessedPower = power;
    for (const StatTerm& term : statTerms) {
        const auto [plain, blessed] = StatPower(term, hero, row, BlessingEnv());
        power += plain;
        blessedPower += blessed;
    }

    user.CurPower = power;
    if (power > user.MaxPower) {
        // Sent before the two fields change, because the fact needs the old maximum and its hero.
        SendFactToStat("User", "SetMaxPower",
                       {{"old", std::to_string(user.MaxPower)},
                        {"oldHero", user.MaxPowerHero},
                        {"new", std::to_string(power)},
                        {"newHero", heroKind}});
        user.MaxPower = power;
        user.MaxPowerHero = heroKind;
    }
    state.PowerDebugStr = fmt::format("(cur: {}/{})", power, blessedPower);
    state.UpdatePowerLevelEvent();
}

void GameRules::UpdatePowerLevelAllForMax() {
    for (const std::string& kind : BarracksEnv().GetUnlockedHeroes())
        UpdatePowerLevel(kind, true);
    // The loop leaves CurPower and the debug text at the last unlocked hero, so this call without
    // an override sets them back to the selected one. MaxPower is not lowered by it.
    UpdatePowerLevel();
}

int GameRules::GetSpellsPowerLevel(std::string_view heroKind, std::optional<int> overridePresetIndex) {
    const vm::UserEnv& user = UserEnv();
    int power = 0;
    for (const DeckSpell& spell :
         user.GetSelectedSpellsOrDefault(heroKind, CardsPresetType::Library, overridePresetIndex)) {
        const int* level = user.SpellLevels.Find(spell.kind);
        // A spell without a stored level is reported and adds nothing, and the rest of the deck
        // still counts.
        if (!level) {
            Quorvane::ReportError("GameEnv",
                                  fmt::format("GetSpellsPowerLevel: failed, no in SpellLevels, kind: '{}', isDefault: "
                                              "'{}'",
                                              spell.kind, spell.isDefault));
            continue;
        }
        const VOCombatPlayerSpell* row = Conf::GetCombatPlayerSpell(spell.kind, *level);
        if (!row) {
            Quorvane::ReportError(
                "GameEnv", fmt::format("GetSpellsPowerLevel: failed, null spell Conf, kind: '{}', isDefault: '{}'",
                                       spell.kind, spell.isDefault));
            continue;
        }
        power += row->Power;
    }
    return power;
}

int GameRules::GetEquipmentPowerLevel(const Hero& hero) {
    int power = hero.TotalEquipmentPower();
    // A set's name is gathered once, so four worn pieces of one set cannot earn its bonus four
    // times. Null items and items without a set are passed over.
    std::vector<std::string> sets;
    for (const EquipmentPtr& item : hero.GetEquipments())
        if (item && item->EquipmentData && !item->EquipmentData->Set.empty() &&
            !Contains(sets, item->EquipmentData->Set))
            sets.push_back(item->EquipmentData->Set);
    for (const std::string& kind : sets) {
        const VOSet& set = Conf::GetSet(kind);
        // Amount is a threshold: with 4 required, four or more pieces add Power once and three add
        // nothing.
        if (hero.GetSetCount(kind) >= set.Amount)
            power += set.Power;
    }
    return power;
}

// Returns a reference to the session's own string, whose text is replaced by the next
// UpdatePowerLevel.
const std::string& GameRules::PowerDebugStr() {
    return rules_detail::Session().PowerDebugStr;
}

} // namespace vm
