/*
 * Builds statistics events from a placement, an action and named values, and sends them through
 * Quorvane. The short overload forwards to the full one with no reason and both switches off. A
 * standard exception raised on the way is reported and goes no further, so the caller's own work
 * continues.
 */
#include "kit/quorvane.h"
#include "rules/game_rules.h"
#include "rules/game_rules_state.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"

namespace vm {

void GameRules::SendFactToStat(std::string_view placement, std::string_view action, const FactArgs& args) {
    SendFactToStat(placement, action, {}, false, false, args);
}

void GameRules::SendFactToStat(std::string_view placement, std::string_view action, std::string_view reason,
                               bool sendMapLevel, bool mmp, const FactArgs& args) {
    try {
        const bool isAdmin = Quorvane::IsAdmin();
        EventPairs parameters;
        if (!reason.empty())
            parameters.emplace_back("reason", reason);
        parameters.insert(parameters.end(), args.begin(), args.end());
        if (sendMapLevel) {
            const vm::UserEnv& user = UserEnv();
            // The three difficulties share one value, for example 12/5/1 for normal, hard and
            // heroic.
            parameters.emplace_back("mapLevel", fmt::format("{}/{}/{}", user.GetMapId(CombatDifficulty::Normal),
                                                            user.GetMapId(CombatDifficulty::Hard),
                                                            user.GetMapId(CombatDifficulty::Heroic)));
        }
        if (isAdmin)
            parameters.emplace_back("adminFlags", "1");
        if (reason == Reason_BtPrice_AdsRewardedVideo) {
            const vm::ShopEnv* shop = rules_detail::Session().Shop.get();
            // Without a shop the flag is sent as 0; it is added only for this one reason.
            parameters.emplace_back("noAds", shop && shop->IsNoAds() ? "1" : "0");
        }
        const std::string name = fmt::format("[{}] {}", placement, action);
        if (mmp)
            Quorvane::SendEventWithMMP(name, parameters);
        else
            Quorvane::SendEvent(name, parameters);
    } catch (const std::exception& error) {
        Quorvane::ReportError(error, "SendFactToStat");
    }
}

} // namespace vm
