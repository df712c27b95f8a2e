#include "engine/assets/catalogue.h"
#include "engine/ui/graphic.h"
#include "game/screens/rating/user_row.h"
#include "game/shell/game_env.h"
#include "game_launch_fixture.h"
#include "rules/config/conf.h"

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

} // namespace
} // namespace vm::game
