// Which cards of the hero's hand are frozen.
#include "base/collections.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/util/utils.h"

namespace vm {

// Gives each card in hand a random key, sorts by key and freezes the first few. The old list is
// dropped before the early returns, so a freeze ends once the effect is gone.
void CombatEnv::CheckFreezeHandEffect() {
    m_PlayerHandFreezeIndexes.clear();
    if (m_PlayerHand.empty() || !m_PlayerHero)
        return;
    const int count = m_PlayerHero->GetMechanicValue(EffectMechanic::FreezeHand);
    if (count <= 0)
        return;

    struct Keyed {
        int key;
        int spellIndex;
    };
    std::vector<Keyed> shuffled;
    shuffled.reserve(m_PlayerHand.size());
    for (const PlayerSpell& card : m_PlayerHand)
        shuffled.push_back({Utils::RandomNext(), card.SpellIndex()});
    StableSortBy(shuffled, &Keyed::key);
    // A count of 7 with five cards in hand freezes all five.
    for (int i = 0; i < std::min(count, SizeOf(shuffled)); ++i)
        m_PlayerHandFreezeIndexes.push_back(shuffled[static_cast<std::size_t>(i)].spellIndex);
}

} // namespace vm
