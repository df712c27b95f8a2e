/*
 * Keeps the data of the running session in one struct, with the functions through which the rules
 * reach it. Models, save manager, events and plain flags sit side by side, so a GameRules call
 * finds the session first and then reads or raises what it needs. SetSession stores a bare pointer
 * and takes no ownership.
 */
#pragma once

#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/navigation.h"

#include <memory>

namespace vm {

/// What one launch holds behind GameRules. A model that this build lacks stays null, and its accessor throws.
struct GameSession::State {
    // Both are defined in the source file that includes the model headers, because unique_ptr
    // needs the complete type to delete its object.
    State();
    ~State();

    // Members are destroyed from last to first, so Combat goes before the User and Blessing it was
    // built on, and Rating before DetailedRatingUser and PublicUserInfo. Keep a model below those
    // it takes by reference.
    std::unique_ptr<vm::UserEnv> User;
    std::unique_ptr<vm::BarracksEnv> Barracks;
    std::unique_ptr<vm::CastleEnv> Castle;
    std::unique_ptr<vm::BlessingEnv> Blessing;
    std::unique_ptr<vm::PublicUserInfoEnv> PublicUserInfo;
    std::unique_ptr<vm::CombatEnv> Combat;
    std::unique_ptr<vm::UserEventsHandler> UserEvents;
    std::unique_ptr<vm::RateApp> Rate;
    std::unique_ptr<vm::ShopEnv> Shop;
    std::unique_ptr<vm::DailyRewardEnv> DailyReward;
    std::unique_ptr<vm::BonusMapEnv> BonusMap;
    std::unique_ptr<vm::DailyQuestEnv> DailyQuest;
    std::unique_ptr<vm::SeasonPassEnv> SeasonPass;
    std::unique_ptr<vm::DiceEventEnv> DiceEvent;
    std::unique_ptr<vm::DetailedRatingUserEnv> DetailedRatingUser;
    std::unique_ptr<vm::RatingCompetitionEnv> Rating;
    std::unique_ptr<vm::ProfileTaskEnv> ProfileTask;
    std::unique_ptr<SaveManager> Saves;
    NavigationState Navigation;
    DeveloperFlags Developer;

    Event<> Resetting;
    Event<> GameLoaded;
    Event<Destination> SectionRequested;
    Event<bool> IsTutorialChanged;
    Event<> UpdatePowerLevelEvent;
    Event<DailyQuestTask, int> TryProgressDailyQuestTaskEvent;
    Event<> TimeForwarded;
    Event<float> TimeScaleChanged;
    Event<const std::string&> BonusesSubscriptionChanged;

    bool IsTutorial = false;
    float TimeScale = 1;
    bool GameInited = false;
    std::string PowerDebugStr;
    std::function<int()> CurrentLevelCallback;
    std::vector<Connection> Connections;
};

namespace rules_detail {
/// The launch in progress; throws if there is none.
GameSession::State& Session();
// Returns null when no launch is in progress.
GameSession::State* TrySession();
void SetSession(GameSession::State* state);
} // namespace rules_detail

} // namespace vm
