#pragma once

#include "kit/storage/filesystem.h"
#include "rules/game_session.h"
#include "rules/model/barracks_env.h"
#include "rules/model/blessing_env.h"
#include "rules/model/castle_env.h"
#include "rules/model/player_links.h"
#include "rules/model/public_user_info_env.h"
#include "rules/model/user_env.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm::test {

/// A few rows of each table that the player's models read: two heroes, two spells, a region of three maps, daggers
/// and a plate armour, the castle's buildings and one blessing with an extra bonus.
void LoadSmallTables();
/// A power row for each of the seven stats, which the power level reads at every load.
void AddPowerRows();
/// A launch over the tables already loaded, stopped once `save` has loaded and before the first screen.
void Launch(std::optional<GameSession>& session, std::shared_ptr<IFilesystem> save);

/// The player's models, bound to each other, over the small tables and a clock that the test sets.
class PlayerWorld {
public:
    PlayerWorld();
    ~PlayerWorld();
    PlayerWorld(const PlayerWorld&) = delete;
    PlayerWorld& operator=(const PlayerWorld&) = delete;

    /// The models in the order in which they are saved and loaded.
    std::vector<JsonStorage*> Storages();
    /// Writes every model into a fresh save, as one transaction.
    std::shared_ptr<kit::MemoryFilesystem> SaveAll();
    /// Loads every model from the save, as the game does at start.
    void LoadAll(kit::MemoryFilesystem& save);
    /// Each model's file, by name.
    std::map<std::string, std::string> Files(kit::MemoryFilesystem& save);
    /// Starts the timers' clock afresh at the sandbox's clock, as a launch does.
    void Launch();
    /// Lets time pass and updates the timers.
    void Pass(double seconds);
    /// A player well into the game: maps done, chests taken, gear worn and fused, buildings up, VIP and a blessing.
    void Advance();

    Sandbox sandbox;
    /// Starts the timers and the item counter afresh before the models exist.
    struct FreshStatics {
        FreshStatics();
    } freshStatics;
    UserEnv user;
    BarracksEnv barracks;
    CastleEnv castle;
    BlessingEnv blessing;
    PublicUserInfoEnv publicInfo;
    /// What the rules reported as analytics facts.
    std::vector<std::pair<std::string, FactArgs>> facts;
    bool requirementsMet = true;
};

class PlayerFixture : public testing::Test, public PlayerWorld {};

} // namespace vm::test
