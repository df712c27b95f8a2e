#include "base/random.h"
#include "rules/combat/control/bot_spending.h"
#include "rules/combat/control/run_bot.h"
#include "rules/model/barracks_env.h"
#include "rules/model/hero.h"
#include "rules/model/user_env.h"
#include "rules/run/shipped_run.h"

namespace vm::test {
namespace {

// A new player who does only what the tutorial shows: the bot wins each of its maps and then buys what its steps buy,
// which after map 5 sends out the mage at level 1 in the knight's items. Map 6 is the first one this player meets
// without the tutorial's hand, so that player must win a fair share of it, whichever hero it keeps.
class TutorialPlayerTest : public ShippedRunTest {
protected:
    bool Play(RunBot& bot, int mapId) {
        Env().InitRegular(mapId, CombatDifficulty::Normal);
        RunController run(Env());
        const bool won = bot.Play(run).IsWin;
        run.Close();
        return won;
    }

    void PlayTheTutorialsMaps(RunBot& bot) {
        UserEnv& user = GameRules::UserEnv();
        for (int mapId = 1; mapId <= 5; ++mapId) {
            bool won = false;
            for (int tries = 0; tries < 10 && !won; ++tries)
                won = Play(bot, mapId);
            ASSERT_TRUE(won) << "map " << mapId;
            user.CheckLevelChanges();
            bot_spending::SpendAsTutorial(user, GameRules::BarracksEnv(), GameRules::CastleEnv(), mapId);
        }
    }
};

TEST_F(TutorialPlayerTest, TheHeroesThatTheTutorialLeavesWinAFairShareOfMapSix) {
    Random::SeedAll(2);
    RunBot bot(BotPolicy::Greedy, 2);
    PlayTheTutorialsMaps(bot);
    UserEnv& user = GameRules::UserEnv();
    const BarracksEnv& barracks = GameRules::BarracksEnv();
    const Hero& mage = barracks.GetHero("hr_mage");
    ASSERT_EQ(user.HeroKind, "hr_mage");
    ASSERT_EQ(mage.Level, 1) << "the tutorial shows no level-up of hers";
    EXPECT_GT(mage.GetActiveAbilityLevel(), 0) << "without her ability she won next to nothing of map 6";
    EXPECT_EQ(mage.TotalEquipmentPower(), barracks.GetHero("hr_knight").TotalEquipmentPower())
        << "she wears what the knight wore";

    // Without her ability the mage won 0-1 % here; with it 53-60 % over five players, and the knight 62-67 %.
    for (const char* hero : {"hr_mage", "hr_knight"}) {
        user.SetHeroKind(hero);
        constexpr int Runs = 60;
        int wins = 0;
        for (int run = 0; run < Runs; ++run)
            wins += Play(bot, 6) ? 1 : 0;
        EXPECT_GE(wins, Runs / 3) << hero << " won " << wins << " of " << Runs;
    }
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

} // namespace
} // namespace vm::test
