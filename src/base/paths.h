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
    /// Where the saves go when no folder is named, or nothing when there is no home folder.
    static std::optional<Path> DefaultUserData();
    /// Makes the saves' folder if it is not there yet, failing with a sentence a player can act on.
    static void CreateUserData();
};

/// The game's version, as in "1.2.3".
std::string_view GameVersion();
/// The build of that version, counted up with each package of the same version.
std::string_view BundleVersion();
/// What the player and every program's --version show, as in "v.1.2.3.4".
std::string BuildVersion();

} // namespace vm
