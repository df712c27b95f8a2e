/*
 * Decides whether the player may be asked for a rating and records that it was asked. The armed
 * flag lives in the object, while the history that IsDue weighs sits in UserEnv. RecordShown
 * writes the values that IsDue compares next time, so a prompt shown without it would not count.
 */
#include "rules/model/rate_app.h"

#include "base/log.h"
#include "rules/game_rules.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm {
namespace {

// Only fills the log line in IsDue; UserEnv decides whether the limit is reached.
constexpr int MaxDisplays = 3;
constexpr int MinMapLevel = 6;
constexpr double DisplayInterval = 43200;

void Stop(std::string_view reason) {
    Log::Info("(Adm) TrySh..Rate..: {}", reason);
}

} // namespace

bool RateApp::TakeArmed() {
    // Reading clears the flag, so several victories before one return still arm a single prompt.
    return std::exchange(_canTryShow, false);
}

bool RateApp::IsDue() {
    const UserEnv& user = GameRules::UserEnv();
    const RateAppData& data = user.RateApp;
    if (user.IsMaxRateAppDialogDisplays()) {
        Log::Info("(Adm) Warn TrySh..Rate..: stop, max displays, cur: {}, max: {} (stop at flag 'not actual' was "
                  "expected)",
                  data.DisplaysCount, MaxDisplays);
        return false;
    }
    if (data.Stars > 0) {
        Log::Info("(Adm) Warn TrySh..Rate..: stop, has rate (stop at flag 'not actual' was expected)");
        return false;
    }
    const double now = user.ServerTime();
    if (data.DisplaysCount > 0 && now < data.DisplayTime + DisplayInterval) {
        Stop(fmt::format("stop, timer (display), delta: '{}'", data.DisplayTime + DisplayInterval - now));
        return false;
    }
    const int mapLevel = user.NormalDifficultyMapId();
    if (mapLevel < MinMapLevel) {
        Stop(fmt::format("stop, need complete min lvl, user: '{}'", mapLevel));
        return false;
    }
    // A new prompt needs progress since the last one: recorded at map 8, it is refused at 8 and
    // passes this check at 9.
    if (data.MapLevel >= mapLevel) {
        Stop(fmt::format("stop, old lvl, rate: '{}', user: '{}'", data.MapLevel, mapLevel));
        return false;
    }
    if (GameRules::ActiveTutorial() != TutorialFlag::None) {
        Stop("stop, has act tut");
        return false;
    }
    return true;
}

void RateApp::RecordShown() {
    UserEnv& user = GameRules::UserEnv();
    user.RateApp.MapLevel = user.NormalDifficultyMapId();
    ++user.RateApp.DisplaysCount;
    user.RateApp.DisplayTime = user.ServerTime();
    GameRules::Saves().Save(SaveProgress::None);
}

} // namespace vm
