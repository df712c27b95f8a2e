/*
 * Gives the rules their clock and their speed. Game time comes from the user state and includes
 * time moved forward by hand, while the not-forwarded variants read the signal clock directly. The
 * speed is a stored choice that counts only while its requirements are met and a run is on the
 * board; changes to it pass through SetTimeScale, which stores the factor and tells the listeners.
 */
#include "base/enum_names.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/game_rules_state.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/user_env.h"
#include "rules/save/signal.h"

#include <cmath>

namespace vm {
namespace {

const GameSpeedPreset& Preset(vm::GameSpeedType type) {
    return References::GAME_SPEED_DICT.at(type);
}

bool IsUnlocked(vm::GameSpeedType type) {
    return GameRules::CheckRequirementAny(Preset(type).Requirements);
}

/// "[-][d.]hh:mm:ss".
std::string SpanText(double seconds) {
    // -90061 seconds gives "-1.01:01:01": one day of 86400, then 3661 seconds. Rounding comes
    // before the sign, so -0.4 reads "00:00:00" without a minus.
    const auto total = static_cast<std::int64_t>(std::llround(std::abs(seconds)));
    const std::int64_t days = total / 86400;
    const std::string sign = seconds < 0 && total > 0 ? "-" : "";
    const std::string dayPart = days > 0 ? fmt::format("{}.", days) : "";
    return fmt::format("{}{}{:02}:{:02}:{:02}", sign, dayPart, total % 86400 / 3600, total % 3600 / 60, total % 60);
}

DateTime WholeSeconds(double unixSeconds) {
    return DateTime::FromUnixSeconds(std::floor(unixSeconds));
}

} // namespace

double GameRules::GameTime() {
    return UserEnv().ServerTime(true);
}

double GameRules::GameTimeNotForwarded() {
    return Signal::Env().GameTime;
}

DateTime GameRules::GameDateTime() {
    return WholeSeconds(GameTime());
}

DateTime GameRules::GameDateTimeNotForwarded() {
    return WholeSeconds(GameTimeNotForwarded());
}

float GameRules::TimeScale() {
    return rules_detail::Session().TimeScale;
}

void GameRules::SetTimeScale(float value) {
    GameSession::State& state = rules_detail::Session();
    // Stored before the event, so a listener that asks for TimeScale gets the new value.
    state.TimeScale = value;
    if (state.TimeScaleChanged.ListenerCount() > 0)
        state.TimeScaleChanged(value);
}

void GameRules::UpdateTimeScale() {
    // Outside a run there is no board map, and the game goes at X1 whatever the player chose.
    const bool inRun = CombatEnv().BoardMap() != nullptr;
    SetTimeScale(Preset(inRun ? GameSpeedType() : vm::GameSpeedType::X1).TimeScale);
}

// A locked choice is answered with X1 but stays stored, so it counts again once its requirements
// are met.
vm::GameSpeedType GameRules::GameSpeedType() {
    const vm::GameSpeedType chosen = UserEnv().GameSpeedType;
    return IsUnlocked(chosen) ? chosen : vm::GameSpeedType::X1;
}

void GameRules::SetGameSpeedType(vm::GameSpeedType value) {
    const vm::GameSpeedType stored = IsUnlocked(value) ? value : vm::GameSpeedType::X1;
    UserEnv().GameSpeedType = stored;
    // The fact carries both the requested and the stored speed, which differ when the request was
    // locked.
    SendFactToStat("GameEnv", "SetGameSpeedType", {{"value", EnumName(value)}, {"total", EnumName(stored)}});
    UpdateTimeScale();
}

std::string GameRules::Debug_GetCurTimeStr() {
    const vm::RatingCompetitionEnv* rating = rules_detail::Session().Rating.get();
    // Without a rating model the rating lines show no shift.
    const int ratingForward = rating ? rating->Forwarded() : 0;
    const double userForward = UserEnv().ForwardedTime();
    return fmt::format("Now Forw: {}\nNow NotF: {}\nRat Forw: {}\nDelta User__: {}\nDelta Rating: {}",
                       GameDateTime().ToIso(), GameDateTimeNotForwarded().ToIso(),
                       GameDateTimeNotForwarded().AddSeconds(ratingForward).ToIso(), SpanText(userForward),
                       SpanText(ratingForward));
}

} // namespace vm
