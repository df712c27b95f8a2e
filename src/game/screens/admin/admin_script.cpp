#include "base/paths.h"
#include "base/task.h"
#include "engine/input/input.h"
#include "engine/script/script_driver.h"
#include "game/screens/admin/admin_panel.h"
#include "kit/client/server.h"
#include "kit/quorvane.h"
#include "rules/game_rules.h"
#include "rules/model/events/season_pass_env.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "server/operator.h"

#include <filesystem>

namespace vm::game {
namespace {

/// The folder of the server that the game plays against: its own, or the one that several players of a script share
/// beside their folders.
Path ServerFolder() {
    const Path own = Paths::UserData() / "server";
    return std::filesystem::exists(own) ? own : Paths::UserData().parent_path() / "server";
}

/// For scripts: the owner of this game is made an admin on the game's own server, as the server's "admin" command
/// does, and the game says hello again to learn of it.
Task<> ServerAdmin(ScriptDriver::Arguments) {
    server::Operator(ServerFolder()).SetAdmin(Quorvane::DeviceId());
    kit::Server::RenewSession();
    co_await WaitUntil([] { return kit::Server::AdminRequests() != nullptr; });
}

/// For scripts: the hidden gesture, as the input gives it.
Task<> AdminGesture(ScriptDriver::Arguments) {
    Input::KeyDown(Key::ToggleAdminMode);
    co_return;
}

/// For scripts: fails unless the player holds what an admin option grants: "vip LEVEL", "noads", "subscription",
/// "track NUMBER" of the current hero's pass, or "forwarded HOURS" of the game's clock.
Task<> ExpectGrant(ScriptDriver::Arguments words) {
    if (!GameRules::Exists() || words.size() < 2)
        throw std::runtime_error("expect_grant WHAT [NUMBER]");
    const std::string& what = words[1];
    const int number = words.size() > 2 ? std::stoi(words[2]) : 0;
    bool held = false;
    if (what == "vip")
        held = GameRules::UserEnv().VipLevel() == number;
    else if (what == "noads")
        held = GameRules::ShopEnv().IsNoAds();
    else if (what == "subscription")
        held = GameRules::ShopEnv().IsBonusesSubscriptionActive();
    else if (what == "track") {
        const SeasonPassData* pass =
            GameRules::SeasonPassEnv().GetOrCreateTracks(GameRules::UserEnv().HeroKind, SeasonPassStatus::Active);
        held = pass && pass->Tracks && std::ranges::any_of(*pass->Tracks, [&](const SeasonPassTrackData& track) {
                   return track.Number == number && track.Status == SeasonPassTrackStatus::Active;
               });
    } else if (what == "forwarded")
        held = GameRules::UserEnv().ForwardedTime() == number * 3600.0;
    else
        throw std::runtime_error("expect_grant: vip, noads, subscription, track or forwarded");
    if (!held)
        throw std::runtime_error(fmt::format("expect_grant: the player has no {} {}", what, number));
    co_return;
}

/// For scripts: types the game id of another player of the script, the one whose folder has that name, as a player
/// would read it out to an admin.
Task<> TypeGameId(ScriptDriver::Arguments words) {
    if (words.size() != 2)
        throw std::runtime_error("type_game_id NAME");
    if (!Input::Focus())
        throw std::runtime_error("type_game_id: nothing has the keyboard to type into");
    const Path saves = Paths::UserData().parent_path() / words[1] / "saves";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(saves, error))
        if (entry.path().extension() == ".data") {
            Input::TypeText(entry.path().stem().string());
            co_await NextFrame();
            co_return;
        }
    throw std::runtime_error("type_game_id: no game in " + saves.string());
}

} // namespace

void AddAdminScriptCommands() {
    ScriptDriver::AddCommand("expect_grant", ExpectGrant);
    ScriptDriver::AddCommand("server_admin", ServerAdmin);
    ScriptDriver::AddCommand("admin_gesture", AdminGesture);
    ScriptDriver::AddCommand("type_game_id", TypeGameId);
}

} // namespace vm::game
