#pragma once

#include "rules/combat/spells/base_spell.h"

namespace vm {

/// A card that hits its primary target and then random ones among its targets, two to five times in all.
class MultihitSpell final : public BasePlayerSpell {
public:
    using BasePlayerSpell::BasePlayerSpell;

    UnitAction Cast(CombatEnv& env, CombatUnit& caster, UnitSelections targets, bool primaryCast = true) override;

protected:
    /// The stacks change once per card, from all of its hits.
    void ApplyPersistenceStacks(const CombatUnit&, const std::vector<int>&) override {}
};

/// A card after which the player draws more cards.
class AdditionSpell final : public BasePlayerSpell {
public:
    explicit AdditionSpell(const VOCombatPlayerSpell& data);

    int BonusCardRecovery() const override { return _bonusCardRecovery; }

protected:
    void Custom(Casting&) override {}

private:
    int _bonusCardRecovery = 0;
};

/// What a custom action of these kinds does comes from their other actions; the action itself only says so.
void PostNotImplemented(CombatEnv& env);

template <class Base, class Data>
class MessageSpell : public Base {
public:
    explicit MessageSpell(const Data& data) : Base(data) {}

protected:
    void Custom(BaseSpell::Casting& cast) override { PostNotImplemented(cast.env); }
};

using ResetSpell = MessageSpell<BasePlayerSpell, VOCombatPlayerSpell>;
using ActionSpell = MessageSpell<BasePlayerSpell, VOCombatPlayerSpell>;
using BurnCardSpell = MessageSpell<BaseEnemySpell, VOCombatEnemySpell>;
using ChangePathSpell = MessageSpell<BaseEnemySpell, VOCombatEnemySpell>;

/// Cleanses through its configured actions; only certain targetings are allowed.
class CleansingEnemySpell final : public MessageSpell<BaseEnemySpell, VOCombatEnemySpell> {
public:
    explicit CleansingEnemySpell(const VOCombatEnemySpell& data);

    bool TargetNegativeEffects() const { return m_TargetNegativeEffects; }

private:
    bool m_TargetNegativeEffects;
};

/// Takes the hero's run gold and heals the thief for each coin.
class StealGoldSpell final : public BaseEnemySpell {
public:
    explicit StealGoldSpell(const VOCombatEnemySpell& data);

protected:
    void Custom(Casting& cast) override;

private:
    int goldValue;
    int healPerGoldValue;
};

/// Hits and heals the caster by what it dealt.
class VampirismSpell final : public BaseEnemySpell {
public:
    explicit VampirismSpell(const VOCombatEnemySpell& data);

    int CustomCalcIncomingDamage(const IReadOnlyCombatUnit& caster) const override;

protected:
    void Custom(Casting& cast) override;

private:
    std::optional<SpellActionCustomValue> actionValue;
};

/// The rating boss's last blow, as its table row decides.
class FinalAttackSpell final : public BaseEnemySpell {
public:
    using BaseEnemySpell::BaseEnemySpell;

protected:
    void Custom(Casting& cast) override;
};

} // namespace vm
