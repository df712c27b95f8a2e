#include "engine/text/text_label.h"
#include "game/screens/blessing/blessing_dialog.h"
#include "game_launch_fixture.h"
#include "rules/model/blessing_env.h"
#include "rules/model/blessing_env_data.h"
#include "rules/model/shop/shop_env.h"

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
    Frame();
    EXPECT_TRUE(free.IsActive());
    EXPECT_FALSE(watch.IsActive());
    EXPECT_EQ(free.Get<TextLabel>()->GetText(), "Free");
}

} // namespace
} // namespace vm::game
