#pragma once

#include "kit/quorvane.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/config/conf.h"
#include "rules/config/enemies.h"
#include "rules/config/spells.h"

#include <gtest/gtest.h>

namespace vm::test {

/// Whether the fixtures' table puts the kind in the negative category.
inline bool IsHarmfulKind(std::string_view kind) {
    for (std::string_view harmful :
         {"poison", "poison_health", "ignite", "ignite_physical", "spoilage", "freeze", "stun", "silence", "madness",
          "weakness", "deathmark", "blockhealing", "highapcost", "burn_ap", "burn_ap_cell", "freeze_hand", "holy_stack",
          "bleeding_stack"})
        if (kind == harmful)
            return true;
    return false;
}

/// A row for every effect kind, with a visual named after it.
inline void AddEffectRows() {
    for (const std::string& kind : CombatHelper::EffectKinds()) {
        VOCombatEffect row;
        row.Kind = kind;
        row.VFX = "vfx_" + kind;
        if (IsHarmfulKind(kind))
            row.Category = EffectCategory::Negative;
        Conf::CombatEffects.Add(row);
    }
}

inline CombatEffectDesc MakeDesc(std::string kind, std::vector<int> values, std::string saveData = {}) {
    CombatEffectDesc desc;
    desc.Kind = std::move(kind);
    desc.Values = std::move(values);
    desc.SaveData = std::move(saveData);
    return desc;
}

/// A spell's verb with its value, as a table's row gives them.
inline VOCombatSpellAction MakeAction(SpellAction action, ISpellActionValue value) {
    return {action, std::move(value)};
}

/// The value of an action that lays an effect, its numbers still to be scaled by the caster.
inline ISpellActionValue MakeEffectValue(std::string kind, std::vector<int> values) {
    return SpellActionEffectValue::FromDesc(MakeDesc(std::move(kind), std::move(values)));
}

/// A table row for every effect kind, harmful ones in the negative category, and the error reports caught.
class EffectsFixture : public testing::Test {
protected:
    EffectsFixture() {
        AddEffectRows();
        VOClassBonus bonus;
        bonus.Kind = "hr_knight";
        bonus.Level = 1;
        bonus.Effects = {{EffectMechanic::ModifyDamage, 10},
                         {EffectMechanic::ModifyMaxHealth, 20},
                         {EffectMechanic::ModifyDefence, 5}};
        Conf::ClassBonuses.Add(bonus);
        enemyRow.Kind = "en_wolf";
        enemyRow.Health = 100;
        enemyRow.Damage = 10;
    }
    ~EffectsFixture() override {
        Conf::CombatEffects.clear();
        Conf::ClassBonuses.clear();
    }

    static CombatEffectDesc Desc(std::string kind, std::vector<int> values, std::string saveData = {}) {
        return MakeDesc(std::move(kind), std::move(values), std::move(saveData));
    }

    /// Through the registry, as a fight or a save would make it.
    EffectPtr Create(const CombatEffectDesc& desc, bool beforeCombat = false) {
        return CombatHelper::CreateEffect(desc, beforeCombat);
    }

    std::shared_ptr<CombatEnemy> Enemy(std::vector<std::string> immunities = {}) {
        return std::make_shared<CombatEnemy>(enemyRow, true, CombatUnitPosition::FrontCenter, nullptr, 1.f, 1.f, 1.f,
                                             1.f, std::move(immunities));
    }

    std::vector<kit::ErrorReport> errors;
    Connection errorsConnection =
        Quorvane::ErrorReported().Subscribe([this](const kit::ErrorReport& report) { errors.push_back(report); });
    VOCombatEnemy enemyRow;
};

} // namespace vm::test
