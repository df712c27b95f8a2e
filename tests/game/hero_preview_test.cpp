/*
 * Runs the 3D hero preview, the skin fallback and the card presets panel inside a fully launched
 * game. Each test builds its view under the main node, starts loads without waiting for them, and
 * lets frames pass until a model appears or enough time has gone by for a wrong one to show.
 * Panels, hero data and user settings come from the running game, so launching has to come first.
 */
#include "engine/audio/audio.h"
#include "engine/input/pointer.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/screens/barracks/barracks_map.h"
#include "game/screens/profile/hero_3d_panel.h"
#include "game/screens/profile/hero_panels.h"
#include "game/shell/main_object.h"
#include "game_launch_fixture.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/combat/units/combat_unit.h"
#include "rules/config/conf.h"
#include "rules/model/barracks_env.h"
#include "rules/model/blessing_env.h"
#include "rules/model/user_env.h"

namespace vm::game {
namespace {

/// The hero preview and the deck presets, as the profile and the rating screens embed them, over a launched game.
class HeroPreviewTest : public GameLaunchTest {
protected:
    // Launch asserts that the first section is reached; when that fails, GoogleTest skips the test
    // body, so no test runs on a half-started game.
    void SetUp() override { Launch(); }

    // The panel hangs under the main node, so it needs a launched game, and the tests that load
    // heroes run one frame before using it.
    static Hero3DPanel& NewPreview() {
        return ui::View<Hero3DPanel>().Size(300, 400).Instantiate(NodeRef(Main::Instance->GetNode()));
    }

    static Hero HeroOf(const std::string& kind) { return GameEnv::BarracksEnv().GetHero(kind); }

    /// The models standing in the preview, shown or still loading.
    static int Models(const Hero3DPanel& panel) {
        return static_cast<int>(panel.HeroContainer()->GetAllInChildren<BoardUnit>().size());
    }
};

TEST_F(HeroPreviewTest, ANewerLoadReplacesTheFirstAndADragTurnsTheHeroTheOtherWay) {
    Hero3DPanel& panel = NewPreview();
    Frame();
    ASSERT_TRUE(panel.RenderTexture());
    // Both loads start with no frame between them, so the second request arrives before the first
    // has had a frame to finish.
    panel.LoadUnit(HeroOf("hr_knight")).Forget();
    panel.LoadUnit(HeroOf("hr_mage")).Forget();
    ASSERT_TRUE(PlayUntil([&] { return panel.Unit() != nullptr; }, 5));
    // The extra half second gives the knight's load time to arrive late, which the count of models
    // would then reveal.
    Play(0.5);
    EXPECT_EQ(panel.HeroKind(), "hr_mage");
    EXPECT_EQ(Models(panel), 1);
    BoardUnit& shown = *panel.HeroContainer()->GetInChildren<BoardUnit>();
    EXPECT_EQ(shown.CacheKind(), "hr_mage");
    EXPECT_EQ(shown.GetNode().Layer(), Hero3DPanel::PreviewLayer);

    // With a start of 0, a turn to -25 gives -25 + 360 = 335, and the same turn written as 335
    // gives 695, which wraps to 335 as well.
    const float before = shown.GetNode().LocalEuler().y;
    PointerEvent drag;
    drag.delta = {100, 0};
    panel.OnDrag(drag);
    // 25 degrees the other way, whichever way the angle is written.
    EXPECT_NEAR(std::fmod(shown.GetNode().LocalEuler().y - before + 360, 360.f), 335, 1e-3f);
}

TEST_F(HeroPreviewTest, AHeroStandsInThePreviewWithoutTheSoundOfArrivingInAFight) {
    std::vector<std::string> played;
    // Listening starts before the load so that no early sound is missed. The handler writes into
    // the list by reference, so the list is declared first and outlives the connection.
    const Connection heard = Audio::Played().Subscribe([&](const std::string& key) { played.push_back(key); });
    Hero3DPanel& panel = NewPreview();
    Frame();
    panel.LoadUnit(HeroOf("hr_knight")).Forget();
    ASSERT_TRUE(PlayUntil([&] { return panel.Unit() != nullptr; }, 5));
    Play(0.5);
    EXPECT_FALSE(Contains(played, std::string(BoardUnitPrefab::DefaultSpawnEvent)));

    // Nor in the barracks, where the chosen hero stands on show.
    GameEnv::ShowBarracks(0);
    ASSERT_TRUE(PlayUntil([] { return BarracksMap::Instance() != nullptr; }, 10));
    BarracksMap::Instance()->LoadUnit(std::make_shared<CombatHero>(std::make_shared<const Hero>(HeroOf("hr_mage")),
                                                                   GameEnv::BlessingEnv().CampBlessing, 0, 0, false));
    // The map is looked up afresh on each frame, so the wait holds no pointer to it between
    // frames.
    ASSERT_TRUE(PlayUntil([] { return BarracksMap::Instance() && BarracksMap::Instance()->Unit(); }, 10));
    Play(0.5);
    EXPECT_FALSE(Contains(played, std::string(BoardUnitPrefab::DefaultSpawnEvent)));
}

TEST_F(HeroPreviewTest, AnUnknownHeroShowsNothingAndGoingWhileLoadingLeavesNoModel) {
    Hero3DPanel& panel = NewPreview();
    Frame();
    // Only the kind differs from a real hero, so nothing else about the copy can explain an empty
    // preview.
    Hero stranger = HeroOf("hr_knight");
    stranger.Kind = "../hr_knight";
    panel.LoadUnit(stranger).Forget();
    Play(1);
    EXPECT_EQ(Models(panel), 0);
    EXPECT_TRUE(panel.HeroKind().empty());

    panel.LoadUnit(HeroOf("hr_knight")).Forget();
    // The reference is taken while the panel still exists; afterwards it tests false once the node
    // is gone, even if the load finishes during the second that follows.
    const Ref<Node> stage = panel.HeroContainer();
    panel.DestroyNode();
    Play(1);
    EXPECT_FALSE(stage);
}

TEST_F(HeroPreviewTest, SkinsThatTheTablesDoNotListForTheHeroFallBackToTheirDefaults) {
    // The last of a part's rows, past the default that opens the list.
    const std::string listed = Conf::GetSkins("hr_knight", HeroSkinType::Body).back()->Skin;
    const std::string mages = Conf::GetSkins("hr_mage", HeroSkinType::Head).back()->Skin;
    // Covers three cases at once: a body the hero's own list holds, a head taken from another
    // hero's list, and a weapon name made up for the test. Only the first is kept.
    const HeroSkin skin = ListedSkin("hr_knight", {.BodySkin = listed, .HeadSkin = mages, .WeaponSkin = "../x"});
    EXPECT_EQ(skin.HeroKind, "hr_knight");
    EXPECT_EQ(skin.BodySkin, listed);
    EXPECT_EQ(skin.HeadSkin, "");
    EXPECT_EQ(skin.WeaponSkin, "");
}

TEST_F(HeroPreviewTest, PresetsShowTheChosenDecksCardsAndAPressRewritesAndReportsEvenTheSameOne) {
    // The flag is set while the view is being built, so it is already in place when Assign runs.
    CardPresetsPanel& panel = ui::View<CardPresetsPanel>()
                                  .Do([](CardPresetsPanel& presets) { presets.m_RefreshCards = true; })
                                  .Instantiate(NodeRef(Main::Instance->GetNode()));
    int changed = 0;
    panel.Assign(CardsPresetType::Library, "hr_knight", [&] { ++changed; });
    const std::vector<DeckSpell> deck = GameEnv::UserEnv().GetSelectedSpellsOrDefault("hr_knight");
    // Reads the kinds in slot order, leaving out cards whose parent is inactive or that hold no
    // data, so the comparison with the deck checks order as well as content.
    const auto shown = [&] {
        std::vector<std::string> kinds;
        for (const Ref<SpellCardBase>& card : panel._cardViews)
            if (card->GetNode().Parent()->IsActive() && card->Data())
                kinds.push_back(card->Data()->SpellData->Kind);
        return kinds;
    };
    std::vector<std::string> expected;
    for (const DeckSpell& spell : deck)
        expected.push_back(spell.kind);
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(panel._cardViews.front()->Data()->Caster->Kind(), "hr_knight");

    // Pressing the preset that is already selected must still call back, hence a count of 1 here
    // and 2 after the next press.
    const int selected = GameEnv::UserEnv().GetPresetIndex(CardsPresetType::Library, "hr_knight");
    panel.m_Buttons[static_cast<std::size_t>(selected)]->Clicked();
    EXPECT_EQ(changed, 1);
    panel.m_Buttons[3]->Clicked();
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(GameEnv::UserEnv().GetPresetIndex(CardsPresetType::Library, "hr_knight"), 3);
    // An empty preset shows the hero's own deck.
    EXPECT_EQ(shown(), expected);

    // Built without the card flag and given no callback: the container stays inactive and no card
    // views are made.
    CardPresetsPanel& buttonsOnly = ui::View<CardPresetsPanel>().Instantiate(NodeRef(Main::Instance->GetNode()));
    buttonsOnly.Assign(CardsPresetType::Rating, "hr_knight", nullptr);
    EXPECT_FALSE(buttonsOnly.m_CardsContainer->IsActive());
    EXPECT_TRUE(buttonsOnly._cardViews.empty());
}

} // namespace
} // namespace vm::game
