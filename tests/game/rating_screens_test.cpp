#include "engine/assets/catalogue.h"
#include "engine/ui/graphic.h"
#include "game/screens/rating/rating_rewards_dialog.h"
#include "game/screens/rating/user_row.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/widgets/reward_prefab.h"
#include "game_launch_fixture.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/model/activities/profile_task_env.h"
#include "rules/model/user_env.h"

#include <gmock/gmock.h>

namespace vm::game {
namespace {

class RatingScreensTest : public GameLaunchTest {};

TEST_F(RatingScreensTest, EverySeasonBossHangsItsOwnBanner) {
    Launch();
    ASSERT_FALSE(Conf::RatingCompetitionBosses.empty());
    for (const auto& boss : Conf::RatingCompetitionBosses)
        EXPECT_TRUE(Catalogue::Exists<Sprite>(fmt::format("UI/RatingBanners/banner_{}.png", boss.Boss))) << boss.Boss;
}

TEST_F(RatingScreensTest, ARowWearsTheMedallionOfItsPlaceAndThePlainOneWithoutAPlace) {
    Launch();
    UserRow& row = ui::View<UserRow>().Instantiate(GameEnv::MainUI());
    struct Case {
        std::optional<int> index;
        std::optional<int> points;
        int medallion;
    };
    for (const Case& c : {Case{0, 40, 1}, Case{1, 30, 2}, Case{2, 20, 3}, Case{3, 10, 4}, Case{11, 5, 4}, Case{0, 0, 4},
                          Case{std::nullopt, std::nullopt, 4}}) {
        const std::string key = fmt::format("UI/RatingTable/pos_bg_{}.png", c.medallion);
        SCOPED_TRACE(key + " at index " + std::to_string(c.index.value_or(-1)));
        UserRowData data;
        data.Index = c.index;
        data.Points = c.points;
        row.Assign(data);
        ASSERT_TRUE(Catalogue::Exists<Sprite>(key));
        EXPECT_EQ(row.m_PosBg->GetSprite(), Catalogue::Get<Sprite>(key));
    }
}

TEST_F(RatingScreensTest, TheFirstPlacesProfileItemTellsInItsHintHowFarThePlayerIs) {
    Launch();
    RatingRewardsDialog::Open(false);
    Play(0.5);
    RatingRewardsDialog* dialog = Dialogs::FindDialog<RatingRewardsDialog>();
    ASSERT_NE(dialog, nullptr);
    const auto hintOf = [&](const std::string& rowName) {
        Node& row = Named(dialog->GetNode(), rowName);
        RewardPrefab& first = Require(row.GetInChildren<RewardPrefab>(), "a reward of the row");
        std::string title, desc;
        first.GetHintData(title, desc);
        return std::pair(first.Kind().value_or(""), desc);
    };
    const auto [kind, desc] = hintOf("RewardRow1");
    ASSERT_TRUE(UserEnv::IsProfileItem(kind)) << kind;
    EXPECT_EQ(desc, Lang::GetString(kind) + "\n" + GameEnv::ProfileTaskEnv().GetTaskProgressDesc(kind));
    EXPECT_THAT(desc, testing::HasSubstr("0/1"));
    // Other rewards say only what they are.
    const auto [plain, plainDesc] = hintOf("RewardRow2-3");
    EXPECT_FALSE(UserEnv::IsProfileItem(plain));
    EXPECT_EQ(plainDesc, Lang::GetString(plain));
}

} // namespace
} // namespace vm::game
