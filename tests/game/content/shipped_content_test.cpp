#include "engine/assets/catalogue.h"
#include "game/content/content_whitelists.h"
#include "game/content/game_content_manager.h"
#include "game/content/section_content.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "support/engine/ui_fixture.h"
#include "support/rules/conf_fixture.h"

namespace vm::test {
namespace {

using game::GameContentManager;
using game::GameSectionId;

/// The shipped tables and art.
class ShippedContentTest : public UiTest, public ConfReset {
protected:
    ShippedContentTest() {
        Conf::Init(files.Source());
        manager = &Node::Create("Content").Add<GameContentManager>();
        manager->Init();
    }
    void Sync(GameSectionId section, BoardMapBiome biome,
              std::shared_ptr<game::GameContentDynamicWhitelist> whitelist) {
        const Task<> sync = manager->SyncGroups(manager->GetGameContentSyncData(section, biome), whitelist, true);
        for (int i = 0; i < 600 && !sync.IsDone(); ++i)
            Frame();
        ASSERT_TRUE(sync.IsDone());
        EXPECT_EQ(ErrorOf([&] { sync.Result(); }), "") << EnumName(section) << " " << EnumName(biome);
    }

    TableFiles files;
    GameContentManager* manager = nullptr;
};

TEST_F(ShippedContentTest, EverySectionFindsItsContent) {
    for (const GameSectionId section : {GameSectionId::Castle, GameSectionId::Barracks, GameSectionId::Region}) {
        Sync(section, BoardMapBiome::Forest, game::SectionContent::WhitelistFor(section));
        EXPECT_GT(manager->LoadedCount(), 0u) << EnumName(section);
    }
    for (const BoardMapBiome biome : VOBoardMap::BiomesList) {
        const VOBoardMap* map = nullptr;
        for (const VOBoardMap& candidate : Conf::BoardMaps)
            if (candidate.Biome == biome && !map)
                map = &candidate;
        ASSERT_TRUE(map) << EnumName(biome);
        auto whitelist = std::make_shared<game::GameContentDynamicWhitelist>();
        game::ContentWhitelists::WhitelistMapContents(*whitelist, *map);
        game::ContentWhitelists::WhitelistEnemies(*whitelist, Conf::BalancesDict.begin()->second[0]);
        game::ContentWhitelists::WhitelistBiomeBackgrounds(*whitelist, VOBoardMap::GetBiomePath(biome));
        Sync(GameSectionId::BoardCombat, biome, whitelist);
        EXPECT_TRUE(
            manager->HasAsset("Objects/Biomes/Background/" + VOBoardMap::GetBiomePath(biome) + "Background.prefab"));
        EXPECT_TRUE(manager->HasAsset("Objects/CombatBase/Contents/DeathToken.prefab"));
    }
}

} // namespace
} // namespace vm::test
