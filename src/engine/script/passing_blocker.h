#pragma once

#include "engine/scene/component.h"

#include <vector>

namespace vm::script {

/// Marks a catcher of presses that stands only for a moment, such as the one over a dialog while its clip plays. A
/// script's pointer waits for it to go, as a player would, instead of finding its target covered.
class PassingBlocker : public Component {
public:
    PassingBlocker();
    ~PassingBlocker() override;
    PassingBlocker(const PassingBlocker&) = delete;
    PassingBlocker& operator=(const PassingBlocker&) = delete;
    PassingBlocker(PassingBlocker&&) = delete;
    PassingBlocker& operator=(PassingBlocker&&) = delete;

    /// Whether any of them is shown now.
    static bool AnyShown();

private:
    static std::vector<const PassingBlocker*>& All();
};

} // namespace vm::script
