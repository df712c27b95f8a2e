/*
 * Checks when a save manager writes to storage, what its progress counter holds and how it takes
 * in an import file. Each test changes the models, calls the manager and then lets simulated
 * frames run, since delayed writes need frames to pass. The results are read from the in-memory
 * filesystem: the number of writes, the text stored for each model and the progress value. All
 * models must be registered before the filesystem is handed over, which the fixture does in its
 * constructor.
 */
#include "base/frame_loop.h"
#include "rules/save/base_storage.h"
#include "rules/save/save_manager.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

/// A model whose whole state is a number.
struct Purse : IStorage {
    std::string name;
    int coins = 0;

    void RegisterFileName() override {}
    Bytes SaveBytes() const override { return ToBytes(std::to_string(coins)); }
    void LoadBytes(ByteView bytes) override { coins = ParseInt(AsText(bytes)); }
    void Save(IFilesystem& save) const override { save.Create(name)->Write(SaveBytes()); }
    void Load(IFilesystem& save) override {
        const auto file = save.Load(name);
        // A missing file means an empty purse, not an error, so a model that was never written
        // reloads as 0.
        file ? LoadBytes(*file->Data()) : ForceResetContent();
    }
    void ForceResetContent() override { coins = 0; }
};

/// Its commits are answered by the test.
struct SlowFilesystem : MemoryFilesystem {
    // Holds the callback of the latest commit; that commit counts as running until a test calls
    // this.
    std::function<void(bool)> answer;

    void CommitData(std::function<void(bool)> callback, std::int64_t, bool) override { answer = std::move(callback); }
};

struct Saving : testing::Test {
    test::Sandbox sandbox;
    std::shared_ptr<SlowFilesystem> save = std::make_shared<SlowFilesystem>();
    std::array<Purse, 15> models;
    SaveManager manager;

    Saving() {
        for (int i = 0; i < SizeOf(models); ++i) {
            models[i].name = std::to_string(i);
            manager.AddStorage(models[i]);
        }
        manager.InitializationSuccess(save);
    }
    // Returns the running total of writes, not those of this interval alone.
    int WritesAfter(double seconds) {
        FrameLoop::Run(seconds, 0.05);
        return save->saveCount;
    }
    // Builds a file of a four-byte count, low byte first, then each record behind its length in
    // the same form. Only the low byte is filled, so a record may have at most 255 bytes. The
    // count is passed apart from the records so that a test can make it disagree with them.
    Path DebugFile(const std::vector<std::string>& records, int count) {
        Bytes bytes = {static_cast<std::uint8_t>(count), 0, 0, 0};
        for (const std::string& record : records) {
            AppendAll(bytes, Bytes{static_cast<std::uint8_t>(record.size()), 0, 0, 0});
            AppendAll(bytes, record);
        }
        WriteFileDurably(sandbox.folder / "import", bytes);
        return sandbox.folder / "import";
    }
};

TEST_F(Saving, WaitsForQuietButNoLongerThanAMinute) {
    // Fifteen rounds of 3.95 s make 59.25 s without one quiet spell long enough to write. The next
    // save is followed by just 2 s, yet the minute runs out within them and forces the write.
    for (int i = 0; i < 15; ++i) {
        manager.Save(SaveProgress::Primary);
        ASSERT_EQ(WritesAfter(3.95), 0);
    }
    manager.Save(SaveProgress::Primary);
    EXPECT_EQ(WritesAfter(2), 1);
    manager.Save(SaveProgress::None);
    EXPECT_EQ(WritesAfter(4.8), 1);
    EXPECT_EQ(WritesAfter(0.5), 2);
    EXPECT_EQ(WritesAfter(100), 2);
}

TEST_F(Saving, SecondForcedSaveWaitsUnlessTheGameQuits) {
    manager.Save(SaveProgress::Payment);
    manager.Save(SaveProgress::None, true);
    EXPECT_EQ(WritesAfter(1), 1);
    manager.SaveNow();
    EXPECT_EQ(save->saveCount, 2);
}

TEST_F(Saving, CounterCarriesAndSurvivesAReload) {
    manager.IncreaseProgress(SaveProgress::Payment);
    manager.IncreaseProgress(SaveProgress::Secondary);
    manager.IncreaseProgress(SaveProgress::Primary);
    for (int i = 0; i < 260; ++i)
        manager.Save(SaveProgress::Secondary);
    models[0].coins = 7;
    manager.CurrentFSChanged();
    // From the low end: 260 secondary steps are 256 + 4, so the low byte shows 04 and carries 1
    // into the primary part, making it 2. The payment part above stays 1.
    EXPECT_EQ(manager.GetGameProgress(), 0x00'0001'00000002'04);
    EXPECT_EQ(models[0].coins, 7) << "a restart writes the pending save first";
}

TEST_F(Saving, SaveStaysPendingDuringACommitAndClearsAStaleTransaction) {
    save->Begin();
    manager.SaveStorageList();
    save->Commit([](bool) {});
    models[0].coins = 7;
    manager.Save(SaveProgress::Payment);
    EXPECT_EQ(WritesAfter(8), 0);
    save->answer(true);
    // Leaves a transaction open that nobody ends; the manager must get past it to write.
    save->Begin();
    EXPECT_EQ(WritesAfter(6), 1);
    EXPECT_EQ(save->Text("0"), "7");
}

TEST_F(Saving, NothingIsWrittenOverANewerGamesSave) {
    manager.NeedToUpdateApp(6);
    manager.Save(SaveProgress::Payment);
    manager.SaveNow();
    EXPECT_EQ(WritesAfter(70), 0);
}

TEST_F(Saving, ImportReplacesTheSaveOnlyIfTheFileIsGood) {
    models[13].coins = 7;
    manager.Save(SaveProgress::Payment);
    manager.ToFile(sandbox.folder / "export");
    std::vector<std::string> records(14, "1");
    EXPECT_THROW(manager.FromFile(DebugFile(records, 15)), Error);
    records.back() = "[]";
    EXPECT_THROW(manager.FromFile(DebugFile(records, 14)), Error);
    EXPECT_EQ(models[0].coins, 0);
    EXPECT_EQ(save->Text("13"), "7");

    records.back() = "2";
    // Fourteen records for fifteen models: model 13 is the one left out and is reset, so the last
    // record, 2, lands in model 14.
    manager.FromFile(DebugFile(records, 14));
    EXPECT_EQ(save->Text("13"), "0");
    EXPECT_EQ(save->Text("14"), "2");
    EXPECT_EQ(save->Progress(), 0);
    manager.FromFile(sandbox.folder / "export");
    EXPECT_EQ(models[13].coins, 7);
}

} // namespace
} // namespace vm
