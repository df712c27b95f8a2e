#pragma once

#include "engine/ui/dev_console.h"

namespace vm::game {

/// Sits on the developer console's node: keeps the console quiet for players and has it pop up errors once the server
/// makes this an admin device.
class DevConsoleAdjuster : public Component {
public:
    /// Errors for true, None for false. False when the console is not enabled or failed, which is only logged.
    static bool SwitchErrorMode(bool showErrors);

protected:
    void OnCreated() override;
};

} // namespace vm::game
