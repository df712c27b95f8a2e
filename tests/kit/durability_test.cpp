/*
 * Runs the save game's storage through kills in mid-write, torn and bit-flipped files, lost keys,
 * a full disk and a damaged server database, and checks which contents the game comes back with.
 * The tests work on the fixture's game and sandbox folder: they save, damage or remove what lies
 * on disk or on the server, launch or load again, and compare the gold. Kills happen in forked
 * children, which share the disk with the test but not its memory, so the parent can go on and
 * judge what the dead process left behind.
 */
#include "base/random.h"
#include "base/write_probe.h"
#include "kit/storage/local_filesystem.h"
#include "server/game_host.h"
#include "support/kit/kit_fixture.h"

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>

namespace vm::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

// Writes in place, replacing whatever the file held. The stream is a temporary, so the file is
// closed when the statement ends; empty contents leave a file of length zero.
void Overwrite(const Path& path, ByteView contents) {
    std::ofstream(path, std::ios::binary) << AsText(contents);
}

struct Durability : KitFixture {
    // The extension is simply appended to the id, so ".data.bad1" works too. The id is that of the
    // save now loaded: after a launch that begins a new game, the same call names a different
    // file.
    Path File(const char* extension) const {
        return kit::Filesystem::DirectoryFullPath() / (game.save->ID() + extension);
    }
    // Loads from the disk alone, so what the game shows afterwards cannot have come from the
    // server.
    void LoadLocally() { game.InitializationSuccess(kit::Filesystem::FindOrCreate()); }
};

/// Saves of different lengths, so that a torn file cannot pass for a whole one.
std::string ContentsOf(std::int64_t progress) {
    // Progress 1 gives 29,000 times 'b' and progress 2 gives 38,000 times 'c'. Neighbouring saves
    // differ in both length and letter, and a pair of the two returns only after 182 saves.
    return std::string(20'000 + progress % 7 * 9'000, static_cast<char>('a' + progress % 26));
}

TEST_F(Durability, KilledWhileSavingLoadsTheLastSaveOrTheOneBeingWritten) {
    StopServer();
    LoadLocally();
    game.Save(ContentsOf(1), 1);
    // Each round goes on from the save that the round before loaded, so progress grows from kill
    // to kill.
    for (int kill = 0; kill < 200; ++kill) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // One byte for each finished save, after one to say that it has begun.
            while (write(pipeEnds[1], "+", 1) == 1)
                game.Save(ContentsOf(game.save->Progress() + 1), game.save->Progress() + 1);
            _exit(1);
        }
        // The parent must give up its own writing end, or the reading loop below would wait for
        // ever instead of meeting the end of the pipe once the child is dead.
        close(pipeEnds[1]);
        char mark = 0;
        // Blocks until the child has entered its loop, so that the kill falls among its saves and
        // not in its start.
        ASSERT_EQ(read(pipeEnds[0], &mark, 1), 1);
        usleep(Random::ForUtils().Next(8000));
        ::kill(child, SIGKILL);
        // Once the child is reaped nothing more is written, neither to the pipe nor to the files
        // that are loaded below.
        waitpid(child, nullptr, 0);
        // The parent's copy of the game still stands at the progress from before the fork. With
        // progress 5 and three more bytes in the pipe, saves 6 to 8 had finished, so the disk must
        // hold 8, or 9 if the kill came after that save had landed but before its byte was sent.
        std::int64_t finished = game.save->Progress();
        while (read(pipeEnds[0], &mark, 1) == 1)
            ++finished;
        close(pipeEnds[0]);

        LoadLocally();
        ASSERT_THAT(game.save->Progress(), testing::AnyOf(finished, finished + 1));
        // Compared inside ASSERT_TRUE, so a failure does not print tens of thousands of
        // characters.
        ASSERT_TRUE(game.Gold() == ContentsOf(game.save->Progress()));
    }
    EXPECT_GT(game.save->Progress(), 1);
    EXPECT_THAT(sandbox.log.errors, IsEmpty());
}

TEST_F(Durability, ACommitOnTheServerBeatsAKilledSaveThatNeverLandedButNotOneThatDid) {
    // The child dies when the file with this extension reaches this stage; the last field is the
    // gold expected at the next launch.
    struct Kill {
        const char* file;
        WriteStage stage;
        const char* loaded;
    };
    // The rename of the .data file is the turning point. Before it the killed save is not on disk
    // and the commit wins; from then on the save counts, even with its .copy only half written.
    for (const Kill kill :
         {Kill{".data", WriteStage::HalfWritten, "committed"}, Kill{".data", WriteStage::Written, "committed"},
          Kill{".data", WriteStage::Renamed, "written"}, Kill{".copy", WriteStage::HalfWritten, "written"}}) {
        WipeServer();
        remove_all(kit::Filesystem::DirectoryFullPath());
        Launch();
        game.Save("on disk", 1);
        Play(1);
        // A commit uploads at the same progress and leaves the file on disk as it was.
        game.save->Begin();
        game.save->Create("gold")->Write(ToBytes("committed"));
        game.save->Commit([](bool) {});
        Play(1);
        ASSERT_FALSE(game.save->Open());

        const Path target = File(kill.file);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set in the child only, so the parent's own writes after the fork never meet the
            // probe.
            SetWriteProbe([&](const Path& path, ByteView, WriteStage stage) {
                if (path == target && stage == kill.stage)
                    raise(SIGKILL);
            });
            // Has the same progress as the commit, so progress alone cannot decide between the
            // disk and the server.
            game.Save("written", 1);
            kit::Storage::Flush();
            _exit(1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Had no write met the probe, the child would have left through _exit, which is no death
        // by signal, and the case would fail here instead of passing without a kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << kill.file << " " << static_cast<int>(kill.stage);

        Launch();
        EXPECT_EQ(game.Gold(), kill.loaded) << kill.file << " " << static_cast<int>(kill.stage);
    }
}

TEST_F(Durability, SaveHeldBackWhenACommitBeginsIsWrittenAtOnceAndOutlivesTheCommitsFailure) {
    const std::pair<const char*, std::function<void(IFilesystem&)>> commits[] = {
        {"writes", [](IFilesystem& save) { save.Create("gold")->Write(ToBytes("committed")); }},
        {"deletes", [](IFilesystem& save) { save.Delete("gold"); }},
    };
    // Asks for the save on disk anew instead of looking at the game, whose memory is already ahead
    // of the disk while a save is held back. A missing file reads as empty.
    const auto goldOnDisk = [] {
        const kit::FilePtr gold = kit::Filesystem::FindOrCreate()->Load("gold");
        return gold ? std::string(AsText(*gold->Data())) : "";
    };
    for (const auto& [name, change] : commits) {
        WipeServer();
        remove_all(kit::Filesystem::DirectoryFullPath());
        Launch();
        game.Save("first", 1);
        // Long enough for the server to take it, too short for the next save to go at once.
        Play(0.25);
        game.Save("held back", 2);
        EXPECT_EQ(goldOnDisk(), "first") << name;

        StopServer();
        // Starts as true, so the check for false below also proves that the callback ran.
        bool committed = true;
        game.save->Begin();
        change(*game.save);
        game.save->Commit([&](bool success) { committed = success; });
        // No time is played between the commit and this check, so the held back save cannot owe
        // its writing to a later frame.
        EXPECT_EQ(kit::Filesystem::FindOrCreate()->Progress(), 2) << name;
        EXPECT_EQ(goldOnDisk(), "held back") << name;
        Play(5);
        EXPECT_FALSE(committed) << name;

        // Killed before the game saved again: the server never had it, the disk does.
        StartServer();
        Launch();
        EXPECT_EQ(game.Gold(), "held back") << name;
    }
}

TEST_F(Durability, DamageAnywhereIsRecoveredFromTheCopyAndTheFileIsKept) {
    Log::SetConsoleLevel(LogLevel::Exception);
    LoadLocally();
    game.Save("250", 7);
    const Path data = File(".data");
    const Bytes good = *ReadFileBytes(data);
    const kit::FSMeta goodMeta = kit::Filesystem::FindOrCreate()->Meta();

    // The position names the failing case and tells whether the damage lies in the last eight
    // bytes.
    const auto check = [&](const Bytes& damaged, std::size_t position) {
        Overwrite(data, damaged);
        const auto loaded = kit::Filesystem::FindOrCreate();
        ASSERT_EQ(loaded->Meta(), goodMeta) << position;
        ASSERT_EQ(*loaded->Load("gold")->Data(), ToBytes("250")) << position;
        // Without its last eight bytes a file is merely one with no header checksum.
        if (position < good.size() - 8)
            ASSERT_EQ(ReadFileBytes(data.string() + ".bad1"), damaged) << position;
        // Removed so that a later round cannot be satisfied by a file kept from an earlier one.
        std::filesystem::remove(data.string() + ".bad1");
    };
    // Each position is tried as a cut, where position 0 leaves an empty file, and then with each
    // of its eight bits flipped; bit 3, for example, is toggled by 0x08.
    for (std::size_t position = 0; position < good.size(); ++position) {
        check({good.begin(), good.begin() + position}, position);
        for (int bit = 0; bit < 8; ++bit) {
            Bytes flipped = good;
            flipped[position] ^= 1 << bit;
            check(flipped, position);
        }
    }
    Log::SetConsoleLevel(LogLevel::Warning);
}

TEST_F(Durability, GoodCopyBeatsAnOlderServerSave) {
    Launch();
    game.Save("old", 1);
    Play(1);
    // No time is played after this save, so the server is left with progress 1 while the disk has
    // 2.
    game.Save("new", 2);
    Overwrite(File(".data"), AsBytes("torn"));
    Launch();
    EXPECT_EQ(game.Gold(), "new");
}

TEST_F(Durability, LostKeyFallsBackOnTheServerAndDeletesNothing) {
    Launch();
    game.Save("250", 1);
    Play(1);
    // Without the key neither local file can be read, so the gold below has to come from the
    // server.
    std::filesystem::remove(sandbox.folder / "save.key");
    Launch();
    EXPECT_EQ(game.Gold(), "250");
    EXPECT_TRUE(exists(File(".data.bad1")) && exists(File(".copy.bad1")));
}

TEST_F(Durability, BackupServesWhenBothFilesAndTheServerAreGone) {
    Launch();
    game.Save("250", 1);
    Play(1);
    // Written from the server's copy this time, so that its device id is the one searched for.
    Launch();
    game.Save("300", 2);
    WipeServer();
    Launch();
    // With both files emptied and the server wiped, only the .bak file is left to hold "300".
    Overwrite(File(".data"), {});
    Overwrite(File(".copy"), {});
    Launch();
    EXPECT_EQ(game.Gold(), "300");
}

TEST_F(Durability, WhenEveryCopyIsDamagedANewGameBeginsAndThePlayerIsToldOnceWhereTheFilesAre) {
    Launch();
    game.Save("250", 1);
    Play(1);
    Launch();
    game.Save("300", 2);
    EXPECT_EQ(kit::Filesystem::TakeLostSaveFolder(), std::nullopt) << "nothing was lost yet";

    // One good copy is no loss.
    Overwrite(File(".data"), AsBytes("torn"));
    Launch();
    EXPECT_EQ(game.Gold(), "300");
    EXPECT_EQ(kit::Filesystem::TakeLostSaveFolder(), std::nullopt);

    const Path folder = kit::Filesystem::DirectoryFullPath();
    // Taken before the launch that gives the game a new id, since the damaged files are kept under
    // the old one.
    const std::string lostId = game.save->ID();
    WipeServer();
    for (const char* extension : {".data", ".copy", ".bak"})
        Overwrite(File(extension), AsBytes("torn"));
    Launch();
    EXPECT_NE(game.save->ID(), lostId);
    EXPECT_EQ(kit::Filesystem::TakeLostSaveFolder(), folder);
    // Taking the folder also clears it, so a second call finds nothing.
    EXPECT_EQ(kit::Filesystem::TakeLostSaveFolder(), std::nullopt) << "told once";
    for (const char* extension : {".data", ".copy", ".bak"})
        EXPECT_TRUE(exists(folder / (lostId + extension + ".bad1"))) << extension;

    Launch();
    EXPECT_EQ(kit::Filesystem::TakeLostSaveFolder(), std::nullopt) << "nor at the next launch";
}

TEST_F(Durability, FullDiskIsReportedAndLeavesTheOldSaveWhole) {
    LoadLocally();
    game.Save("250", 1);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again afterwards.
    const rlimit full{1000, before.rlim_max};
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the kit can report.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &full);
    game.Save(ContentsOf(2), 2);
    setrlimit(RLIMIT_FSIZE, &before);

    EXPECT_THAT(sandbox.log.errors, Contains(HasSubstr("while writing file")));
    LoadLocally();
    EXPECT_EQ(game.Gold(), "250");
}

TEST_F(Durability, HostRefusesASecondGameAndSurvivesADamagedDatabase) {
    // Held in an optional so that the host can be destroyed in the middle of the test and a new
    // one built over the same folder.
    std::optional<server::GameHost> host(std::in_place);
    EXPECT_THAT([] { server::GameHost second; }, testing::ThrowsMessage<Error>(HasSubstr("already running")));
    settings = host->Settings();
    Launch();
    game.Save("250", 1);
    Quorvane::Stop();
    host.reset();
    for (const char* secret : {"save.key", "device.id", "server/signing.key"})
        EXPECT_EQ(status(sandbox.folder / secret).permissions(), std::filesystem::perms(0600));

    // The database file is now 5000 bytes of the value 7, so the save has to come from the local
    // files, and the new host has to start in spite of it.
    Overwrite(sandbox.folder / "server/server.db", Bytes(5000, 7));
    settings = host.emplace().Settings();
    Launch();
    EXPECT_EQ(game.Gold(), "250");
}

} // namespace
} // namespace vm::test
