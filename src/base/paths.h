#pragma once

#include "base/files.h"

namespace vm {

/// Where the game's files are.
class Paths {
public:
    /// The shipped content: share/vellmoor/data beside an installed program, else data/ in the source tree.
    static Path Content();
    /// What the set-up script fetched, found in the same way.
    static Path ThirdParty();
    /// Saves, preferences and logs: $XDG_DATA_HOME/vellmoor unless set.
    static Path UserData();
    static void SetUserData(Path folder);
};

/// The game's version, as in "1.2.3".
std::string_view GameVersion();

} // namespace vm
