// The shop's hooks into the rest of the game, and the script commands that stand in for what a player cannot do
// here: grant VIP or the subscription, and let days pass.
#include "base/date_time.h"
#include "engine/script/script_driver.h"
#include "game/screens/shop/shop_dialog.h"
#include "game/ui/dialogs.h"
#include "game/ui/widgets/resource_view.h"
#include "rules/game_rules.h"
#include "rules/model/shop/shop_service.h"
#include "rules/model/shop/vip_bonuses.h"

#include <charconv>
#include <stdexcept>

namespace vm::game {
namespace {

int PositiveNumber(const ScriptDriver::Arguments& arguments, const char* usage) {
    int value = 0;
    if (arguments.size() != 2 ||
        std::from_chars(arguments[1].data(), arguments[1].data() + arguments[1].size(), value).ec != std::errc{} ||
        value <= 0)
        throw std::runtime_error(usage);
    return value;
}

/// "grant_vip LEVEL": the player's VIP level rises to that, each level's rewards waiting on the VIP screen.
Task<> GrantVip(ScriptDriver::Arguments arguments) {
    const int level = PositiveNumber(arguments, "grant_vip LEVEL");
    if (!GameRules::Exists())
        throw std::runtime_error("grant_vip: the game has not started");
    VipBonuses::GrantVipLevel(level);
    co_return;
}

/// "grant_subscription DAYS": the bonuses subscription runs from now for that many days.
Task<> GrantSubscription(ScriptDriver::Arguments arguments) {
    const int days = PositiveNumber(arguments, "grant_subscription DAYS");
    if (!GameRules::Exists())
        throw std::runtime_error("grant_subscription: the game has not started");
    if (!ShopService::GrantBonusesSubscription(days))
        throw std::runtime_error("grant_subscription: a subscription is running already");
    co_return;
}

/// "clock_jump MINUTES": the clock leaps ahead, as for a player who comes back later. The frames in between are not
/// played.
Task<> ClockJump(ScriptDriver::Arguments arguments) {
    const int minutes = PositiveNumber(arguments, "clock_jump MINUTES");
    Clock::Advance(TimeSpan::FromMinutes(minutes));
    co_await NextFrame();
}

} // namespace

void ShopDialog::Start() {
    // Whatever asks for more of a resource opens the shop where it is sold.
    const auto open = [](const std::string& kind) { ShowShop(kind); };
    Dialogs::ShopOpener() = open;
    ResourceAddButton::ShopOpener() = open;
    ScriptDriver::AddCommand("grant_vip", GrantVip);
    ScriptDriver::AddCommand("grant_subscription", GrantSubscription);
    ScriptDriver::AddCommand("clock_jump", ClockJump);
}

} // namespace vm::game
