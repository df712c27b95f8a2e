/*
 * Keeps one shared list of raw pointers to enabled markers: enabling appends the component and
 * disabling erases it, so the two must stay paired.
 */
#include "engine/ui/hint_mark.h"

#include <algorithm>

namespace vm {
namespace {

std::vector<const ClearOfHints*>& RunningClears() {
    static std::vector<const ClearOfHints*> running;
    return running;
}

} // namespace

const std::vector<const ClearOfHints*>& ClearOfHints::Running() {
    return RunningClears();
}

void ClearOfHints::OnEnabled() {
    RunningClears().push_back(this);
}

void ClearOfHints::OnDisabled() {
    std::erase(RunningClears(), this);
}

} // namespace vm
