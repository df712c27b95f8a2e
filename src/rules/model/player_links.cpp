/*
 * Holds one shared set of hooks and wraps three of them in static calls that accept an empty hook,
 * so callers need no test of their own.
 */
#include "rules/model/player_links.h"

#include "kit/quorvane.h"
#include "rules/save/save_manager.h"

namespace vm {

PlayerLinks& PlayerLinks::Get() {
    static PlayerLinks links;
    return links;
}

// Assigning a fresh value clears the pointers and hooks in place, so references obtained from Get
// stay valid.
void PlayerLinks::Reset() {
    Get() = {};
}

bool PlayerLinks::Check(const std::optional<VORequirement>& requirement) {
    const auto& check = Get().CheckRequirement;
    return !requirement || !check || check(*requirement);
}

void PlayerLinks::Fact(std::string_view placement, std::string_view action, const FactArgs& args, bool mmp) {
    // Analytics never stop a rule.
    try {
        if (const auto& send = Get().SendFact)
            send(placement, action, args, mmp);
    } catch (const std::exception& error) {
        Quorvane::ReportError(error, "SendFactToStat");
    }
}

void PlayerLinks::RequestSave(SaveProgress progress) {
    if (const auto& save = Get().Save)
        save(progress);
}

} // namespace vm
