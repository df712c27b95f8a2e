/*
 * Tracks which tutorials are done and which one is running. Finished tutorials are bits in the
 * user's TutorialFlags, and the running one is a single value beside them. Setting or ending it
 * also switches the session's IsTutorial flag and raises the change event, which the combat engine
 * follows. The ordinary path is SetActiveTutorial, then CompleteTutorialFlag or
 * SetInactiveTutorial.
 */
#include "base/enum_names.h"
#include "rules/game_rules.h"
#include "rules/game_rules_state.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

std::uint64_t Bits(TutorialFlag flag) {
    return static_cast<std::uint64_t>(flag);
}

} // namespace

TutorialFlag GameRules::ActiveTutorial() {
    return UserEnv().ActiveTutorial;
}

// True if at least one of the given bits is missing: asking for 0b110 with 0b010 stored leaves
// 0b100. None has no bits and so is never incomplete.
bool GameRules::TutorialFlagIncomplete(TutorialFlag flags) {
    return (Bits(flags) & ~Bits(UserEnv().TutorialFlags)) != 0;
}

void GameRules::CompleteTutorialFlag(TutorialFlag flag) {
    SendFactToStat("GameEnv", "CompleteTutorialFlag", {{"flag", std::string(EnumName(flag))}});
    vm::UserEnv& user = UserEnv();
    if (!TutorialFlagIncomplete(flag))
        Fail("flag {} already set", EnumName(flag));
    user.TutorialFlags = user.TutorialFlags | flag;
    user.ActiveTutorial = TutorialFlag::None;
    DisableTutorial();
}

void GameRules::SetActiveTutorial(TutorialFlag flag) {
    SendFactToStat("GameEnv", "SetActiveTutorial", {{"flag", std::string(EnumName(flag))}});
    vm::UserEnv& user = UserEnv();
    // Setting the flag that is already active is allowed and raises the event again; replacing a
    // different one fails.
    if (user.ActiveTutorial != TutorialFlag::None && user.ActiveTutorial != flag)
        Fail("Active Tutorial already set, flag: '{}', ActiveTutorial: '{}'", EnumName(flag),
             EnumName(user.ActiveTutorial));
    user.ActiveTutorial = flag;
    EnableTutorial();
}

void GameRules::SetInactiveTutorial(TutorialFlag flag) {
    vm::UserEnv& user = UserEnv();
    if (user.ActiveTutorial != flag)
        Fail("Wrong Active Tutorial");
    user.ActiveTutorial = TutorialFlag::None;
    DisableTutorial();
}

// Adds the bit without a check, a statistics fact or an event, and leaves the running tutorial
// alone.
void GameRules::SetTutorialFlagAsCompleted(TutorialFlag flag) {
    vm::UserEnv& user = UserEnv();
    user.TutorialFlags = user.TutorialFlags | flag;
}

void GameRules::ResetTutorial1() {
    vm::UserEnv& user = UserEnv();
    SendFactToStat("GameEnv", "ResetTutorial1", {{"old", std::string(EnumName(user.ActiveTutorial))}});
    user.TutorialFlags = TutorialFlag::InitGame;
    // Must be cleared first, because SetActiveTutorial refuses to replace a different running
    // tutorial.
    user.ActiveTutorial = TutorialFlag::None;
    SetActiveTutorial(TutorialFlag::PlayFirstCard);
}

void GameRules::EnableTutorial() {
    GameSession::State& state = rules_detail::Session();
    // Set before the event, so listeners that ask IsTutorial see the new state.
    state.IsTutorial = true;
    state.IsTutorialChanged(true);
}

void GameRules::DisableTutorial() {
    GameSession::State& state = rules_detail::Session();
    state.IsTutorial = false;
    state.IsTutorialChanged(false);
}

bool GameRules::IsTutorial() {
    return rules_detail::Session().IsTutorial;
}

TutorialFlag GameRules::GetAllDefinedTutorialFlags() {
    TutorialFlag all = TutorialFlag::None;
    for (TutorialFlag flag : EnumValues<TutorialFlag>())
        all = all | flag;
    return all;
}

} // namespace vm
