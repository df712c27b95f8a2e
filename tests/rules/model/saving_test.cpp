/*
 * Runs the player's models through a real save manager on an in-memory filesystem, so that a test
 * can read the written text back. Start() comes first in a test: it builds the manager, registers
 * the storages and loads. A second Start() on the same filesystem plays a relaunch, as the files
 * outlive the manager.
 */
#include "base/frame_loop.h"
#include "rules/save/save_manager.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

using testing::HasSubstr;

/// The player's models under the game's own save manager.
struct Saving : test::PlayerFixture {
    std::shared_ptr<kit::MemoryFilesystem> save = std::make_shared<kit::MemoryFilesystem>();
    std::unique_ptr<SaveManager> manager;

    void Start() {
        manager = std::make_unique<SaveManager>();
        for (JsonStorage* storage : Storages())
            manager->AddStorage(*storage);
        // Goes through the member, so after a second Start() the hook saves with the new manager.
        // Between reset() and Start() the member is null, and nothing may save.
        PlayerLinks::Get().Save = [this](SaveProgress progress) { manager->Save(progress); };
        manager->InitializationSuccess(save);
    }
};

TEST_F(Saving, TheManagerLoadsANewPlayerAndWritesEveryModel) {
    Start();
    EXPECT_TRUE(manager->IsLoaded());
    EXPECT_FALSE(user.SaveLoaded());
    user.ChangeCost(VOCost::Crystal, 25);
    user.TrySendStatisticsStageFlag(StatisticsStage::NewUser);
    EXPECT_TRUE(manager->IsSavePending());
    manager->SaveNow();
    EXPECT_THAT(save->Text("userSave"), HasSubstr("\"Values\":[300,75,15]"));
    for (JsonStorage* storage : Storages())
        EXPECT_THAT(save->Text(storage->fileName()), HasSubstr("\"ContentVersion\""));
}

TEST_F(Saving, AReloadBringsBackWhatWasSaved) {
    Start();
    Advance();
    manager->SaveNow();
    const std::string user1 = save->Text("userSave");
    const std::string barracks1 = save->Text("barracksSave");
    manager.reset();
    // The count is static and outlives the manager, so it is put back by hand before the relaunch.
    Equipment::ResetGlobalIndexCount();
    Start();
    EXPECT_TRUE(user.SaveLoaded());
    EXPECT_EQ(user.PlayerName, "Ysolde");
    // Writes the loaded state out again: equal text shows that the round trip lost and added
    // nothing.
    manager->SaveNow();
    EXPECT_EQ(save->Text("userSave"), user1);
    EXPECT_EQ(save->Text("barracksSave"), barracks1);
}

TEST_F(Saving, TheDebugExportCarriesEveryModel) {
    Start();
    Advance();
    const Path file = sandbox.folder / "export";
    manager->ToFile(file);
    for (JsonStorage* storage : Storages())
        storage->ResetContent();
    Equipment::ResetGlobalIndexCount();
    manager->FromFile(file);
    EXPECT_EQ(user.PlayerName, "Ysolde");
    EXPECT_EQ(barracks.EquipmentsByIndex.size(), 2u);
    EXPECT_EQ(blessing.ActiveMainBonusKind(), "bs_valor");
}

} // namespace
} // namespace vm
