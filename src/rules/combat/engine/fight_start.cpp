// A fight begins on an enemy cell: its slots are filled, perhaps with a mimic, an elite or a totem, and the first
// turns are dealt. Then the enemies' side of each round.
#include "base/collections.h"
#include "base/log.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/activity_records.h"
#include "rules/config/conf.h"
#include "rules/config/conf_utils.h"
#include "rules/config/enemies.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/user_env.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

using enum CombatUnitPosition;

/// The cell's six digits name the slots in this order.
constexpr std::array CellSlotPositions{FrontLeft, RearLeft, FrontCenter, RearCenter, FrontRight, RearRight};

} // namespace

// The fight is built in passes over a slot map. The cell's own types are copied in, a mimic or an
// elite may then overwrite a slot, each filled slot becomes an enemy, and a totem may take a slot
// still free. Only after that are the enemies' plans, the deck and the hero's first hand made.
void CombatEnv::InitCombatMode(const VOBoardCell& cell, bool isMimic) {
    m_InCombat = true;
    MapPos target{cell.PosX, cell.PosY};
    // The replacement moves only the coordinates used for the action and for the final-cell test
    // of the elite. The enemies still come from the cell passed in, and the statistics test at the
    // end uses that cell's own position.
    if (DeathTokenCellReplacement && DeathTokenCellReplacement->first == target)
        target = DeathTokenCellReplacement->second;
    AddAction(PlayCellEnemyAction{target.X, target.Y, isMimic});
    if (cell.Type != BoardCellType::Enemy)
        Fail("InitCombatMode cell expected to be Enemy Type");

    OrderedMap<CombatUnitPosition, VOBoardEnemyType> slots;
    // A shorter list leaves the remaining slots Empty: three entries fill FrontLeft, RearLeft and
    // FrontCenter. Entries past the sixth are ignored.
    for (size_t i = 0; i < CellSlotPositions.size(); ++i)
        slots.Add(CellSlotPositions[i], i < cell.Enemies().size() ? cell.Enemies()[i] : VOBoardEnemyType::Empty);
    // Holds the rows a slot must choose from. A slot without an entry is looked up with no
    // candidate list.
    OrderedMap<CombatUnitPosition, std::vector<const VOCombatEnemy*>> custom;

    const VOBoardMap& map = Map();
    bool mimic =
        !m_MimicSpawnLocked && map.IsRegularMap() && GameRules::CheckRequirement(References::MIMIC_REQUIREMENT);
    bool elite = false, finalElite = false;
    // An ordinary elite needs its lock open and enough fights behind it, and still has to win a
    // roll below. On the final cell neither the lock, the fight count nor the roll applies.
    if (map.IsRegularMap() && !m_Balance.Elites.empty() && GameRules::CheckRequirement(References::ELITE_REQUIREMENT)) {
        elite = !m_EliteSpawnLocked && combatsCount >= References::ELITE_SPAWN_COMBAT_COUNT_REQ;
        finalElite = map.IsFinalCell(target.X, target.Y);
    }
    std::vector<const VOCombatEnemy*> eventElites;
    const VODiceEvent* event = GameRules::DiceEventEnv().CurrentEvent();
    if (event && !event->EventId.empty())
        for (const VOEventableEnemy& row : Conf::CombatEventEnemies)
            if (row.IsEventable() && row.Event == event->EventId && row.Type == VOCombatEnemyType::Elite)
                eventElites.push_back(&row);
    // The event elite comes at a combat count of exactly 3, not from 3 onwards. The other flags
    // are cleared for it because the mimic branch is tested first and would otherwise take its
    // place.
    const bool eventElite = map.IsBonusMap() && !eventElites.empty() && !m_EventEliteSpawnLocked && combatsCount == 3;
    if (eventElite)
        mimic = elite = finalElite = false;

    std::vector<CombatUnitPosition> free;
    // A strong enemy set by the cell itself cancels the mimic and both regular elite flags. The
    // same pass collects the empty slots for later draws.
    for (const auto& [position, type] : slots) {
        switch (type) {
        case VOBoardEnemyType::Boss:
        case VOBoardEnemyType::HardBoss:
        case VOBoardEnemyType::HardCommon:
        case VOBoardEnemyType::Mimic:
        case VOBoardEnemyType::BossMimic:
        case VOBoardEnemyType::Elite:
            mimic = elite = finalElite = false;
            break;
        case VOBoardEnemyType::Empty:
            free.push_back(position);
            break;
        default:
            break;
        }
    }
    // Takes a random empty slot and strikes it from the list, so the same slot is not handed out
    // twice. Callers must check that the list is not empty first.
    const auto takeFree = [&] {
        const int index = ConfUtils::RandomIndex(free);
        const CombatUnitPosition position = free.at(index);
        free.erase(free.begin() + index);
        return position;
    };
    // A mimic goes into an empty slot, so the group grows by one. When its roll misses, the elite
    // branch is still tried.
    if (mimic && !free.empty() && Utils::TestPercent(References::MIMIC_SPAWN_COMBAT)) {
        *slots.Find(takeFree()) = VOBoardEnemyType::Mimic;
    } else if (eventElite || finalElite || (elite && Utils::TestPercent(References::ELITE_SPAWN_COMBAT))) {
        std::vector<CombatUnitPosition> occupied;
        for (const auto& [position, type] : slots)
            if (type != VOBoardEnemyType::Empty)
                occupied.push_back(position);
        // The elite takes the rear centre; the group keeps its size.
        if (!Contains(occupied, RearCenter) && !occupied.empty()) {
            // With FrontLeft and FrontCenter filled, FrontCenter is emptied and the elite stands
            // in RearCenter, so there are still two. If RearCenter is already filled, nothing is
            // emptied and the elite replaces the enemy there.
            const CombatUnitPosition emptied =
                Contains(occupied, FrontCenter) ? FrontCenter : occupied.at(Utils::RandomIndex(occupied));
            *slots.Find(emptied) = VOBoardEnemyType::Empty;
        }
        *slots.Find(RearCenter) = VOBoardEnemyType::Elite;
        if (eventElite)
            custom.Add(RearCenter, eventElites);
    }

    std::vector<std::string> exclusions;
    std::vector<const VOCombatEnemy*> totems;
    for (const VOCombatEnemy& row : Conf::CombatEnemies)
        if (row.IsTotem())
            totems.push_back(&row);
    EnemyList fighters;
    // Slots are filled one after another, and each enemy can narrow the choice for the next
    // through the shared exclusions. The limits are counted over m_Enemies, not over the local
    // fighters list.
    const auto addEnemy = [&](VOBoardEnemyType type, CombatUnitPosition position,
                              const std::vector<const VOCombatEnemy*>* candidates) {
        if (type == VOBoardEnemyType::Empty)
            return;
        const VOCombatEnemy& row = Conf::GetCombatEnemyByTypePosition(
            m_Balance, type, position, exclusions, candidates ? *candidates : std::vector<const VOCombatEnemy*>{},
            IsRatingMap());
        // The comparison is by address, so the row must be one of the listed config rows.
        // Otherwise the slot stays empty.
        if (candidates && !Contains(*candidates, &row))
            return;
        std::shared_ptr<CombatEnemy> enemy = CreateEnemy(cell, row, type, position, m_RatingImmunities);
        fighters.push_back(enemy);
        const int limit = row.IsTotem() ? References::MAX_TOTEM_DUPLICATES : References::MAX_ENEMY_DUPLICATES;
        const auto same =
            std::ranges::count_if(m_Enemies, [&](const auto& other) { return other->Kind() == row.Kind; });
        // With a limit of 2, the second enemy of a kind puts that kind on the list, and the
        // following lookups receive it as excluded.
        if (same >= limit && !Contains(exclusions, row.Kind))
            exclusions.push_back(row.Kind);
        const auto totemCount = std::ranges::count_if(m_Enemies, [](const auto& other) { return other->IsTotem(); });
        // Once the overall totem cap is reached, all totem kinds are excluded, including those not
        // yet on the field.
        if (row.IsTotem() && totemCount >= References::MAX_TOTEM_ALL)
            for (const VOCombatEnemy* totem : totems)
                if (!Contains(exclusions, totem->Kind))
                    exclusions.push_back(totem->Kind);
        // The locks are set by the enemy actually created, not by the roll, so a mimic or elite
        // written in the cell also locks later spawns.
        if (enemy->IsMimic()) {
            m_EncounterWithMimic = true;
            m_MimicSpawnLocked = true;
        } else if (enemy->IsElite()) {
            (row.IsEventable() ? m_EventEliteSpawnLocked : m_EliteSpawnLocked) = true;
        }
    };
    for (const auto& [position, type] : slots)
        addEnemy(type, position, custom.Find(position));

    const bool special = std::ranges::any_of(m_Enemies, [](const auto& e) { return e->IsMimic() || e->IsElite(); });
    if (!special && !IsRatingMap() && !free.empty() && Utils::TestPercent(References::TOTEM_SPAWN_COMBAT)) {
        std::vector<const VOCombatEnemy*> possible;
        for (const VOCombatEnemy* totem : totems)
            if (std::ranges::none_of(m_Enemies, [&](const auto& e) { return e->Kind() == totem->Kind; }))
                possible.push_back(totem);
        if (possible.empty()) {
            Log::Warning("CombatEnv.Init: no possibleToSpawnTotems");
        } else {
            // The overall cap may have excluded these kinds while the slots were filled. They are
            // lifted again, or the lookup would be given candidates that it must also exclude.
            for (const VOCombatEnemy* totem : possible)
                std::erase(exclusions, totem->Kind);
            // The totem is looked up with the strength of its group: one HardCommon in the cell is
            // enough to ask for a HardCommon totem.
            const bool hard = std::ranges::any_of(
                cell.Enemies(), [](VOBoardEnemyType type) { return type == VOBoardEnemyType::HardCommon; });
            addEnemy(hard ? VOBoardEnemyType::HardCommon : VOBoardEnemyType::Common, takeFree(), &possible);
        }
    }

    PlanEnemiesTurn(true);
    SpawnEnemies(fighters);
    // The shuffle has to come before PlayerNewTurn, which draws the opening hand from this deck.
    ShuffleDeck();
    PlayerNewTurn(true);
    if (map.IsRegularMap() && map.IsFinalCell(cell.PosX, cell.PosY))
        _user.TrySendStatisticsMapFlag(map.Id, m_Difficulty, StatisticsMapStage::StartFinaleBattleLevel);
}

// Each living enemy takes its turn in list order, and the health checks around the effects let one
// that dies at the start of its turn drop out before acting. A defeat ends the method at once, an
// empty field completes the fight, and otherwise the next round opens.
void CombatEnv::EnemyNewTurn() {
    if (!m_InCombat)
        Fail("Cant enemy turn not in combat");
    TryPrepareUnitsForRatingFinal();
    // The loop runs over a copy of the shared pointers, so a change to m_Enemies during a turn
    // neither upsets the iteration nor frees the enemy that is acting.
    const EnemyList enemies = m_Enemies;
    for (const std::shared_ptr<CombatEnemy>& enemy : enemies) {
        CheckEnemyCondition(*enemy);
        if (enemy->CurrentHealth() <= 0)
            continue;
        ProcessNewTurnUnitEffects(*enemy);
        CheckEnemyCondition(*enemy);
        if (enemy->CurrentHealth() <= 0)
            continue;
        // Marked before the turn is played, so that CalcIncomingHealthDelta does not forecast this
        // enemy's blow a second time while it is landing. Both ways out of the loop clear the
        // list.
        m_EnemyHadTurnIndexes.push_back(enemy->UnitIndex());
        EnemyTurn(*enemy);
        if (CheckDefeatCondition()) {
            lastHitEnemyIndex = enemy->UnitIndex();
            m_EnemyHadTurnIndexes.clear();
            return;
        }
        CheckEnemyCondition(*enemy);
    }
    m_EnemyHadTurnIndexes.clear();
    if (m_Enemies.empty())
        return CompleteCombatMode();
    TryGenRatingSelectBonus();
    const RatingRoundActionType step = TryAddRatingSelectBonusActions(true);
    // A pending offer holds the round here. TryAddActionRatingRound calls NextAction once that
    // offer closes.
    if (step != RatingRoundActionType::None) {
        RatingRoundAction = step;
        return;
    }
    NextAction();
}

// Opens every round after the first: the enemies plan, then the hero's turn starts with fromInit
// false.
void CombatEnv::NextAction() {
    PlanEnemiesTurn(true);
    PlayerNewTurn(false);
}

} // namespace vm
