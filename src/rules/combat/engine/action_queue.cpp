// The queue of what the player is to see of the rules' results.
#include "rules/combat/engine/combat_env.h"

namespace vm {
namespace {

/// Kinds after which the HUD is not refreshed, so they carry no snapshot.
bool CarriesNoSnapshot(const ActionRecord& record) {
    return std::holds_alternative<PlayerInitAction>(record) ||
           std::holds_alternative<ReturnToExplorationAction>(record) ||
           std::holds_alternative<PlayerMasteryAction>(record) ||
           std::holds_alternative<PlayerNoActionPointsAction>(record) ||
           std::holds_alternative<FillHandAction>(record) || std::holds_alternative<ShuffleDeckAction>(record) ||
           std::holds_alternative<EndAction>(record);
}

/// Kinds that change nothing worth a save before they are shown.
bool NeedsNoSave(const ActionRecord& record) {
    return std::holds_alternative<PlayerInitAction>(record) || std::holds_alternative<NowInitCombatAction>(record) ||
           std::holds_alternative<PlayerNewTurnAction>(record) || std::holds_alternative<FillHandAction>(record);
}

} // namespace

std::string DescribeMessages(const std::vector<CombatActionMessage>& messages) {
    std::string lines;
    for (const CombatActionMessage& message : messages)
        lines += fmt::format("target: {}, message: {};\n", message.UnitId, message.Message);
    return lines;
}

bool QueuedAction::IsUpdateInterface() const {
    return !CarriesNoSnapshot(Record);
}

bool QueuedAction::RequiresSave() const {
    return !NeedsNoSave(Record);
}

void CombatEnv::AddAction(ActionRecord record) {
    // Tested before the running check, so a stopped queue drops the action quietly even during a
    // run. The gathered messages stay where they are.
    if (StopAddAction)
        return;
    // Rules may not add actions while one is being run; the queue has to be filled before
    // BeginRunAction.
    if (m_IsActionRun)
        Fail("AddAction when running");
    QueuedAction& action = _actions.emplace_back(QueuedAction{std::move(record), {}, {}});
    // The new action takes over every message gathered so far and leaves the list empty, so no
    // later action shows them again.
    action.ActionMessages = std::exchange(AccumulatedMessages, {});
    // The snapshot is taken now, not when the action is shown. Callers must therefore change the
    // state first and add the action afterwards, or the HUD data will lag one step behind.
    if (action.IsUpdateInterface())
        action.Snapshot = UpdateInterfaceData{CreateUpdateHeroData(), CreateUpdateEnemyData(),
                                              CalcIncomingHealthDelta(), m_PlayerHandFreezeIndexes};
}

void CombatEnv::AddMessageAction(std::string message, int unitIndex, VOSpellHitType type) {
    // Nothing is queued yet: the message waits for the next AddAction to carry it.
    AccumulatedMessages.push_back({unitIndex, std::move(message), type});
}

void CombatEnv::TryShowAccumulatedMessages() {
    // A plain action serves as the carrier when messages are left over and no other action is due
    // to take them.
    if (!AccumulatedMessages.empty())
        AddAction(BaseCombatAction{});
}

bool CombatEnv::ActionsRequireSave() const {
    return std::ranges::any_of(_actions, &QueuedAction::RequiresSave);
}

std::optional<QueuedAction> CombatEnv::ShiftAction() {
    // An empty queue is a normal answer here, not a failure.
    if (_actions.empty())
        return std::nullopt;
    QueuedAction head = std::move(_actions.front());
    _actions.pop_front();
    return head;
}

void CombatEnv::BeginRunAction() {
    if (m_IsActionRun)
        Fail("action already running");
    // The flag is raised but not lowered here, so a second call fails until it has been cleared
    // elsewhere.
    m_IsActionRun = true;
    ++_runActionCounter;
}

} // namespace vm
