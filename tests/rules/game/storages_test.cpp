/*
 * Saves the whole game to an in-memory filesystem, starts it again from what was written and
 * compares the files text for text. PlayAndSave is one launch: it resets the configuration, boots
 * a new session on the given save, runs the player's actions, saves, and returns the text of each
 * storage by file name. The launches share one filesystem, so each starts from what the one before
 * it left.
 */
#include "kit/storage/filesystem.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/user_env.h"
#include "rules/model/user_records.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

#include <map>
#include <set>

namespace vm::test {
namespace {

using Files = std::map<std::string, std::string>;

// If two storages had one file name, emplace would keep just the first text; the count of distinct
// names at the end of the test catches that.
Files SavedFiles(const GameSession& session, const MemoryFilesystem& save) {
    Files files;
    for (const JsonStorage* storage : session.Storages())
        files.emplace(storage->fileName(), save.Text(storage->fileName()));
    return files;
}

/// Boots the shipped game on `save`, lets `play` change it, saves, and says what was written.
Files PlayAndSave(const std::shared_ptr<MemoryFilesystem>& save, const std::function<void()>& play) {
    Conf::Reset();
    GameSession session;
    session.Boot(save);
    play();
    session.Saves().Save(SaveProgress::Primary);
    session.Saves().SaveNow();
    return SavedFiles(session, *save);
}

TEST(Storages, AllFifteenAreSavedAndComeBackByteForByte) {
    Sandbox sandbox;
    auto save = std::make_shared<MemoryFilesystem>();
    std::vector<std::string> names;
    {
        // This session is never booted: the storages can be named straight after construction.
        Conf::Reset();
        GameSession session;
        for (const JsonStorage* storage : session.Storages())
            names.emplace_back(storage->fileName());
    }
    EXPECT_THAT(names, testing::ElementsAre("userSave", "shopSave", "blessingSave", "castleSave", "barracksSave",
                                            "dailyRewardSave", "bonusMapSave", "dailyQuestSave", "seasonPassSave",
                                            "diceEventSave", "publicUserInfoSave", "detailedRatingUserSave",
                                            "ratingCompetitionSave", "profileTaskSave", "combatSave"));

    // A new player, then one who has played on: each relaunch writes again what it read.
    const Files fresh = PlayAndSave(save, [] {});
    EXPECT_EQ(PlayAndSave(save, [] {}), fresh);
    const Files played = PlayAndSave(save, [] {
        GameRules::SetTutorialFlagAsCompleted(TutorialFlag::InitGame);
        GameRules::UserEnv().ChangeCost(VOCost::Gold, 4321);
        GameRules::UserEnv().ChangeCost(VOCost::Crystal, 77);
    });
    // Without a real change in userSave, the equal relaunch below would prove no more than the
    // fresh one did.
    EXPECT_NE(played.at("userSave"), fresh.at("userSave"));
    EXPECT_EQ(PlayAndSave(save, [] {}), played);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 15u);
    Conf::Reset();
}

} // namespace
} // namespace vm::test
