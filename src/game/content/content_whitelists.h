#pragma once

#include "game/content/game_content_manager.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vm {
class Hero;
class PlayerSpell;
class VOBoardCell;
struct VOBoardMap;
struct VOBoardMapBase;
struct VOBoardMapBalance;
struct VOCombatSpell;
} // namespace vm

namespace vm::game {

/// Fills a section switch's whitelist with what its screen can show: a fight loads only the heroes, enemies, cell
/// contents and effects that its run can show, while the castle, the region and the editor load their full sets.
class ContentWhitelists {
public:
    using Whitelist = GameContentDynamicWhitelist;
    using Spells = std::vector<PlayerSpell>;

    /// With no word, the backgrounds of every biome.
    static void WhitelistBiomeBackgrounds(Whitelist& whitelist, const std::string& biomeWord = {});
    static void WhitelistEditor(Whitelist& whitelist);
    static void WhitelistMapContents(Whitelist& whitelist, const VOBoardMap& map);
    /// With no hero, every hero with all its skins.
    static void WhitelistHeroes(Whitelist& whitelist, const Hero* hero);
    /// With the units that they can summon.
    static void WhitelistEnemies(Whitelist& whitelist, const VOBoardMapBalance& balance);
    static void WhitelistVFX(Whitelist& whitelist, const std::string& heroKind, const std::string& heroClass,
                             const VOBoardMap& map, const VOBoardMapBalance& balance, const Spells& hand,
                             const Spells& deck, const Spells& discard, const Spells& exile);
};

} // namespace vm::game
