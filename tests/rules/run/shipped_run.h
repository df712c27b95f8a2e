#pragma once

#include "base/random.h"
#include "kit/quorvane.h"
#include "kit/storage/filesystem.h"
#include "rules/combat/control/bot_spending.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/user_env.h"
#include "support/base/sandbox.h"
#include "support/rules/player_fixture.h"

#include <gtest/gtest.h>

namespace vm::test {

/// A launch over the shipped tables and an empty save, with the error reports collected.
class ShippedRunTest : public testing::Test {
protected:
    ShippedRunTest() { Boot(); }
    ~ShippedRunTest() override {
        reports = {};
        session.reset();
        Conf::Reset();
    }

    /// A new launch, so that nothing of an earlier run is remembered. A new player is past the tutorial unless asked.
    void Boot(bool pastTutorial = true) {
        reports = {};
        session.reset();
        Conf::Reset();
        Launch(session, std::make_shared<kit::MemoryFilesystem>());
        if (pastTutorial) {
            for (int bit = 1; bit < 63; ++bit)
                GameRules::SetTutorialFlagAsCompleted(static_cast<TutorialFlag>(std::uint64_t{1} << bit));
            GameRules::SetActiveTutorial(TutorialFlag::None);
            GameRules::DisableTutorial();
        }
        reports = Quorvane::ErrorReported().Subscribe([this](const kit::ErrorReport& report) {
            errors.push_back(report.group + " " + report.condition + " " + report.exception);
        });
    }

    CombatEnv& Env() { return GameRules::CombatEnv(); }

    /// The knight on a campaign map, seeded, played up to the player's first choice.
    void OpenKnightRun(RunController& run, int mapId) {
        Random::SeedAll(3);
        GameRules::UserEnv().SetHeroKind("hr_knight");
        Env().InitRegular(mapId, CombatDifficulty::Normal);
        run.Open();
        while (run.TakeAction()) {
        }
    }

    /// A player that has won the maps up to lastMap on Normal, levelled up on the way and spent the maps' prizes as
    /// the bot does, so that what stands beside those maps is as strong as they are.
    void GrowPlayerThrough(int lastMap) {
        UserEnv& user = GameRules::UserEnv();
        for (int mapId = 1; mapId <= lastMap; ++mapId) {
            user.CompleteLevel(mapId, CombatDifficulty::Normal);
            GameRules::AddRewards(Conf::GetRewards(CombatDifficulty::Normal, mapId).MapPrize);
        }
        user.SetCost("exp", UserEnv::GetRequiredExp(8).second);
        user.CheckLevelChanges();
        bot_spending::SpendOnHero(user, GameRules::BarracksEnv(), GameRules::CastleEnv(), user.HeroKind);
    }

    Sandbox sandbox;
    std::optional<GameSession> session;
    Connection reports;
    std::vector<std::string> errors;
};

} // namespace vm::test
