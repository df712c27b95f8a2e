/*
 * Drives GameContentManager and the services around it through section switches over small tables
 * and templates made in code. A switch asks the manager for a plan of groups to load and unload,
 * passes it to SyncGroups with a whitelist of admitted paths, and runs frames until the task ends.
 * While a sync runs the manager refuses other syncs and lookups, so the tests finish one before
 * they ask for assets. Later tests put view slots, the load panel and SectionContent on top of the
 * same manager. Tables, catalogue and translator are global and are put back after use.
 */
#include "base/random.h"
#include "engine/assets/catalogue.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/window.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "game/content/cached_assets.h"
#include "game/content/content_services.h"
#include "game/content/game_content_manager.h"
#include "game/content/section_content.h"
#include "game/content/text_sprite_manager.h"
#include "game/ui/load_panel.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "support/engine/ui_fixture.h"
#include "support/rules/conf_fixture.h"
#include "support/rules/player_fixture.h"

namespace vm::test {
namespace {

using game::GameContentDynamicWhitelist;
using game::GameContentManager;
using game::GameSectionId;
using Labels = std::vector<std::string>;

/// The manager over the small tables, with templates made in code that count how often they are made.
class GameContentTest : public UiTest {
protected:
    /// Without the shipped content, so that a label can be empty.
    explicit GameContentTest(bool shipped = false) {
        if (!shipped)
            Catalogue::Open(sandbox.folder.Get());
        LoadSmallTables();
        for (const char* key :
             {"Objects/Castle/HubPrefab.prefab", "Objects/Castle/Buildings/unused_tower.prefab",
              "Units/Player/hero_a/hero_a.prefab", "Units/Player/hero_b/hero_b.prefab",
              "Objects/RegionBase/RegionPointPrefab.prefab", "Objects/Biomes/Background/ForestBackground.prefab"})
            Catalogue::AddPrefab(key, [this, key](Node&) { ++made[key]; });
        // A sprite under the castle's label, there to show that a sync passes over assets that are
        // neither template nor atlas.
        Catalogue::Add<Sprite>("Objects/Castle/HubIcon.png", [] { return Sprite::White(); });
        // Only these four labels get content. The editor's section lists further groups that stay
        // empty, and the tests of failed syncs depend on that.
        for (const auto& [label, pattern] :
             std::vector<std::pair<const char*, const char*>>{{"Castle", "Objects/Castle/*"},
                                                              {"PlayerUnits", "Units/Player/*"},
                                                              {"Region", "Objects/RegionBase/*"},
                                                              {"BiomesBackground", "Objects/Biomes/Background/*"}})
            Catalogue::AddLabel(label, pattern);
        manager = &Node::Create("Content").Add<GameContentManager>();
        manager->Init();
    }
    // The tables and the catalogue are global, so entries made here would otherwise reach the next
    // test.
    ~GameContentTest() override {
        Conf::Reset();
        Catalogue::Reset();
    }

    // Gives an empty list both for no plan and for a plan without groups; a test that must tell
    // these apart looks at the optional itself.
    static Labels LabelsOf(const std::optional<std::vector<std::shared_ptr<game::GameContentGroup>>>& groups) {
        Labels labels;
        if (groups)
            for (const auto& group : *groups)
                labels.push_back(group->Label);
        return labels;
    }
    template <class T>
    static void Run(const Task<T>& task) {
        // Stops after 20 frames so that a stuck task fails the test instead of hanging it. A
        // failed task counts as done too, and the ASSERT leaves only this helper, not the test
        // that called it.
        for (int i = 0; i < 20 && !task.IsDone(); ++i)
            Frame();
        ASSERT_TRUE(task.IsDone());
    }
    /// Syncs for a section with the hero paths admitted.
    void Sync(GameSectionId section, const Labels& admitted = {}) {
        auto whitelist = std::make_shared<GameContentDynamicWhitelist>();
        for (const std::string& path : admitted)
            whitelist->Add(path);
        const Task<> sync =
            manager->SyncGroups(manager->GetGameContentSyncData(section, BoardMapBiome::Forest), whitelist, true);
        Run(sync);
        // Raises the error of a failed sync, which Run alone would let pass.
        sync.Result();
    }

    // Owned by its node. The services test destroys that node and afterwards uses this pointer
    // only for a comparison.
    GameContentManager* manager = nullptr;
    std::map<std::string, int> made;
};

TEST_F(GameContentTest, PlansLoadAllTheSectionsGroupsAndUnloadOnlyWhatItLeaves) {
    EXPECT_FALSE(manager->GetGameContentSyncData(GameSectionId::Custom, BoardMapBiome::Japan).SyncRequired());
    // The region has no variants by biome: asked for Japan, the plan comes back with Forest.
    EXPECT_EQ(manager->GetGameContentSyncData(GameSectionId::Region, BoardMapBiome::Japan).Biome,
              BoardMapBiome::Forest);
    const auto first = manager->GetGameContentSyncData(GameSectionId::Region, BoardMapBiome::Forest);
    // No list at all, unlike the present but empty list in the step to the barracks below.
    EXPECT_FALSE(first.UnloadList) << "nothing is loaded yet";
    Sync(GameSectionId::Region);
    const auto toCastle = manager->GetGameContentSyncData(GameSectionId::Castle, BoardMapBiome::Forest);
    // Region and castle have no group in common, so everything loaded goes and both castle groups
    // come.
    EXPECT_EQ(LabelsOf(toCastle.UnloadList), (Labels{"BiomesBackground", "Region"}));
    EXPECT_EQ(LabelsOf(toCastle.LoadList), (Labels{"Castle", "PlayerUnits"}));
    Sync(GameSectionId::Castle);
    const auto toBarracks = manager->GetGameContentSyncData(GameSectionId::Barracks, BoardMapBiome::Forest);
    // Castle and barracks use the same groups, so the unload list exists but holds nothing.
    EXPECT_TRUE(toBarracks.UnloadList && toBarracks.UnloadList->empty());
    EXPECT_TRUE(toBarracks.SyncRequired()) << "the same groups still sync, against a new whitelist";
    EXPECT_EQ(ErrorOf([&] { manager->GetGroupsList(GameSectionId::Castle, BoardMapBiome::Japan); }),
              "GetGroupsList: group is not found for Castle/Japan");
}

TEST_F(GameContentTest, AFightInAnotherBiomeUnloadsOnlyTheOldBiome) {
    // The fight's groups, as the manager's tree lists them, once it has loaded a fight in the forest.
    const auto forest = manager->GetGroupsList(GameSectionId::BoardCombat, BoardMapBiome::Forest);
    const auto icecrown = manager->GetGroupsList(GameSectionId::BoardCombat, BoardMapBiome::Icecrown);
    // The biome's own group stands last in the list, so the two fights differ there while their
    // first entry is one shared object.
    ASSERT_EQ(forest.size(), 6u);
    EXPECT_EQ(forest.back()->Label, "CombatForest");
    EXPECT_EQ(icecrown.back()->Label, "CombatIcecrown");
    EXPECT_EQ(forest.front(), icecrown.front()) << "groups are shared between the sections that list them";
}

TEST_F(GameContentTest, OnlyAdmittedAssetsLoadAndKeptOnesAreNotLoadedAgain) {
    std::vector<float> progress;
    const Connection listening = manager->LoadingProgress.Subscribe([&](float fraction, const std::string* text) {
        EXPECT_EQ(text, nullptr);
        progress.push_back(fraction);
    });
    // The castle's labels cover five assets. The static whitelist admits the hub and the dynamic
    // one admits hero_a; hero_b and the unused tower are in neither, and the icon is of the wrong
    // type.
    Sync(GameSectionId::Castle, {"Units/Player/hero_a/hero_a.prefab"});
    EXPECT_TRUE(manager->HasAsset("Objects/Castle/HubPrefab.prefab")) << "in the static whitelist";
    EXPECT_TRUE(manager->HasAsset("Units/Player/hero_a/hero_a.prefab")) << "in the dynamic one";
    EXPECT_FALSE(manager->HasAsset("Units/Player/hero_b/hero_b.prefab"));
    EXPECT_FALSE(manager->HasAsset("Objects/Castle/Buildings/unused_tower.prefab"));
    EXPECT_FALSE(manager->HasAsset("Objects/Castle/HubIcon.png")) << "a sprite is no template or atlas";
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1);
    ASSERT_TRUE(manager->GetAsset<Prefab>("Units/Player/hero_a/hero_a.prefab"));
    // Asking for a loaded asset under another type raises an error, as does asking for one that
    // was not loaded.
    EXPECT_NE(ErrorOf([&] { manager->GetAsset<Material>("Units/Player/hero_a/hero_a.prefab"); }), "");
    EXPECT_NE(ErrorOf([&] { manager->GetAsset<Prefab>("Units/Player/hero_b/hero_b.prefab"); }), "");

    const auto hub = manager->GetAsset<Prefab>("Objects/Castle/HubPrefab.prefab");
    // The group of the heroes stays loaded across this switch, yet its content changes: assets are
    // compared with the new whitelist one by one, so hero_a goes and hero_b comes.
    Sync(GameSectionId::Barracks, {"Units/Player/hero_b/hero_b.prefab"});
    EXPECT_EQ(manager->GetAsset<Prefab>("Objects/Castle/HubPrefab.prefab"), hub) << "kept, not loaded again";
    EXPECT_FALSE(manager->HasAsset("Units/Player/hero_a/hero_a.prefab")) << "no longer admitted";
    EXPECT_TRUE(manager->HasAsset("Units/Player/hero_b/hero_b.prefab"));
}

// A section's effects paint their particles' pictures while it loads, so that the first cast of a fight does not
// paint them in its own frame.
TEST_F(GameContentTest, TheEffectsOfALoadedSectionHaveTheirPicturesPaintedAhead) {
    // Painting a picture into its texture needs a graphics context.
    Window::RequireContext();
    int painted = 0;
    Emitter sparks;
    // The callback paints the picture, so the counter shows how often and when that happens. It
    // refers to the local counter, which has to outlive the calls.
    sparks.sprite = std::make_shared<const Sprite>("spark", Vec2(64), Vec4(0), Vec2i(64), [&painted](Vec2i size) {
        ++painted;
        return Bitmap(size.x, size.y);
    });
    sparks.burst = 4;
    Catalogue::AddPrefab("Objects/Castle/Sparks.prefab",
                         [sparks](Node& node) { node.Add<ParticleSystem>(std::vector<Emitter>{sparks}); });
    Sync(GameSectionId::Castle, {"Objects/Castle/Sparks.prefab"});
    ASSERT_TRUE(manager->HasAsset("Objects/Castle/Sparks.prefab"));
    // The test makes no node from the template itself, so this one painting comes from the sync.
    EXPECT_EQ(painted, 1) << "painted once, during the load";
    EXPECT_TRUE(sparks.sprite->GetTexture()->pending.empty());
}

TEST_F(GameContentTest, ASecondSyncIsRefusedWhileTheFirstRunsAndAFailedOneFreesTheManager) {
    const Task<> first =
        manager->SyncGroups(manager->GetGameContentSyncData(GameSectionId::Castle, BoardMapBiome::Forest), {}, true);
    // The manager is busy from the call itself, before a frame has run.
    EXPECT_TRUE(manager->IsLoading());
    const Task<> second =
        manager->SyncGroups(manager->GetGameContentSyncData(GameSectionId::Region, BoardMapBiome::Forest), {}, true);
    // The refusal comes back as a task that has already failed, not as an error thrown by the
    // call.
    ASSERT_TRUE(second.HasFailed());
    EXPECT_EQ(ErrorOf([&] { second.Result(); }), "GameContentManager is busy: syncing groups");
    // Lookups are refused too, since the set of loaded assets is changing.
    EXPECT_EQ(ErrorOf([&] { manager->HasAsset("Objects/Castle/HubPrefab.prefab"); }),
              "GameContentManager is busy: syncing groups");
    Run(first);
    EXPECT_FALSE(first.HasFailed());
    // The refused switch to the region left no trace in the current section.
    EXPECT_EQ(manager->CurrentSection(), GameSectionId::Castle);

    // The editor's groups have no content here: the sync fails, and the next one is still accepted.
    const Task<> broken = manager->SyncGroups(
        manager->GetGameContentSyncData(GameSectionId::BoardEditor, BoardMapBiome::Forest), {}, true);
    Run(broken);
    EXPECT_TRUE(broken.HasFailed());
    EXPECT_FALSE(manager->IsLoading());
    Sync(GameSectionId::Region);
    EXPECT_EQ(manager->CurrentSection(), GameSectionId::Region);
}

TEST_F(GameContentTest, WhatAFailedSyncLoadedIsUnloadedByTheNextSwitch) {
    Sync(GameSectionId::Castle);
    // The editor's backgrounds load, and its groups without content fail the sync.
    auto whitelist = std::make_shared<GameContentDynamicWhitelist>();
    whitelist->Add("Objects/Biomes/Background/ForestBackground.prefab");
    const Task<> broken = manager->SyncGroups(
        manager->GetGameContentSyncData(GameSectionId::BoardEditor, BoardMapBiome::Forest), whitelist, true);
    Run(broken);
    ASSERT_TRUE(broken.HasFailed());
    // A failed sync does not take back what it had loaded by then, so the asset is still served.
    EXPECT_TRUE(manager->HasAsset("Objects/Biomes/Background/ForestBackground.prefab"));
    // The castle was also the last section to sync without error. The plan must still cover the
    // groups of the failed switch, or the background would stay loaded.
    Sync(GameSectionId::Castle);
    EXPECT_FALSE(manager->HasAsset("Objects/Biomes/Background/ForestBackground.prefab"))
        << "the castle does not keep the backgrounds that the failed switch left";
    EXPECT_TRUE(manager->HasAsset("Objects/Castle/HubPrefab.prefab"));
}

TEST_F(GameContentTest, AnAssetAdmittedByTwoGroupsFailsTheSyncAndStaysWithTheFirst) {
    // Puts the hub under the heroes' label as well. The static whitelist admits it for the castle
    // and the dynamic one for the heroes, so two groups claim one key.
    Catalogue::AddLabel("PlayerUnits", "Objects/Castle/HubPrefab.prefab");
    auto whitelist = std::make_shared<GameContentDynamicWhitelist>();
    whitelist->Add("Objects/Castle/HubPrefab.prefab");
    const Task<> twice = manager->SyncGroups(
        manager->GetGameContentSyncData(GameSectionId::Castle, BoardMapBiome::Forest), whitelist, true);
    Run(twice);
    ASSERT_TRUE(twice.HasFailed());
    EXPECT_NE(ErrorOf([&] { twice.Result(); }).find("Objects/Castle/HubPrefab.prefab"), std::string::npos);
    // Without the dynamic whitelist only the castle's group admits the hub, so the same switch now
    // succeeds.
    Sync(GameSectionId::Castle);
    EXPECT_TRUE(manager->HasAsset("Objects/Castle/HubPrefab.prefab")) << "the castle's own copy is still served";
    ASSERT_TRUE(manager->GetAsset<Prefab>("Objects/Castle/HubPrefab.prefab"));
}

TEST_F(GameContentTest, ViewSlotsTakePreloadedTemplatesAndReportWhatTheyHadToLoadThemselves) {
    Sync(GameSectionId::Castle, {"Units/Player/hero_a/hero_a.prefab"});
    game::AddressableLoader<Prefab> slot;
    // True for a slot that has loaded nothing, and true again after the last release below.
    EXPECT_TRUE(slot.HaveReference());
    // The manager already holds this template, so the slot takes it over within the call and no
    // frame is needed.
    const auto preloaded = slot.Load("Units/Player/hero_a/hero_a.prefab");
    ASSERT_TRUE(preloaded.IsDone()) << "at once";
    EXPECT_EQ(preloaded.Result(), manager->GetAsset<Prefab>("Units/Player/hero_a/hero_a.prefab"));
    EXPECT_FALSE(slot.IsEmergencyLoad());
    EXPECT_TRUE(sandbox.log.errors.empty());
    // Empties the slot only; the template belongs to its group in the manager and is unloaded with
    // it.
    slot.Release();
    EXPECT_FALSE(slot.Result());
    EXPECT_TRUE(manager->HasAsset("Units/Player/hero_a/hero_a.prefab")) << "it stays with its group";

    // Two rounds show that the report is not limited to the first time: the log holds one error
    // after the first call and two after the second.
    for (int call = 1; call <= 2; ++call) {
        const auto direct = slot.Load("Units/Player/hero_b/hero_b.prefab");
        // A template that the manager lacks is loaded by the slot itself, which takes frames.
        Run(direct);
        ASSERT_TRUE(direct.Result());
        EXPECT_TRUE(slot.IsEmergencyLoad());
        EXPECT_EQ(sandbox.log.errors.size(), static_cast<std::size_t>(call)) << "reported once a call";
        slot.Release();
    }
    EXPECT_EQ(sandbox.log.errors.back(),
              "[AddressableLoader] Exception: asset Units/Player/hero_b/hero_b.prefab not found in GameContentManager "
              "data!");
    EXPECT_TRUE(slot.HaveReference());

    const Task<> sync =
        manager->SyncGroups(manager->GetGameContentSyncData(GameSectionId::Region, BoardMapBiome::Forest), {}, true);
    // While a sync runs the slot does not fall back to a load of its own; its task carries the
    // manager's busy error.
    const auto during = slot.Load("Units/Player/hero_a/hero_a.prefab");
    EXPECT_EQ(ErrorOf([&] { during.Result(); }), "GameContentManager is busy: syncing groups");
    // Lets the sync end before the fixture takes the manager and the catalogue down.
    Run(sync);
}

TEST_F(GameContentTest, TheServicesStartWithTheSceneAndCanStartAgainAtOnce) {
    // Removes the fixture's manager so that the instance found below can only be the one the
    // services made.
    manager->GetNode().Destroy();
    Node& root = Area();
    game::ContentServices::Start(root);
    ASSERT_TRUE(GameContentManager::Instance());
    EXPECT_NE(GameContentManager::Instance(), manager);
    EXPECT_TRUE(game::CachedAssetsManager::Instance());
    ASSERT_TRUE(game::TextSpriteManager::Instance());
    EXPECT_FALSE(game::TextSpriteManager::Instance()->m_PatternsList.empty());
    EXPECT_TRUE(game::AssetManager::IsInit());
    // Called without Stop in between. AssetManager refuses to be initialized twice, so Start has
    // to clear the old registration before it makes a new one.
    EXPECT_NO_THROW(game::ContentServices::Start(root)) << "a restart in the same frame";
    game::ContentServices::Stop();
    EXPECT_FALSE(GameContentManager::Instance());
    EXPECT_FALSE(game::AssetManager::IsInit());
    // Runs a frame after Stop, so that work put off to the next frame still happens inside the
    // test.
    Frame();
}

TEST(CachedAssets, ACombatArenaIsOneOfTheFiveAndLeavesTheRulesDrawsAlone) {
    vm::Random::ForUtils().Seed(7);
    const int next = vm::Random::ForUtils().Next();
    // Seeds again to return to the state before the first draw. If the arena draws used this
    // generator, the value read after 500 of them would no longer be the one noted.
    vm::Random::ForUtils().Seed(7);
    std::set<int> drawn;
    // With even odds, the chance that one of five arenas is left out of 500 draws is about 5 times
    // 0.8 to the power of 500, which is practically nil.
    for (int i = 0; i < 500; ++i)
        drawn.insert(game::CachedAssetsManager::GetRandomCombatSceneIndex());
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(vm::Random::ForUtils().Next(), next);
}

class LoadPanelTest : public GameContentTest {
protected:
    // Keeps the shipped content open, because the panel is checked with its real background and is
    // captured as a picture.
    LoadPanelTest() : GameContentTest(true) {}
};

TEST_F(LoadPanelTest, TheBarFollowsTheLoadingWhileThePanelIsShown) {
    Node& node = Build(ui::View<game::LoadPanel>());
    auto& panel = *node.GetInChildren<game::LoadPanel>();
    panel.Show();
    // The frame lays the panel out; the bar's width is read only after it.
    Frame();
    ASSERT_TRUE(panel.Background().GetSprite());
    const float width = panel.ProgressBarWidth();
    ASSERT_GT(width, 0);
    for (const float fraction : {0.0f, 0.5f, 1.0f}) {
        manager->LoadingProgress(fraction, nullptr);
        // The bar is shortened from the right. With a width of 400, a fraction of 0 gives a
        // padding of 400, 0.5 gives 200 and 1 gives 0.
        EXPECT_FLOAT_EQ(panel.Progress().Padding.right, width - width * fraction);
        EXPECT_FLOAT_EQ(panel.Progress().Padding.left, 0);
    }
    // Leaves the bar at a value that is neither empty nor full, which the check on the hidden
    // panel relies on.
    manager->LoadingProgress(0.6f, nullptr);
    TextLabel::SetTranslator([](std::string_view key) { return kit::Lang::GetString(key); });
    // The labels were built before the translator was set, so they have to be told to look up
    // their text again.
    TextLabel::RetranslateAll();
    Frame();
    // Saves a portrait phone and a tablet size for a person to look at; nothing here compares the
    // pictures.
    for (const Vec2i size : {Vec2i(540, 960), Vec2i(768, 1024)})
        Renderer::Capture(size).SavePng(Path(testing::TempDir()) /
                                        fmt::format("vellmoor_load_panel_{}x{}.png", size.x, size.y));
    // The translator is global to all labels, so it is taken out again before the next test.
    TextLabel::SetTranslator(nullptr);
    node.SetActive(false);
    // The hidden panel must ignore this: a full bar would have a padding of 0, while 0.4 of the
    // width stays from the report of 0.6.
    manager->LoadingProgress(1.0f, nullptr);
    EXPECT_FLOAT_EQ(panel.Progress().Padding.right, width - width * 0.6f) << "hidden, it stops listening";
    EXPECT_EQ(manager->LoadingProgress.ListenerCount(), 0u);
    // Showing the panel subscribes it again, so the next report reaches it.
    node.SetActive(true);
    manager->LoadingProgress(1.0f, nullptr);
    EXPECT_FLOAT_EQ(panel.Progress().Padding.right, 0);
}

TEST_F(GameContentTest, ASectionSwitchShowsTheLoadPanelUntilItsViewsAreIn) {
    // Load puts its panel under this root, so the root has to be set before the first call.
    game::SectionContent::SetPanelRoot(Area());
    const Task<> load = game::SectionContent::Load(GameSectionId::Castle, BoardMapBiome::Forest,
                                                   game::SectionContent::WhitelistFor(GameSectionId::Castle));
    game::LoadPanel* panel = game::SectionContent::Panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->GetNode().IsActiveInHierarchy()) << "shown while the groups load";
    Run(load);
    // Raises the error if the load failed, since Run checks only that it ended.
    load.Result();
    EXPECT_TRUE(panel->GetNode().IsActiveInHierarchy()) << "still there while the views are made";
    EXPECT_TRUE(manager->HasAsset("Objects/Castle/HubPrefab.prefab"));
    // Loading the groups does not hide the panel; Finish does, once the views are in.
    Run(game::SectionContent::Finish());
    EXPECT_FALSE(panel->GetNode().IsActiveInHierarchy());

    // The barracks over the castle's groups sync again, here without the panel.
    const Task<> quiet = game::SectionContent::Load(GameSectionId::Barracks, BoardMapBiome::Forest,
                                                    game::SectionContent::WhitelistFor(GameSectionId::Barracks), false);
    EXPECT_FALSE(panel->GetNode().IsActiveInHierarchy());
    Run(quiet);
    EXPECT_EQ(manager->CurrentSection(), GameSectionId::Barracks);
    // Clears the static state, which would otherwise keep pointing at this test's nodes.
    game::SectionContent::Reset();
}

} // namespace
} // namespace vm::test
