#include "engine/script/script_driver.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/barracks/barracks_dialog.h"
#include "rules/game_rules.h"
#include "rules/model/castle_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

#include <charconv>
#include <stdexcept>

namespace vm::game {
namespace {

/// For scripts that try the barracks: grants resources, hero cards or items as a reward would.
Task<> Give(ScriptDriver::Arguments arguments) {
    if (!GameRules::Exists())
        throw std::runtime_error("give: the game has not started");
    // The first word is the command's own.
    if (arguments.size() < 2 || arguments.size() > 3)
        throw std::runtime_error("give: KIND [COUNT]");
    int count = 1;
    if (arguments.size() == 3) {
        const std::string& text = arguments[2];
        if (std::from_chars(text.data(), text.data() + text.size(), count).ec != std::errc{} || count <= 0)
            throw std::runtime_error("give: the count must be a positive number");
    }
    GameRules::AddRewards({VOCost(arguments[1], count)});
    GameRules::Saves().Save(SaveProgress::None);
    co_return;
}

/// For scripts that start past the castle's first builds: puts a building at a level at once, and the bar follows.
Task<> BuildNow(ScriptDriver::Arguments arguments) {
    if (!GameRules::Exists())
        throw std::runtime_error("build: the game has not started");
    int level = 0;
    if (arguments.size() != 3 ||
        std::from_chars(arguments[2].data(), arguments[2].data() + arguments[2].size(), level).ec != std::errc{} ||
        level <= 0)
        throw std::runtime_error("build: BUILDING LEVEL");
    Building& building = *GameRules::CastleEnv().GetBuilding(arguments[1]);
    building.Level = level;
    CastleEnv::InitBuildingData(building);
    GameRules::Saves().Save(SaveProgress::None);
    if (MainMenuPanel* menu = MainMenuPanel::Instance())
        menu->Assign();
    co_return;
}

/// Sets the player's stock of a resource to that amount, whatever it was.
Task<> Have(ScriptDriver::Arguments arguments) {
    if (!GameRules::Exists())
        throw std::runtime_error("have: the game has not started");
    int count = -1;
    if (arguments.size() != 3 ||
        std::from_chars(arguments[2].data(), arguments[2].data() + arguments[2].size(), count).ec != std::errc{} ||
        count < 0)
        throw std::runtime_error("have: KIND COUNT");
    vm::UserEnv& user = GameRules::UserEnv();
    const int has = user.GetCost(arguments[1]);
    // Energy below its cap runs its refill clock, as when a level's entry spends it.
    if (arguments[1] == VOCost::Energy)
        user.SetEnergy(count);
    else if (has < count)
        user.AddRewards(VOCost(arguments[1], count - has));
    else if (has > count)
        user.ChangeCost({VOCost(arguments[1], has - count)}, true);
    GameRules::Saves().Save(SaveProgress::None);
    co_return;
}

/// Fails unless the player's resource of that kind is that amount.
Task<> ExpectHas(ScriptDriver::Arguments arguments) {
    // The first word is the command's own.
    if (arguments.size() != 3)
        throw std::runtime_error("expect_has: KIND COUNT");
    const int has = GameRules::UserEnv().GetCost(arguments[1]);
    if (std::to_string(has) != arguments[2])
        throw std::runtime_error(fmt::format("expect_has: {} is {}, not {}", arguments[1], has, arguments[2]));
    co_return;
}

/// For scripts that start at a later tutorial step: that step and the later ones are undone, and that step is
/// the active one, with the overlay on.
Task<> TutorialFrom(ScriptDriver::Arguments arguments) {
    if (arguments.size() != 2)
        throw std::runtime_error("tutorial_from STEP");
    const std::optional<TutorialFlag> step = TryParseEnum<TutorialFlag>(arguments[1]);
    if (!step)
        throw std::runtime_error(fmt::format("tutorial_from: no step is called {}", arguments[1]));
    // The step and those after it are undone again, as a player who has just reached it would have them.
    vm::UserEnv& user = GameRules::UserEnv();
    using Bits = std::underlying_type_t<TutorialFlag>;
    const auto earlier = static_cast<Bits>(static_cast<Bits>(*step) - 1);
    user.TutorialFlags = static_cast<TutorialFlag>(static_cast<Bits>(user.TutorialFlags) & earlier);
    user.ActiveTutorial = TutorialFlag::None;
    GameRules::SetActiveTutorial(*step);
    co_return;
}

} // namespace

void BarracksDialog::AddScriptCommands() {
    ScriptDriver::AddCommand("tutorial_from", TutorialFrom);
    ScriptDriver::AddCommand("give", Give);
    ScriptDriver::AddCommand("expect_has", ExpectHas);
    ScriptDriver::AddCommand("build", BuildNow);
    ScriptDriver::AddCommand("have", Have);
}

} // namespace vm::game
