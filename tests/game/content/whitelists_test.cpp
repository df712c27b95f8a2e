/*
 * Checks the lists of asset paths that the ContentWhitelists functions build for a fight:
 * backgrounds, map contents, heroes, enemies and effects. The fixture loads the shipped tables
 * into the static Conf, and the functions then read them and add paths to the whitelist they are
 * given. Calls add to what a whitelist already holds, so a test that needs a second result makes a
 * new one. The last test runs the map, enemy and effect steps together for the shipped fights.
 */
#include "game/content/content_whitelists.h"
#include "rules/combat/units/player_spell.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/config/effect_desc.h"
#include "rules/config/enemies.h"
#include "rules/config/references.h"
#include "rules/model/hero.h"
#include "support/base/sandbox.h"
#include "support/rules/conf_fixture.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

using game::ContentWhitelists;
using game::GameContentDynamicWhitelist;

// The root folder is put on here, so callers pass the rest of the path. The match is exact,
// extension included.
bool Lists(const GameContentDynamicWhitelist& whitelist, const std::string& path) {
    return std::ranges::find(whitelist.Whitelist(), "Assets/GameData/" + path) != whitelist.Whitelist().end();
}

/// The shipped tables.
class WhitelistsTest : public testing::Test, public Sandbox, public ConfReset {
protected:
    // Members are built before this body runs, so the table files are ready when Conf reads them.
    WhitelistsTest() { Conf::Init(files.Source()); }

    // Gives the first map that fits, or null when none does, so callers assert on the result
    // before they use it. The pointer leads into Conf's own table and holds only while that table
    // stays loaded.
    static const VOBoardMap* MapWhere(const std::function<bool(const VOBoardMap&)>& wanted) {
        for (const VOBoardMap& map : Conf::BoardMaps)
            if (wanted(map))
                return &map;
        return nullptr;
    }
    static bool HasCell(const VOBoardMap& map, BoardCellType type) {
        return std::ranges::any_of(map.Cells, [type](const VOBoardCell& cell) { return cell.Type == type; });
    }

    TableFiles files;
    GameContentDynamicWhitelist whitelist;
};

TEST_F(WhitelistsTest, BackgroundsOfOneBiomeOrOfAll) {
    ContentWhitelists::WhitelistBiomeBackgrounds(whitelist, "Icecrown");
    EXPECT_EQ(whitelist.Whitelist(),
              std::vector<std::string>{"Assets/GameData/Objects/Biomes/Background/IcecrownBackground.prefab"});
    // The fixture's whitelist already holds the Icecrown path, so the count of all backgrounds is
    // taken on an empty one.
    GameContentDynamicWhitelist all;
    ContentWhitelists::WhitelistBiomeBackgrounds(all);
    EXPECT_EQ(all.Whitelist().size(), 6u);
    EXPECT_TRUE(Lists(all, "Objects/Biomes/Background/ForestBackground.prefab"));
    // Add takes the path without its root and returns false when it adds nothing, as for a path
    // already listed or an empty one.
    EXPECT_FALSE(all.Add("Objects/Biomes/Background/ForestBackground.prefab")) << "no duplicates";
    EXPECT_FALSE(all.Add(""));
}

TEST_F(WhitelistsTest, AMapListsItsContentsAndASecretCellWhatItCanTurnInto) {
    const VOBoardMap* plain = MapWhere([](const VOBoardMap& map) { return !HasCell(map, BoardCellType::Secret); });
    const VOBoardMap* secret = MapWhere([](const VOBoardMap& map) { return HasCell(map, BoardCellType::Secret); });
    ASSERT_TRUE(plain && secret);
    ContentWhitelists::WhitelistMapContents(whitelist, *plain);
    EXPECT_TRUE(Lists(whitelist, "Objects/CombatBase/Contents/DeathToken.prefab"));
    EXPECT_FALSE(Lists(whitelist, "Objects/CombatBase/Contents/SurpriseAddCard.prefab"));
    EXPECT_GT(whitelist.Whitelist().size(), 2u) << "its enemies and other contents";
    for (const std::string& path : whitelist.Whitelist())
        EXPECT_TRUE(path.starts_with("Assets/GameData/Objects/CombatBase/Contents/")) << path;
    // A set drops repeats, so equal sizes mean that no path was listed twice.
    const std::set<std::string> unique(whitelist.Whitelist().begin(), whitelist.Whitelist().end());
    EXPECT_EQ(unique.size(), whitelist.Whitelist().size()) << "a cell whose two paths agree adds one";

    GameContentDynamicWhitelist withSecret;
    ContentWhitelists::WhitelistMapContents(withSecret, *secret);
    // These are outcomes of a secret cell, so they must be ready before anyone knows which one it
    // turns into.
    for (const char* content : {"Surprise", "SurpriseAddCard", "TrapBurnCard", "GoldChest5", "Monster2", "DeathToken"})
        EXPECT_TRUE(Lists(withSecret, fmt::format("Objects/CombatBase/Contents/{}.prefab", content))) << content;
    EXPECT_FALSE(Lists(withSecret, "Objects/CombatBase/Contents/Secret.prefab")) << "it only marks the map";
}

TEST_F(WhitelistsTest, OneHeroBringsItsSkinsAndNoHeroBringsEveryHeroWithItsDefaults) {
    const HeroPtr hero = Hero::Create(References::STARTING_DECK.begin()->first, 1, 1);
    ContentWhitelists::WhitelistHeroes(whitelist, hero.get());
    // The order counts here: the hero's own prefab comes first and the default body skin second.
    ASSERT_EQ(whitelist.Whitelist().size(), 4u);
    EXPECT_EQ(whitelist.Whitelist()[0], fmt::format("Assets/GameData/Units/Player/{0}/{0}.prefab", hero->Kind));
    EXPECT_EQ(whitelist.Whitelist()[1],
              fmt::format("Assets/GameData/Units/Player/{0}/Skins/sk_{0}_default_body.prefab", hero->Kind));

    GameContentDynamicWhitelist all;
    ContentWhitelists::WhitelistHeroes(all, nullptr);
    // With no hero given, each kind in the starting decks needs its prefab and three default
    // parts, and the loop after this one asks for every skin in the table as well.
    for (const auto& [kind, deck] : References::STARTING_DECK) {
        EXPECT_TRUE(Lists(all, fmt::format("Units/Player/{0}/{0}.prefab", kind)));
        for (const char* part : {"body", "head", "weapon"})
            EXPECT_TRUE(Lists(all, fmt::format("Units/Player/{0}/Skins/sk_{0}_default_{1}.prefab", kind, part)));
    }
    for (const VOHeroSkin& skin : Conf::HeroSkinsList)
        EXPECT_TRUE(Lists(all, fmt::format("Units/Player/{}/Skins/{}.prefab", skin.Kind, skin.Skin))) << skin.Skin;
}

TEST_F(WhitelistsTest, EnemiesComeWithWhatTheySummonAndLoopsEnd) {
    ASSERT_FALSE(Conf::BalancesDict.begin()->second.empty());
    const VOBoardMapBalance& balance = Conf::BalancesDict.begin()->second[0];
    ContentWhitelists::WhitelistEnemies(whitelist, balance);
    for (const std::string& kind : balance.Enemies)
        EXPECT_TRUE(Lists(whitelist, fmt::format("Units/Enemy/{0}/{0}.prefab", kind))) << kind;
    for (const VOCombatEnemy& enemy : Conf::CombatEnemies) {
        // Mimics and totems are expected whether or not the balance names them among its enemies.
        if (enemy.IsMimic() || enemy.IsTotem())
            EXPECT_TRUE(Lists(whitelist, fmt::format("Units/Enemy/{0}/{0}.prefab", enemy.Kind))) << enemy.Kind;
        // The check covers chains too: if A spawns B on death, B must be listed, and then B's own
        // row is checked for what it spawns in turn.
        const bool listed = Lists(whitelist, fmt::format("Units/Enemy/{0}/{0}.prefab", enemy.Kind));
        if (listed && enemy.OnDeath)
            EXPECT_TRUE(Lists(whitelist, fmt::format("Units/Enemy/{0}/{0}.prefab", enemy.OnDeath->SpawnKind)));
    }

    // An enemy that spawns itself on death is listed once, and the walk ends.
    auto* row = const_cast<VOCombatEnemy*>(Conf::GetCombatEnemy(balance.Enemies.front()));
    ASSERT_TRUE(row);
    // This edits the row in the shared table itself, so it comes after the checks that read the
    // shipped rows. The enemy now leads back to itself, and a walk that didn't stop at kinds
    // already seen would never end.
    row->OnDeath = OnDeathActionSpawn{.SpawnKind = row->Kind, .SpawnCount = 1};
    GameContentDynamicWhitelist looping;
    ContentWhitelists::WhitelistEnemies(looping, balance);
    EXPECT_EQ(
        std::ranges::count(looping.Whitelist(), fmt::format("Assets/GameData/Units/Enemy/{0}/{0}.prefab", row->Kind)),
        1);
}

TEST_F(WhitelistsTest, AFightListsTheEffectsOfItsCardsAbilityAndEnemies) {
    const VOBoardMap* map = MapWhere([](const VOBoardMap& map) { return !HasCell(map, BoardCellType::Secret); });
    ASSERT_TRUE(map);
    // The balance is simply the first one and isn't matched to the map by MapId.
    const VOBoardMapBalance& balance = Conf::BalancesDict.begin()->second[0];
    const auto& [heroKind, deckKinds] = *References::STARTING_DECK.begin();
    std::vector<PlayerSpell> deck;
    for (const std::string& kind : deckKinds)
        deck.emplace_back(kind);
    // The deck goes into the second of the four trailing lists here, while the test of every
    // shipped fight passes it in the first.
    ContentWhitelists::WhitelistVFX(whitelist, heroKind, Conf::GetHeroClass(heroKind), *map, balance, {}, deck, {}, {});
    // The path is made from the effect's VFX field, not from its kind.
    for (const char* kind : {"spoilage", "freeze", "ignite_physical"})
        EXPECT_TRUE(Lists(whitelist, "VFX/" + Conf::GetCombatEffect(kind)->VFX + ".prefab")) << kind;
    // The ability's kind is the hero's kind with "_active" added. Pointers to the common base let
    // the ability and the cards go through one loop.
    std::vector<const VOCombatSpell*> spells{Conf::GetCombatPlayerActiveSpell(heroKind + "_active", 1)};
    for (const std::string& kind : deckKinds)
        spells.push_back(Conf::GetCombatPlayerSpell(kind, 1));
    int pictures = 0;
    // A spell may lack a cast or a target effect. An empty name is skipped, since it would
    // otherwise be looked for as "VFX/.prefab".
    for (const VOCombatSpell* spell : spells)
        for (const std::string* vfx : {&spell->CastVFX, &spell->TargetVFX})
            if (!vfx->empty()) {
                EXPECT_TRUE(Lists(whitelist, "VFX/" + *vfx + ".prefab")) << spell->Kind;
                ++pictures;
            }
    // Without this count the loop above would also pass if every effect name were empty.
    EXPECT_GT(pictures, 0) << "the deck and the ability have effects to show";
    for (const std::string& path : whitelist.Whitelist())
        EXPECT_TRUE(path.starts_with("Assets/GameData/VFX/") && path.ends_with(".prefab")) << path;
    const std::set<std::string> unique(whitelist.Whitelist().begin(), whitelist.Whitelist().end());
    EXPECT_EQ(unique.size(), whitelist.Whitelist().size());
}

TEST_F(WhitelistsTest, EveryShippedFightCanBeWhitelistedForEveryHero) {
    int fights = 0;
    for (const auto& [difficulty, balances] : Conf::BalancesDict)
        for (const VOBoardMapBalance& balance : balances) {
            const VOBoardMap* map = Conf::BoardMaps.Find(balance.MapId);
            // A balance whose MapId finds no map is passed over and adds nothing to the count.
            if (!map)
                continue;
            for (const auto& [heroKind, deckKinds] : References::STARTING_DECK) {
                std::vector<PlayerSpell> deck(deckKinds.begin(), deckKinds.end());
                GameContentDynamicWhitelist fight;
                const std::string what = fmt::format("map {} {} for {}", balance.MapId, difficulty, heroKind);
                // An empty string from ErrorOf means that all three steps ran without an error. A
                // failure is reported with its map, difficulty and hero, and the loop goes on to
                // the next fight.
                EXPECT_EQ(ErrorOf([&] {
                              ContentWhitelists::WhitelistMapContents(fight, *map);
                              ContentWhitelists::WhitelistEnemies(fight, balance);
                              ContentWhitelists::WhitelistVFX(fight, heroKind, Conf::GetHeroClass(heroKind), *map,
                                                              balance, deck, {}, {}, {});
                          }),
                          "")
                    << what;
                ++fights;
            }
        }
    // A fight is counted once per hero, so 30 balances with four heroes would give 120. The bound
    // fails the test if too many balances were skipped for want of a map.
    EXPECT_GT(fights, 100);
}

} // namespace
} // namespace vm::test
