/*
 * Checks the blessing dialog against the blessing model: its advert button, its bonus tiles, the
 * refusal when nothing is chosen and its layout in Russian. The model is brought into the wanted
 * state before BlessingMediator::Show wherever a test needs a history, and Play then lets the
 * dialog open. Nodes are found by name, with the bonus index as a suffix, so renaming a node or
 * reordering the bonuses reaches these tests.
 */
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"
#include "engine/ui/theme.h"
#include "game/screens/blessing/blessing_dialog.h"
#include "game_launch_fixture.h"
#include "kit/lang.h"
#include "rules/model/blessing_env.h"
#include "rules/model/blessing_env_data.h"
#include "rules/model/shop/shop_env.h"

#include <fmt/format.h>

namespace vm::game {
namespace {

class BlessingDialogTest : public GameLaunchTest {};

TEST_F(BlessingDialogTest, TheAdvertButtonTurnsToItsFreeFaceForAPlayerWhoBoughtNoAdverts) {
    Launch();
    // One blessing taken and spent: the next is paid, by an advert or crystals.
    BlessingEnv& blessings = GameEnv::BlessingEnv();
    blessings.ActivateMainBonus(GetBlessingDialogData(blessings).MainBonuses.front().Kind);
    blessings.DeactivateMainBonus();
    BlessingDialog& dialog = *BlessingMediator::Show();
    Play(0.5);
    Node& button = *dialog.GetNode().Find("AdActivation");
    ASSERT_TRUE(button.IsActiveInHierarchy());
    ASSERT_TRUE(button.Find("AdFree") && button.Find("AdWatch")) << "the button has a face of each kind";
    Node& free = *button.Find("AdFree");
    Node& watch = *button.Find("AdWatch");
    EXPECT_FALSE(free.IsActive());
    EXPECT_TRUE(watch.IsActive());
    // Bought while the screen is open, the button changes at once.
    GameEnv::ShopEnv().ActivateNoAdsForever();
    // One frame is enough, so the open dialog has to pick up the purchase by itself, without being
    // shown again.
    Frame();
    EXPECT_TRUE(free.IsActive());
    EXPECT_FALSE(watch.IsActive());
    EXPECT_EQ(free.Get<TextLabel>()->GetText(), "Free");
}

TEST_F(BlessingDialogTest, WhileABonusIsActiveTheScreenNamesItAndTheOthersOnlyAnswerWithASound) {
    Launch();
    BlessingEnv& blessings = GameEnv::BlessingEnv();
    // Kept as a local value because first and second below are references into it and are read
    // until the end of the test.
    const BlessingDialogData fresh = GetBlessingDialogData(blessings);
    ASSERT_GE(fresh.MainBonuses.size(), 2u);
    ASSERT_GE(fresh.ExtraBonuses.size(), 2u);
    const MainBonusData& first = fresh.MainBonuses[0];
    const MainBonusData& second = fresh.MainBonuses[1];
    // Enough activations of the first kind to open the first extra bonus and take the kind to its top.
    const int activations = std::max(fresh.ExtraBonuses[0].RequiredActivations, first.MaxLevel);
    // The first extra bonus must open while the second stays shut. If the first needs 3, the kind
    // tops out at 5 and the second needs 10, five activations are made and 5 < 10 holds.
    ASSERT_LT(activations, fresh.ExtraBonuses[1].RequiredActivations);
    for (int i = 0; i < activations; ++i) {
        // Ending the running bonus comes before each new activation, so the loop finishes with the
        // last one still active. On the first pass there is none to end.
        blessings.DeactivateMainBonus();
        blessings.ActivateMainBonus(first.Kind);
    }
    BlessingDialog& dialog = *BlessingMediator::Show();
    Play(0.5);
    const Node& root = dialog.GetNode();
    const Node& activated = Named(root, "ActivatedLabel");
    ASSERT_TRUE(activated.IsActive());
    EXPECT_EQ(activated.Get<TextLabel>()->GetText(),
              Lang::getReplaceString("lb_ad_blessing_activated", "__VALUE1__", Lang::GetString(first.Kind)));
    EXPECT_FALSE(Named(root, "SelectLabel").IsActive());
    EXPECT_FALSE(Named(root, "ActivationPanel").IsActive());

    const Node& active = Named(root, "MainBonus0");
    const Node& other = Named(root, "MainBonus1");
    EXPECT_TRUE(Named(active, "Selected").IsActive());
    EXPECT_FALSE(Named(active, "Inactive").IsActive());
    EXPECT_TRUE(Named(active, "MainDesc0").IsActive());
    // The loop made at least MaxLevel activations, so the level stands at its top, such as 5/5,
    // even when the extra bonus asked for more than that.
    EXPECT_EQ(Named(active, "MainLevel0").Get<TextLabel>()->GetText(),
              fmt::format("{}/{}", first.MaxLevel, first.MaxLevel));
    EXPECT_TRUE(Named(other, "Inactive").IsActive());
    EXPECT_FALSE(Named(other, "MainDesc1").IsActive());
    EXPECT_EQ(Named(other, "MainLevel1").Get<TextLabel>()->GetText(), fmt::format("0/{}", second.MaxLevel));
    // Another bonus cannot be chosen while one is active.
    const Vec2 at = other.WorldRect().Center();
    // A real press and release over the second tile, a frame apart, so the refusal is tested on
    // the path a player's finger takes.
    Input::PointerDown(at);
    Frame();
    Input::PointerUp(at);
    Frame();
    EXPECT_FALSE(Named(other, "Selected").IsActive());
    EXPECT_TRUE(Named(active, "Selected").IsActive());
    EXPECT_EQ(dialog.SelectedMainBonus(), 0);

    // The opened extra bonus acts with the active one; the next is still closed.
    const Node& opened = Named(root, "ExtraBonus0");
    const Node& closed = Named(root, "ExtraBonus1");
    EXPECT_TRUE(Named(opened, "Opened").IsActive());
    EXPECT_FALSE(Named(opened, "Closed").IsActive());
    EXPECT_EQ(opened.Get<Image>()->GetColor(), ui::theme::Gold);
    EXPECT_FALSE(Named(closed, "Opened").IsActive());
    EXPECT_TRUE(Named(closed, "Closed").IsActive());
    EXPECT_EQ(closed.Get<Image>()->GetColor(), Color::White());
}

TEST_F(BlessingDialogTest, TakingABlessingWithNoneChosenSaysToChooseOneAndTakesNothing) {
    Launch();
    BlessingDialog& dialog = *BlessingMediator::Show();
    Play(0.5);
    // An index of -1 means no choice, the precondition of this test; with a tile chosen the tap
    // would be expected to take the blessing.
    ASSERT_EQ(dialog.SelectedMainBonus(), -1);
    const Node& free = Named(dialog.GetNode(), "FreeActivation");
    ASSERT_TRUE(free.IsActiveInHierarchy()) << "a first blessing is free";
    const Vec2 at = free.WorldRect().Center();
    Input::PointerDown(at);
    Frame();
    Input::PointerUp(at);
    Frame();
    // Searched in the whole scene and not under the dialog's node. The two checks at the end then
    // show that the tap neither started a bonus nor counted as an activation.
    const Node* said = Scene::Find("FlightText");
    ASSERT_NE(said, nullptr) << "the tap says nothing";
    EXPECT_EQ(said->GetInChildren<TextLabel>()->GetText(), Lang::GetString("lb_blessing_choose_first"));
    EXPECT_FALSE(GameEnv::BlessingEnv().HasActiveMainBonus());
    EXPECT_EQ(GameEnv::BlessingEnv().ActivationsCounter(), 0);
}

TEST_F(BlessingDialogTest, InRussianTheThreeBlessingsKeepTheirBarsOnOneLineInsideTheirTiles) {
    Launch();
    // The Russian names and texts take two lines where the English ones take one.
    Lang::SetLocale(Lang::Locale::RU);
    BlessingDialog& dialog = *BlessingMediator::Show();
    Play(0.5);
    std::optional<float> line;
    for (int i = 0; i < 3; ++i) {
        const Node& tile = Named(dialog.GetNode(), fmt::format("MainBonus{}", i));
        const Rect frame = tile.WorldRect();
        // The bar is the parent of the level's label. Its lower bound and the icon's upper bound
        // must both stay within the tile, so taller text may not push either of them out.
        const Rect bar = Named(tile, fmt::format("MainLevel{}", i)).Parent()->WorldRect();
        EXPECT_GE(bar.min.y, frame.min.y) << i;
        EXPECT_LE(Named(tile, "Icon").WorldRect().max.y, frame.max.y) << i;
        if (!line)
            line = bar.min.y;
        // The first tile sets the line and the others are held to it within one unit: after 120, a
        // bar at 120.8 passes and one at 122 does not.
        EXPECT_NEAR(bar.min.y, *line, 1) << i;
    }
    Lang::SetLocale(Lang::Locale::EN);
}

} // namespace
} // namespace vm::game
