#include "kit/storage/filesystem.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/user_env.h"
#include "support/kit/kit_fixture.h"
#include "support/rules/player_fixture.h"

namespace vm::test {
namespace {

using testing::ElementsAre;

/// A launch of the rules with the kit started, so that what the rules report reaches the recorded services.
class StageFactsTest : public KitFixture {
protected:
    StageFactsTest() {
        LoadSmallTables();
        StartKit();
        vm::test::Launch(session, std::make_shared<kit::MemoryFilesystem>());
        Play(0.5);
        sink->records.clear();
        sandbox.log.errors.clear();
    }
    ~StageFactsTest() override {
        session.reset();
        Conf::Reset();
    }

    std::optional<GameSession> session;
};

// The stages of a map reach the attribution service with their own tokens; the one-time stages of the funnel do not.
TEST_F(StageFactsTest, TheStagesOfAMapGoToTheAttributionServiceToo) {
    UserEnv& user = GameRules::UserEnv();
    user.TrySendStatisticsStageFlag(StatisticsStage::FirstBattle, false);
    for (const StatisticsMapStage stage : {StatisticsMapStage::StartLevel, StatisticsMapStage::StartFinaleBattleLevel,
                                           StatisticsMapStage::FinishFinaleBattleLevel})
        user.TrySendStatisticsMapFlag(2, CombatDifficulty::Hard, stage);
    Play(0.25);

    std::vector<std::string> tokens;
    for (const Json& event : sink->Find("attribution", "event"))
        tokens.push_back(event["token"].AsString());
    EXPECT_THAT(tokens, ElementsAre("stage_start_level", "stage_start_finale_battle", "stage_finish_finale_battle"));
    EXPECT_TRUE(sandbox.log.errors.empty()) << sandbox.log.errors.front();
    const std::vector<Json> sent = sink->Find("attribution", "event");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front()["parameters"]["difficulty"], "Hard");
    EXPECT_EQ(sent.front()["parameters"]["level_id"], "2");
}

} // namespace
} // namespace vm::test
