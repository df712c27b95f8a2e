/*
 * Exercises the common base of versioned storages through a small ledger model. A load first
 * resets the model, then either gives it first-time content or parses the record, migrates it one
 * version at a time and hands it to the model. The fixture listens to the loaded event and to
 * error reports, so the tests can check the order of these stages as well as the final coins.
 * Loading from a filesystem and loading from bytes differ for a record without a version, and both
 * paths are covered.
 */
#include "kit/quorvane.h"
#include "kit/storage/filesystem.h"
#include "rules/save/base_storage.h"
#include "rules/save/dictionary_save.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::ElementsAre;

struct LedgerSave : BaseStorageContent {
    int Coins = 0;
    std::optional<std::string> Owner;
    std::optional<std::vector<int>> Marks;

    void Fields(Record& record) {
        record("Coins", Coins);
        record("Owner", Owner);
        record("Marks", Marks);
        // The base adds its fields last, which puts ContentVersion at the end of the written text.
        BaseStorageContent::Fields(record);
    }
};

/// A model whose whole state is a purse, at version 4.
class Ledger : public BaseStorage<LedgerSave> {
public:
    std::string_view fileName() const override { return "ledger"; }
    int saveVersion() const override { return version; }
    void ResetContent() override { coins = 0; }
    void InitContent() override { coins = 100; }
    void SaveContent(LedgerSave& save) const override { save.Coins = coins; }
    void LoadContent(const LedgerSave& save) override {
        coins = save.Coins;
        loadedVersion = save.ContentVersion;
    }
    // Handles a single step and leaves the version alone; the caller moves it on between steps.
    // Each step adds one coin, so the final coins show how many steps ran. With refuseMigration
    // set, the base version is called and throws.
    void MigrateSave(LedgerSave& save) override {
        if (refuseMigration)
            BaseStorage::MigrateSave(save);
        seenVersions.push_back(save.ContentVersion);
        save.Coins += 1;
    }

    int version = 4;
    int coins = 0;
    int loadedVersion = -1;
    bool refuseMigration = false;
    std::vector<int> seenVersions;
};

struct SaveFramework : testing::Test {
    test::Sandbox sandbox;
    Ledger ledger;
    kit::MemoryFilesystem save;
    std::vector<bool> loadedEvents;
    std::vector<kit::ErrorReport> reports;
    // Both connections are declared after the lists their callbacks fill, so they are destroyed
    // first and no callback can reach a list that is gone.
    Connection onLoaded = ledger.SaveLoadedChanged.Subscribe([this](bool loaded) { loadedEvents.push_back(loaded); });
    Connection onReport =
        Quorvane::ErrorReported().Subscribe([this](const kit::ErrorReport& report) { reports.push_back(report); });

    SaveFramework() { ledger.RegisterFileName(); }
    // With no value nothing is put, so the file is missing only if no earlier call stored one.
    void Load(std::optional<std::string_view> file) {
        if (file)
            save.Put("ledger", *file);
        ASSERT_TRUE(save.Begin());
        try {
            ledger.Load(save);
        } catch (...) {
            // The transaction has to end on failure too, because a test may call Load again after
            // catching the error.
            save.End();
            throw;
        }
        save.End();
    }
};

TEST_F(SaveFramework, AMissingFileOrAnEmptyRecordGivesFirstTimeContent) {
    using File = std::optional<std::string_view>;
    // The empty case must come first: later rounds leave their file in the filesystem. A record
    // with version 0 counts as never saved, so its 5 coins are dropped for the initial 100.
    for (File file : {File(), File("{\"Coins\":5}"), File("{\"Coins\":5,\"ContentVersion\":0}")}) {
        loadedEvents.clear();
        ledger.coins = 7;
        Load(file);
        EXPECT_EQ(ledger.coins, 100);
        EXPECT_FALSE(ledger.SaveLoaded());
        EXPECT_THAT(loadedEvents, ElementsAre(false));
        EXPECT_TRUE(ledger.seenVersions.empty());
    }
}

TEST_F(SaveFramework, OlderRecordsMigrateOneStepAtATime) {
    Load("{\"Coins\":5,\"ContentVersion\":1}");
    EXPECT_THAT(ledger.seenVersions, ElementsAre(1, 2, 3));
    EXPECT_EQ(ledger.loadedVersion, 4);
    // Versions 1, 2 and 3 each take one step, so 5 coins become 8 by version 4.
    EXPECT_EQ(ledger.coins, 8);
    EXPECT_TRUE(ledger.SaveLoaded());
    EXPECT_THAT(loadedEvents, ElementsAre(false, true));
}

TEST_F(SaveFramework, ANewerRecordIsReportedAndLoadedUnchanged) {
    // The unknown member is skipped, and the higher version leads to a report instead of a
    // failure.
    Load("{\"Coins\":5,\"ContentVersion\":9,\"Unknown\":[1,2]}");
    EXPECT_TRUE(ledger.seenVersions.empty());
    EXPECT_EQ(ledger.coins, 5);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].group, "[Save.CheckSaveForMigration]");
    EXPECT_EQ(reports[0].condition, "Incorrect Save (vm::(anonymous namespace)::Ledger): file version 9 > client "
                                    "version 4");
}

TEST_F(SaveFramework, AFailedLoadLeavesTheResetStateNotLoaded) {
    ledger.refuseMigration = true;
    ledger.coins = 7;
    EXPECT_THROW(Load("{\"Coins\":5,\"ContentVersion\":2}"), std::exception);
    // The reset happens before the failing step, so the coins are 0, neither the former 7 nor the
    // 100 of first-time content.
    EXPECT_EQ(ledger.coins, 0);
    EXPECT_FALSE(ledger.SaveLoaded());
    for (std::string_view broken :
         {"{\"Coins\":", "{\"Coins\":\"five\",\"ContentVersion\":4}", "{\"Coins\":null,\"ContentVersion\":4}", "[1]"}) {
        ledger.coins = 7;
        EXPECT_THROW(Load(broken), std::exception) << broken;
        EXPECT_EQ(ledger.coins, 0) << broken;
        EXPECT_FALSE(ledger.SaveLoaded());
    }
}

TEST_F(SaveFramework, SavedBytesCarryTheVersionAndNullsAndLoadBack) {
    ledger.coins = 42;
    EXPECT_EQ(AsText(ledger.SaveBytes()), "{\"Coins\":42,\"Owner\":null,\"Marks\":null,\"ContentVersion\":4}");
    // A new record starts at version 0; the current version is filled in when the bytes are made.
    EXPECT_EQ(ledger.GetNewSave().ContentVersion, 0);
    const Bytes bytes = ledger.SaveBytes();
    ledger.coins = 0;
    ledger.LoadBytes(bytes);
    EXPECT_EQ(ledger.coins, 42);
    EXPECT_TRUE(ledger.seenVersions.empty());
}

TEST_F(SaveFramework, BytesWithoutAVersionStillMigrate) {
    ledger.LoadBytes(ToBytes("{\"Coins\":5}"));
    // Unlike a load from the filesystem, a missing version here is treated as 0 and migrated from
    // there.
    EXPECT_THAT(ledger.seenVersions, ElementsAre(0, 1, 2, 3));
    EXPECT_TRUE(ledger.SaveLoaded());
}

TEST_F(SaveFramework, AStorageWithoutMigrationsNamesItselfWhenAskedForOne) {
    ledger.refuseMigration = true;
    try {
        // Version 3 is one behind, so exactly one migration is asked for.
        ledger.LoadBytes(ToBytes("{\"ContentVersion\":3}"));
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Migration not implemented for vm::(anonymous namespace)::Ledger");
    }
}

} // namespace
} // namespace vm
