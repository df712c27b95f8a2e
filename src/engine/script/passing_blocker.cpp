/*
 * Keeps a list of the live blockers, which each joins on construction and leaves on destruction,
 * so AnyShown can ask them all.
 */
#include "engine/script/passing_blocker.h"

#include "engine/scene/node.h"
#include "engine/script/script_targets.h"

#include <algorithm>

namespace vm::script {

PassingBlocker::PassingBlocker() {
    All().push_back(this);
}

PassingBlocker::~PassingBlocker() {
    std::erase(All(), this);
}

std::vector<const PassingBlocker*>& PassingBlocker::All() {
    // Made on first use, so it exists before the first blocker joins.
    static std::vector<const PassingBlocker*> all;
    return all;
}

bool PassingBlocker::AnyShown() {
    return std::ranges::any_of(
        All(), [](const PassingBlocker* blocker) { return blocker->IsRunning() && IsShown(blocker->GetNode()); });
}

} // namespace vm::script
