#include "game/shell/kill_commands.h"

#include "base/date_time.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/write_probe.h"
#include "engine/script/script_driver.h"
#include "kit/storage/local_filesystem.h"
#include "kit/storage/save_file.h"
#include "kit/storage/storage.h"
#include "rules/game_rules.h"
#include "rules/save/save_manager.h"

#include <csignal>
#include <cstdio>

namespace vm::game {
namespace {

/// Where a kill leaves what the next start must find; outside the save folder, which is searched for saves.
Path KillFolder() {
    return Paths::UserData() / "killed";
}

/// The script that the next start plays; tests/play/play.sh looks for it when the game was killed.
Path NextScript() {
    return Paths::UserData() / "relaunch.play";
}

/// The two files of a save are written in three stages each.
constexpr int SavePoints = 6;

struct Kept {
    std::int64_t progress = 0;
    /// The uploads the server has, or will have once this one arrives: of two saves at the same progress, the one
    /// with more is newer, as a profile's commit uploads without a new progress and without writing the file.
    std::int64_t counter = 0;
    Bytes payload;

    bool IsNewerThan(const Kept& other) const {
        return std::pair(progress, counter) > std::pair(other.progress, other.counter);
    }
};

std::optional<Kept> ReadKept(const Path& file) {
    const std::optional<Bytes> bytes = ReadFileBytes(file);
    if (!bytes)
        return std::nullopt;
    kit::SaveFile save = kit::SaveFile::Decode(*bytes, kit::Crypt::Load());
    return Kept{save.meta.Progress, save.meta.SaveCounter, std::move(save.payload)};
}

/// The files of two payloads that differ, for the message of a failed check.
std::string Differences(ByteView was, ByteView is) {
    const kit::FilesystemAdmin before(was), after(is);
    std::vector<std::string> names;
    for (const auto& [name, file] : before.FilesCollection()) {
        const kit::FilePtr other = after.FilesCollection().ValueOr(name);
        if (!other || *other->CommittedData() != *file->CommittedData())
            names.push_back(name);
    }
    for (const auto& [name, file] : after.FilesCollection())
        if (!before.FilesCollection().contains(name))
            names.push_back(name);
    return Join(names, ", ");
}

/// "kill now [LINE]" or "kill saving POINT [LINE]": writes the script of the next start (the check, then LINE), notes
/// the save on disk and kills the process; with "saving", the game saves first, as when it goes to the background,
/// and dies at that point of the write.
Task<> Kill(ScriptDriver::Arguments words) {
    const bool saving = words.size() >= 3 && words[1] == "saving";
    if (words.size() < 2 || (words[1] != "now" && !saving))
        throw std::runtime_error("kill now|saving POINT [LINE]: say when");
    int point = -1;
    if (saving) {
        const std::optional<double> number = TryParseDouble(words[2]);
        if (!number || *number < 0 || *number >= SavePoints)
            throw std::runtime_error(fmt::format("kill saving POINT: the point is from 0 to {}", SavePoints - 1));
        point = static_cast<int>(*number);
    }
    const std::vector<std::string> line(words.begin() + (saving ? 3 : 2), words.end());

    const Path folder = KillFolder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::optional<std::string> gameId = kit::Storage::CurrentFSID();
    if (gameId)
        if (const std::optional<Bytes> onDisk = ReadFileBytes(kit::Filesystem::GetLocalFilePath(*gameId)))
            WriteFileDurably(folder / "before.data", *onDisk);
    // The clock goes on from here, as a device's would.
    const DateTime now = Clock::Now();
    WriteFileDurably(NextScript(),
                     AsBytes(fmt::format("# args: --seed {} --now {}\n# Left by \"kill\": what was saved must be "
                                         "there.\ntimeout 120\nexpect_kept\ntimeout 60\n{}\n",
                                         now.UnixMs() % 1'000'000'007, now.ToIso(), Join(line, " "))));
    fmt::print("kill: {}\n", saving ? fmt::format("while saving, at point {}", point) : std::string("now"));
    std::fflush(stdout);

    if (saving && gameId && GameRules::Exists() && GameRules::Saves().IsLoaded()) {
        const Path saves = kit::Filesystem::DirectoryFullPath();
        const std::string data = *gameId + ".data", copy = *gameId + ".copy";
        auto reached = std::make_shared<int>(0);
        SetWriteProbe([=](const Path& path, ByteView contents, WriteStage stage) {
            if (path.parent_path() != saves || (path.filename() != data && path.filename() != copy))
                return;
            if (*reached == 0)
                WriteFileDurably(folder / "during.data", contents);
            // Before this the new save is only a temporary file, and its upload has not left yet: a kill loses it.
            if (stage == WriteStage::Renamed && path.filename() == data)
                WriteFileDurably(folder / "landed", {});
            if ((*reached)++ == point)
                raise(SIGKILL);
        });
        GameRules::Saves().SaveNow();
        SetWriteProbe({});
    }
    raise(SIGKILL);
    co_return;
}

/// Fails unless the save read at this start is the one that was on disk when the game was killed, or the one it was
/// writing then, or one newer than both from the server.
Task<> ExpectKept(ScriptDriver::Arguments words) {
    if (words.size() != 1)
        throw std::runtime_error("expected \"expect_kept\"");
    const Path folder = KillFolder();
    const std::optional<Kept> before = ReadKept(folder / "before.data");
    const std::optional<Kept> during = ReadKept(folder / "during.data");
    const bool landed = std::filesystem::exists(folder / "landed");

    // Caught as the models read it, before the start of a new day changes it.
    co_await WaitUntil([] { return SaveManager::HasInstance(); });
    SaveManager& saves = SaveManager::Instance();
    if (saves.IsLoaded())
        throw std::runtime_error("the save was read before it could be checked");
    std::optional<Kept> loaded;
    const Connection read = saves.ModelsRead.Subscribe([&] {
        const auto* save = dynamic_cast<const kit::FilesystemBase*>(saves.Filesystem.get());
        if (!loaded && save)
            loaded = Kept{save->Progress(), save->Meta().SaveCounter,
                          kit::FileSerializationHelper::SerializeFilesToBinary(save->FilesCollection())};
    });
    co_await WaitUntil([&] { return loaded.has_value(); });
    std::filesystem::remove_all(folder);

    if (!before && !during)
        co_return;
    for (const std::optional<Kept>& saved : {before, during})
        if (saved && saved->payload == loaded->payload)
            co_return;
    // The server may hold uploads newer than the file on disk, such as a profile's commit; it wins over a file that
    // never landed, but not over one that did.
    const bool newerThanKept =
        (!before || loaded->IsNewerThan(*before)) && (!during || !landed || loaded->IsNewerThan(*during));
    if (newerThanKept)
        co_return;
    const Kept& expected = landed && during ? *during : before ? *before : *during;
    throw std::runtime_error(fmt::format("after the kill the game read a save (progress {}, {} uploads) that is "
                                         "neither the one on disk then nor the one "
                                         "being written (progress {}, {} uploads{}); these files differ: {}",
                                         loaded->progress, loaded->counter, expected.progress, expected.counter,
                                         landed ? ", in place" : "", Differences(expected.payload, loaded->payload)));
}

} // namespace

void AddKillCommands() {
    ScriptDriver::AddCommand("kill", Kill);
    ScriptDriver::AddCommand("expect_kept", ExpectKept);
}

} // namespace vm::game
