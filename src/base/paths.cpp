/*
 * Works out the folders for shipped content and for the player's data. Content and ThirdParty hang
 * on a root that is found once and kept, while UserData looks again on each call: first at the
 * named folder, then at the environment. SetUserData therefore has to come before CreateUserData
 * to have a say in what is made.
 */
#include "base/paths.h"

#include "base/error.h"

#include <cstdlib>

namespace vm {
namespace {

const Path& Root() {
    static const Path root = [] {
        std::error_code error;
        const Path program = std::filesystem::read_symlink("/proc/self/exe", error);
        // A program at /opt/game/bin/run looks for /opt/game/share/vellmoor; if that is no folder,
        // the source tree serves instead.
        const Path installed = program.parent_path().parent_path() / "share/vellmoor";
        return std::filesystem::is_directory(installed, error) ? installed : Path(VELLMOOR_SOURCE_DIR);
    }();
    return root;
}

Path& ChosenUserData() {
    static Path folder;
    return folder;
}

} // namespace

Path Paths::Content() {
    return Root() / "data";
}
Path Paths::ThirdParty() {
    return Root() / "third_party";
}

Path Paths::UserData() {
    // An empty path means no choice, so passing one to SetUserData brings the default back.
    if (!ChosenUserData().empty())
        return ChosenUserData();
    if (std::optional<Path> folder = DefaultUserData())
        return *std::move(folder);
    Fail("There is no home folder to keep the saves in; name a folder with --data-dir");
}

void Paths::SetUserData(Path folder) {
    ChosenUserData() = std::move(folder);
}

std::optional<Path> Paths::DefaultUserData() {
    // A relative path would depend on the working directory, so it is passed over and HOME is
    // tried.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && Path(data).is_absolute())
        return Path(data) / "vellmoor";
    if (const char* home = std::getenv("HOME"); home && *home)
        return Path(home) / ".local/share/vellmoor";
    return std::nullopt;
}

void Paths::CreateUserData() {
    const Path folder = UserData();
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error))
        Fail("The data folder {} is a file; name a folder with --data-dir", folder.string());
    // Makes missing parents too, and a folder that is already there is no error.
    std::filesystem::create_directories(folder, error);
    if (error)
        Fail("Cannot make the data folder {}: {}", folder.string(), error.message());
}

std::string_view GameVersion() {
    return VELLMOOR_VERSION;
}

std::string_view BundleVersion() {
    return VELLMOOR_BUNDLE_VERSION;
}

std::string BuildVersion() {
    return "v." + std::string(GameVersion()) + "." + std::string(BundleVersion());
}

} // namespace vm
