// Rules whose declarations exist before their bodies. Each throws until its own file defines it; delete an entry
// when that happens. This file must be empty, and then removed, before the rules are called done.
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"

#include <stdexcept>

namespace vm {

namespace {
[[noreturn]] void Unbuilt(const char* what) {
    throw std::logic_error(std::string(what) + " is not built yet");
}
} // namespace

std::string Conf::csvVariance;
std::string Conf::csvOverride;

const VOEquipment* Conf::GetEquipment(EquipmentType, std::string_view, int) {
    Unbuilt("Conf::GetEquipment");
}
const VOCombatEffect* Conf::GetCombatEffect(std::string_view) {
    Unbuilt("Conf::GetCombatEffect");
}
bool Conf::IsPermanentEffect(std::string_view) {
    Unbuilt("Conf::IsPermanentEffect");
}
const VOCombatPlayerSpell* Conf::GetCombatPlayerSpell(std::string_view, int) {
    Unbuilt("Conf::GetCombatPlayerSpell");
}
const VOClassBonus* Conf::GetClassBonus(std::string_view, int) {
    Unbuilt("Conf::GetClassBonus");
}
TRarity Conf::GetEquipmentRandomRarityType(std::string_view, std::string&) {
    Unbuilt("Conf::GetEquipmentRandomRarityType");
}
TRarity Conf::GetCardRandomRarity(std::string_view) {
    Unbuilt("Conf::GetCardRandomRarity");
}

std::string OnHitActionStealGold::ApplyAction(CombatEnv&, CombatUnit&, CombatUnit&, int) const {
    Unbuilt("OnHitActionStealGold::ApplyAction");
}
std::string OnHitActionVampirism::ApplyAction(CombatEnv&, CombatUnit&, CombatUnit&, int) const {
    Unbuilt("OnHitActionVampirism::ApplyAction");
}

void CombatEnv::CheckFreezeHandEffect() {
    Unbuilt("CombatEnv::CheckFreezeHandEffect");
}
DamageRecord CombatEnv::ApplyDamage(CombatUnit&, int, bool, bool, bool, bool) {
    Unbuilt("CombatEnv::ApplyDamage");
}
EffectRecord CombatEnv::AddEffect(CombatUnit&, const CombatEffectDesc&, bool, bool) {
    Unbuilt("CombatEnv::AddEffect");
}
void CombatEnv::RemoveEffect(CombatUnit&, int) {
    Unbuilt("CombatEnv::RemoveEffect");
}

} // namespace vm
