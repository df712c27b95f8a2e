// Enemies entering a fight: scaled for their cell, placed, and shown.
#include "base/collections.h"
#include "kit/lang.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/spells/base_spell.h"
#include "rules/config/conf.h"
#include "rules/config/enemies.h"
#include "rules/config/references.h"
#include "rules/util/utils.h"

#include <stdexcept>

namespace vm {
namespace {

// The row that CellMultiplier counts from: growth depends on the distance from the start cell, not
// on the row number itself.
int StartRow(const VOBoardMap& map) {
    return Single(
               map.Cells, [](const VOBoardCell& cell) { return cell.Type == BoardCellType::Start; }, "start cell")
        .PosY;
}

/// The growth of an enemy's numbers along the board, and for a surprise or the final fight.
float CellMultiplier(const VOBoardMap& map, const VOBoardCell& cell, VOBoardEnemyType type, float gain, int gainStep,
                     float surprise, float final) {
    // Integer division drops a begun step: with the start in row 0 and gainStep 3, a cell in row 7
    // gives 2 steps. A gainStep of zero means no growth, and testing it first avoids a division by
    // zero.
    const int steps = gainStep == 0 ? 0 : (cell.PosY - StartRow(map)) / gainStep;
    // Growth is linear, not compounded: a gain of 0.1 over 2 steps gives 1.2, and 0 steps give 1,
    // which leaves the number unchanged.
    float multiplier = gain * static_cast<float>(steps) + 1;
    if (type == VOBoardEnemyType::HardCommon || type == VOBoardEnemyType::HardBoss)
        multiplier *= surprise;
    // The two multipliers stack, so a HardCommon enemy on the final cell gets both. Boss is exempt
    // from the final one, but HardBoss is not.
    if (map.IsFinalCell(cell.PosX, cell.PosY) && type != VOBoardEnemyType::Boss)
        multiplier *= final;
    return multiplier;
}

// The places open to each type of enemy. The order within a list has no effect on the outcome,
// because SpawnEnemies draws from it at random.
std::vector<CombatUnitPosition> SpawnPlaces(VOCombatEnemyType type, std::optional<CombatUnitPosition> origin) {
    using enum CombatUnitPosition;
    switch (type) {
    case VOCombatEnemyType::Any:
        return {RearLeft, FrontLeft, RearRight, FrontRight, FrontCenter, RearCenter};
    case VOCombatEnemyType::Melee:
        return {FrontLeft, FrontRight, FrontCenter};
    case VOCombatEnemyType::Range:
        return {RearLeft, RearRight, RearCenter};
    case VOCombatEnemyType::Boss:
        // A boss has no places of its own: the caller must name one, as OnDeathActionSpawn does
        // with the place of its caster.
        if (!origin)
            Fail("boss spawn requires originPosition");
        return {*origin};
    default:
        throw std::out_of_range("Type: " + EnumName(type));
    }
}

} // namespace

// When the current position is the second cell of DeathTokenCellReplacement, the first cell of the
// pair counts as the fight's cell. Summoned enemies are then scaled by that cell and not by the
// one stood on.
MapPos CombatEnv::FightCellPosition() const {
    const MapPos position = CurrentPosition();
    if (DeathTokenCellReplacement && DeathTokenCellReplacement->second == position)
        return DeathTokenCellReplacement->first;
    return position;
}

float CombatEnv::CalcEnemyModHealth(const VOBoardCell& cell, VOBoardEnemyType type) const {
    return CellMultiplier(Map(), cell, type, m_Balance.AddHealth, m_Balance.GainStep,
                          References::SURPRISE_ENEMY_HEALTH_MULTIPLIER, References::FINAL_ENEMY_HEALTH_MULTIPLIER);
}

float CombatEnv::CalcEnemyModDamage(const VOBoardCell& cell, VOBoardEnemyType type) const {
    return CellMultiplier(Map(), cell, type, m_Balance.AddDamage, m_Balance.GainStep,
                          References::SURPRISE_ENEMY_DAMAGE_MULTIPLIER, References::FINAL_ENEMY_DAMAGE_MULTIPLIER);
}

// Builds one enemy and enters it in m_Enemies, but adds no action to show it. The caller must pass
// the new enemies to SpawnEnemies afterwards for that.
std::shared_ptr<CombatEnemy> CombatEnv::CreateEnemy(const VOBoardCell& cell, const VOCombatEnemy& combatEnemy,
                                                    VOBoardEnemyType type, CombatUnitPosition position,
                                                    const std::optional<Kinds>& overrideImmunities) {
    // One fighter a place: the screen stands one figure there and a card let go there is meant for that one.
    if (std::ranges::any_of(m_Enemies, [&](const auto& enemy) { return enemy->UnitPosition() == position; }))
        Fail("CreateEnemy: {} is taken", EnumName(position));
    std::shared_ptr<BaseEnemySpell> spell;
    // An empty Special leaves the spell null. A named one must have a row for its rarity, or
    // creation stops here before m_Enemies is touched.
    if (!combatEnemy.Special.empty())
        spell = CombatHelper::CreateSpell(
            Require(Conf::GetCombatEnemySpell(combatEnemy.Special, combatEnemy.SpecialRarity), "The enemy's special"));
    auto enemy = std::make_shared<CombatEnemy>(combatEnemy, true, position, std::move(spell), m_Balance.BaseHealth,
                                               CalcEnemyModHealth(cell, type), m_Balance.BaseDamage,
                                               CalcEnemyModDamage(cell, type), overrideImmunities);
    // The spawn effect is applied before the enemy joins m_Enemies, so anything that walks that
    // list meanwhile does not meet the newcomer.
    if (combatEnemy.OnSpawn)
        combatEnemy.OnSpawn->ApplyEffect(*this, *enemy);
    m_Enemies.push_back(enemy);
    return enemy;
}

// Announces enemies that CreateEnemy has already entered in m_Enemies. Everyone's stats are
// refreshed first, the newcomers' included, so that the data put in the action is taken after the
// refresh.
void CombatEnv::SpawnEnemies(const EnemyList& enemies) {
    for (const auto& enemy : m_Enemies)
        enemy->UpdateStats(*this);
    if (m_PlayerHero)
        m_PlayerHero->UpdateStats(*this);
    SpawnEnemyAction action;
    for (const auto& enemy : enemies)
        action.Enemies.push_back(UpdateEnemyData::Create(*enemy));
    AddAction(std::move(action));
}

void CombatEnv::SpawnEnemies(const std::string& kind, int count, std::optional<CombatUnitPosition> originPosition) {
    const MapPos at = FightCellPosition();
    const VOBoardCell& cell = Require(Map().GetCell(at.X, at.Y), "The fight's cell");
    // On a cell that is not of type Enemy the summoned ones count as HardCommon, which brings in
    // the surprise multipliers of CellMultiplier.
    const VOBoardEnemyType type =
        cell.Type == BoardCellType::Enemy ? VOBoardEnemyType::Common : VOBoardEnemyType::HardCommon;
    const VOCombatEnemy& record = Require(Conf::GetCombatEnemy(kind), "The summoned enemy");

    std::vector<CombatUnitPosition> places = SpawnPlaces(record.Type, originPosition);
    // Every place an enemy holds is taken, a dead one's too until it leaves.
    for (const auto& enemy : m_Enemies)
        std::erase(places, enemy->UnitPosition());
    EnemyList spawned;
    // Stops early when the places run out: a Melee kind with FrontLeft already held and a count of
    // 3 gives two enemies. A drawn place is erased at once, since CreateEnemy fails on a place
    // that is taken.
    for (int i = 0; i < count && !places.empty(); ++i) {
        const int drawn = Utils::RandomIndex(places);
        const CombatUnitPosition place = places[static_cast<std::size_t>(drawn)];
        places.erase(places.begin() + drawn);
        spawned.push_back(CreateEnemy(cell, record, type, place));
    }
    SpawnEnemies(spawned);
}

} // namespace vm

namespace vm {

// The caster's place goes along as the origin, which SpawnPlaces uses for a record of type Boss
// and ignores for the others.
std::string OnDeathActionSpawn::ApplyAction(CombatEnv& combatEnv, CombatUnit& caster) const {
    combatEnv.SpawnEnemies(SpawnKind, SpawnCount, caster.UnitPosition());
    return Lang::getReplaceString(
        Kind(), {{"__VALUE1__", Lang::GetString(SpawnKind)}, {"__VALUE2__", std::to_string(SpawnCount)}});
}

} // namespace vm
