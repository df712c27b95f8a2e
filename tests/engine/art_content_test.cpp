#include "base/paths.h"
#include "base/text.h"
#include "engine/animation/animator.h"
#include "engine/assets/catalogue.h"
#include "engine/assets/sprite.h"
#include "engine/audio/sound.h"
#include "engine/models/model.h"
#include "engine/models/model_properties.h"
#include "engine/models/portrait.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/screen.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace vm {
namespace {

// The art that the tables and the board ask for by key: every kind must find its model, icon or sound.
struct ContentArt : test::EngineTest {
    ContentArt() { Catalogue::Open(Paths::Content()); }

    /// The values of one column of a shipped table, each once.
    static std::set<std::string> Column(const std::string& table, const std::string& column = "kind") {
        std::ifstream file(Paths::Content() / "conf" / table);
        std::string line;
        std::getline(file, line);
        const std::vector<std::string> header = Split(line);
        const auto at = std::ranges::find(header, column) - header.begin();
        std::set<std::string> values;
        while (std::getline(file, line)) {
            const std::vector<std::string> cells = Split(line);
            if (at < static_cast<std::ptrdiff_t>(cells.size()) && !cells[at].empty())
                values.insert(cells[at]);
        }
        EXPECT_FALSE(values.empty()) << table;
        return values;
    }

    static std::vector<std::string> Split(const std::string& line) {
        std::vector<std::string> cells(1);
        for (const char c : line) {
            if (c == ',')
                cells.emplace_back();
            else
                cells.back().push_back(c);
        }
        return cells;
    }

    /// Plays a state from a trigger and gathers what the game waits for: the exit and the clip events.
    struct Played {
        std::vector<std::string> exits;
        std::vector<std::pair<std::string, int>> events;
    };
    static Played Play(Animator& animator, std::string_view trigger, int frames = 120) {
        Played played;
        const Connection exits = Animator::StateExited().Subscribe([&](Animator& who, const AnimatorStateInfo& state) {
            if (&who == &animator)
                played.exits.push_back(state.name);
        });
        const Connection events = animator.ClipEventRaised.Subscribe(
            [&](const std::string& name, int value) { played.events.emplace_back(name, value); });
        animator.SetTrigger(trigger);
        Frames(frames);
        return played;
    }

    static Animator& AnimatorOf(std::string_view key) {
        Node& node = Catalogue::Get<Prefab>(key)->Instantiate();
        Animator* animator = node.GetInChildren<Animator>();
        if (!animator)
            throw std::runtime_error(std::string(key) + " has no animator");
        return *animator;
    }
};

using testing::Contains;
using testing::Pair;

TEST_F(ContentArt, EveryHeroAndEnemyCastsHitsAndDiesToTheEnd) {
    std::vector<std::string> keys;
    for (const std::string& hero : Column("hero.csv"))
        keys.push_back("Units/Player/" + hero + "/" + hero + ".prefab");
    for (const std::string& table : {"combat/enemy.csv", "dice_event/event_enemy.csv"})
        for (const std::string& enemy : Column(table))
            keys.push_back("Units/Enemy/" + enemy + "/" + enemy + ".prefab");
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        Animator& animator = AnimatorOf(key);
        EXPECT_TRUE(animator.HasState("Idle"));
        EXPECT_TRUE(animator.HasState("Walk"));
        EXPECT_TRUE(animator.HasTrigger("Dodge"));

        const Played cast = Play(animator, "Cast");
        EXPECT_THAT(cast.exits, Contains("Cast"));
        EXPECT_THAT(cast.events, Contains(Pair("Impact", 0)));
        EXPECT_THAT(cast.events, Contains(Pair("Impact", 1)));
        EXPECT_THAT(Play(animator, "Hit").exits, Contains("Hit"));
        EXPECT_EQ(animator.CurrentState().name, "Idle");

        animator.Play("Death");
        Frames(90);
        EXPECT_EQ(animator.CurrentState().name, AnimationClip::End);
    }
}

TEST_F(ContentArt, EveryFighterPlaysTheAnimationsItsSpellsAndTheScreenAskFor) {
    const auto animations = [](const char* config) {
        std::ifstream file(Paths::Content() / "conf" / "combat" / (std::string(config) + ".asset"));
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        const std::regex field(R"re("Animation": "([^"]+)")re");
        std::set<std::string> names;
        for (auto match = std::sregex_iterator(text.begin(), text.end(), field); match != std::sregex_iterator();
             ++match)
            names.insert((*match)[1]);
        return names;
    };
    std::set<std::string> heroCasts = animations("PlayerSpellsConfig");
    heroCasts.merge(animations("PlayerActiveSpellsConfig"));
    heroCasts.insert("sword_up_cast");
    const std::set<std::string> enemyCasts = animations("EnemySpellsConfig");
    EXPECT_TRUE(heroCasts.contains("attack") && enemyCasts.contains("cast"));
    const auto check = [&](const std::string& key, const std::set<std::string>& casts,
                           std::initializer_list<const char*> others) {
        SCOPED_TRACE(key);
        Animator& animator = AnimatorOf(key);
        // A cast marks the moment at the caster and the moment at the target, and ends.
        for (const std::string& cast : casts) {
            const Played played = Play(animator, cast);
            EXPECT_EQ(played.exits.size(), 1u) << cast;
            EXPECT_THAT(played.events, Contains(Pair("Impact", 0))) << cast;
            EXPECT_THAT(played.events, Contains(Pair("Impact", 1))) << cast;
        }
        for (const char* other : others)
            EXPECT_EQ(Play(animator, other).exits.size(), 1u) << other;
        EXPECT_EQ(animator.CurrentState().name, "Idle");
    };
    for (const std::string& hero : Column("hero.csv")) {
        check("Units/Player/" + hero + "/" + hero + ".prefab", heroCasts,
              {"hit", "shield_hit", "battle_start", "resurrection", "addition", "Dodge"});
        // The barracks' stance loops, and the skinned body plays the same as the whole figure.
        EXPECT_TRUE(AnimatorOf("Units/Player/" + hero + "/" + hero + ".prefab").HasState("idle_collection"));
        check("Units/Player/" + hero + "/Skins/sk_" + hero + "_default_body.prefab", heroCasts, {"shield_hit"});
    }
    for (const std::string& table : {"combat/enemy.csv", "dice_event/event_enemy.csv"})
        for (const std::string& enemy : Column(table))
            check("Units/Enemy/" + enemy + "/" + enemy + ".prefab", enemyCasts, {"hit", "Dodge"});
}

TEST_F(ContentArt, EveryCellContentActivatesWithItsEffectAndDissolve) {
    std::vector<std::string> names{
        "ClassBonus",     "Spellbox",  "SurpriseAddCard", "TrapBurnCard",        "TrapDamage",  "TrapActionPointDebuff",
        "UndefinedBonus", "BuffHeal",  "BuffDamage",      "BuffHealth",          "BuffMDamage", "BuffDefence",
        "ShopSpheres",    "ShopCards", "Surprise",        "SurpriseUpgradeCard", "CardUpgrade", "CardUpgradeRandom",
        "PrizeChest",     "DeathToken"};
    for (int i = 1; i <= 5; ++i)
        names.push_back("GoldChest" + std::to_string(i));
    for (int i = 1; i <= 6; ++i)
        names.push_back("Monster" + std::to_string(i));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string key = "Objects/CombatBase/Contents/" + name + ".prefab";
        Node& content = Catalogue::Get<Prefab>(key)->Instantiate();
        EXPECT_NE(content.Find("Content"), nullptr);
        Animator* animator = content.GetInChildren<Animator>();
        ASSERT_NE(animator, nullptr);
        const Played played = Play(*animator, "activate");
        EXPECT_THAT(played.exits, Contains("activate"));
        EXPECT_THAT(played.events, Contains(Pair("PlayVFX", 0)));
        EXPECT_THAT(played.events, Contains(Pair("PlayDissolve", 0)));
    }
    // A prize chest that turns out to be a mimic plays its other activation.
    const Played mimic = Play(AnimatorOf("Objects/CombatBase/Contents/PrizeChest.prefab"), "activate2");
    EXPECT_THAT(mimic.exits, Contains("activate2"));
    EXPECT_THAT(mimic.events, Contains(Pair("PlayDissolve", 0)));
}

TEST_F(ContentArt, TheBoardHasItsCellsAndSparksThatWaitToBeStarted) {
    for (const char* biome : {"Forest", "Icecrown", "Badlands", "Morrowind", "Outland", "Japan"})
        for (int variant = 1; variant <= 4; ++variant)
            EXPECT_TRUE(
                Catalogue::Exists<Prefab>(fmt::format("Objects/Biomes/Combat/{}/Cell{}.prefab", biome, variant)))
                << biome << variant;
    // The fog's three looks and the editor's plain cell, which the board loads with the rest.
    for (const char* cloud : {"cloud1", "cloud2", "cloud3", "cloud_shop", "cloud_player_range"})
        EXPECT_TRUE(Catalogue::Exists<Material>(fmt::format("Objects/CombatBase/{}.mat", cloud))) << cloud;
    EXPECT_TRUE(Catalogue::Exists<Prefab>("Objects/CombatBase/CellEditor.prefab"));
    Node& sparks = Catalogue::Get<Prefab>("Objects/CombatBase/Contents/VFX/vfx_HEX.prefab")->Instantiate();
    ParticleSystem* system = sparks.GetInChildren<ParticleSystem>();
    ASSERT_NE(system, nullptr);
    Frames(30);
    EXPECT_EQ(system->LiveCount(), 0);
    system->Play();
    Frames(60);
    EXPECT_GT(system->LiveCount(), 0);
}

TEST_F(ContentArt, EveryBiomeHasItsBackgroundArenasAndLight) {
    for (const char* biome : {"Forest", "Icecrown", "Badlands", "Morrowind", "Outland", "Japan"}) {
        SCOPED_TRACE(biome);
        EXPECT_NE(Catalogue::GetModel(fmt::format("Objects/Biomes/Background/{}Background.prefab", biome))->mesh,
                  nullptr);
        for (int variant = 1; variant <= 5; ++variant) {
            const Node& arena =
                Catalogue::Get<Prefab>(fmt::format("Objects/Biomes/Combat/{}/CombatArena{}.prefab", biome, variant))
                    ->Instantiate();
            // The arena's root grows in, its two pieces rise, and the fighters stand at its two places.
            for (const char* part : {"SceneRoot", "SceneMain", "SceneDecor1", "SceneDecor2"})
                EXPECT_NE(arena.Find(part), nullptr) << variant << part;
            const Node* player = arena.Find("PlayerPosition");
            const Node* enemies = arena.Find("EnemyArea");
            ASSERT_TRUE(player && enemies) << variant;
            EXPECT_LT(player->LocalPosition().z + 2, enemies->LocalPosition().z) << variant;
        }
        // Its light: a sun, a sky light and a fog.
        const auto& light = Catalogue::GetModel(std::string("Lighting/") + biome)->properties;
        for (const char* value : {"ambient", "sun", "angles", "intensity", "fog", "fogStart", "fogEnd"})
            EXPECT_TRUE(light.contains(value)) << value;
    }
    for (const char* section : {"Default", "Barracks"})
        EXPECT_TRUE(Catalogue::GetModel(std::string("Lighting/") + section)->properties.contains("sun")) << section;
}

TEST_F(ContentArt, EveryBuildingLevelHasItsVariantOnTheHub) {
    std::map<std::string, int> tops;
    for (const char* table : {"building.csv", "garbages.csv"}) {
        std::ifstream file(Paths::Content() / "conf" / table);
        std::string line;
        std::getline(file, line);
        while (std::getline(file, line)) {
            const std::vector<std::string> cells = Split(line);
            int& top = tops[cells.at(0)];
            top = std::max(top, std::stoi(cells.at(1)));
        }
    }
    EXPECT_EQ(tops.size(), 7u);
    const Node& hub = Catalogue::Get<Prefab>("Objects/Castle/HubPrefab.prefab")->Instantiate();
    EXPECT_NE(hub.Find("AnchorTopLeft"), nullptr);
    EXPECT_NE(hub.Find("AnchorBottomRight"), nullptr);
    EXPECT_TRUE(Catalogue::Exists<Prefab>("Objects/Castle/HubBgPrefab.prefab"));
    for (const auto& [kind, top] : tops) {
        SCOPED_TRACE(kind);
        const Node* area = hub.Find("Area_" + kind);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(ModelProperties::Of(*area).Text("kind"), kind);
        Node& building = Catalogue::Get<Prefab>("Objects/Castle/Buildings/" + kind + ".prefab")->Instantiate();
        EXPECT_NE(building.Find("UI"), nullptr);
        // Level 0 too, so that a building that is not built yet can be tapped; one more than the top is none.
        for (int level = 0; level <= top; ++level) {
            const Node* variant = building.Find("Level" + std::to_string(level));
            ASSERT_NE(variant, nullptr) << level;
            EXPECT_EQ(ModelProperties::Of(*variant).Number("level", -1), static_cast<float>(level));
            EXPECT_NE(variant->Find("UpgradeIconPlace"), nullptr) << level;
        }
        EXPECT_EQ(building.Find("Level" + std::to_string(top + 1)), nullptr);
        Animator& animator = *building.GetInChildren<Animator>();
        animator.Play("complete_upgrade");
        Frames(90);
        EXPECT_EQ(animator.CurrentState().name, "Idle");
        // The upgrade dialog's icons: one for the town hall and the portal, three stages for the rest.
        if (kind == "bl_town_hall" || kind == "bl_portal")
            EXPECT_TRUE(Catalogue::Exists<Sprite>("UI/BuildingIcons/" + kind + ".png"));
        else
            for (int stage = 1; stage <= 3; ++stage)
                EXPECT_TRUE(Catalogue::Exists<Sprite>(fmt::format("UI/BuildingIcons/{}_{}.png", kind, stage)));
    }
}

TEST_F(ContentArt, EveryRegionHasItsMapWithAPointPerLevelAndAChestPerPrize) {
    std::map<int, std::vector<int>> regions;
    {
        std::ifstream file(Paths::Content() / "conf" / "combat" / "board_maps.csv");
        std::string line;
        std::getline(file, line);
        while (std::getline(file, line)) {
            const std::vector<std::string> cells = Split(line);
            regions[std::stoi(cells.at(1))].push_back(std::stoi(cells.at(0)));
        }
    }
    // The chests stand on the same maps in every difficulty, since one map object serves them all.
    std::set<int> prizes;
    for (const char* difficulty : {"normal", "hard", "heroic"}) {
        std::set<int> maps;
        for (const std::string& map :
             Column(fmt::format("combat_difficulties/{}/map_rewards.csv", difficulty), "map_id"))
            maps.insert(std::stoi(map));
        std::set<int> paying;
        std::ifstream file(Paths::Content() / "conf" / "combat_difficulties" / difficulty / "map_rewards.csv");
        std::string line;
        std::getline(file, line);
        const std::vector<std::string> header = Split(line);
        const auto at = std::ranges::find(header, "region_prize") - header.begin();
        while (std::getline(file, line))
            if (const std::vector<std::string> cells = Split(line);
                at < static_cast<std::ptrdiff_t>(cells.size()) && !cells[at].empty())
                paying.insert(std::stoi(cells[0]));
        if (prizes.empty())
            prizes = paying;
        EXPECT_EQ(paying, prizes) << difficulty;
    }
    EXPECT_EQ(regions.size(), 7u);
    for (const auto& [region, maps] : regions) {
        SCOPED_TRACE(region);
        const Node& map =
            Catalogue::Get<Prefab>(fmt::format("Objects/RegionMaps/RegionMap{}.prefab", region))->Instantiate();
        float lastZ = -1e9f;
        for (std::size_t i = 0; i < maps.size(); ++i) {
            const Node* point = map.Find(fmt::format("Point{}", i + 1));
            ASSERT_NE(point, nullptr) << i;
            EXPECT_EQ(ModelProperties::Of(*point).Number("map"), static_cast<float>(maps[i]));
            EXPECT_GT(point->LocalPosition().z, lastZ) << "the road runs on along z";
            lastZ = point->LocalPosition().z;
        }
        EXPECT_EQ(map.Find(fmt::format("Point{}", maps.size() + 1)), nullptr);
        int chest = 0;
        for (const int id : maps) {
            if (!prizes.contains(id))
                continue;
            const Node* anchor = map.Find(fmt::format("Chest{}", ++chest));
            ASSERT_NE(anchor, nullptr) << id;
            EXPECT_EQ(ModelProperties::Of(*anchor).Number("map"), static_cast<float>(id));
        }
        EXPECT_EQ(map.Find(fmt::format("Chest{}", chest + 1)), nullptr);
        const Node* first = map.Find("Wall1");
        const Node* last = map.Find("Wall2");
        ASSERT_TRUE(first && last);
        EXPECT_LE(first->LocalPosition().z, last->LocalPosition().z);
    }
    for (const char* part : {"RegionPointPrefab", "RegionChestPrefab", "RegionBonusPointPrefab"})
        EXPECT_TRUE(Catalogue::Exists<Prefab>(fmt::format("Objects/RegionBase/{}.prefab", part))) << part;
    const Node& point = Catalogue::Get<Prefab>("Objects/RegionBase/RegionPointPrefab.prefab")->Instantiate();
    for (const char* part : {"Point", "PointPortal", "PointGlow", "FinalPoint", "FinalPointPortal", "FinalPointGlow"})
        EXPECT_NE(point.Find(part), nullptr) << part;
    for (const char* difficulty : {"normal", "hard", "heroic"}) {
        EXPECT_TRUE(Catalogue::Exists<Material>(fmt::format("Objects/RegionBase/portal_{}.mat", difficulty)));
        EXPECT_TRUE(Catalogue::Exists<Material>(fmt::format("Objects/RegionBase/cylinder_mat_{}.mat", difficulty)));
    }
}

TEST_F(ContentArt, EveryEffectThatTheTablesNameWaitsFlaresAndDiesOut) {
    std::set<std::string> names{"character_death", "character_shield", "character_shield_broke",
                                "addition",        "status_holy",      "status_bleeding_stack"};
    names.merge(Column("combat/effects.csv", "vfx"));
    // An enemy's on-hit action, such as a thief's, plays "on_hit_" and its word on the hero it struck.
    for (const std::string& onHit : Column("combat/enemy.csv", "on_hit")) {
        const std::vector<std::string> words = SplitWords(onHit);
        if (words.size() > 1 && words[0] == "action")
            names.insert("on_hit_" + words[1]);
    }
    for (const char* config : {"PlayerSpellsConfig", "EnemySpellsConfig", "PlayerActiveSpellsConfig"}) {
        std::ifstream file(Paths::Content() / "conf" / "combat" / (std::string(config) + ".asset"));
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        const std::regex field(R"re("(CastVFX|TargetVFX)": "([^"]+)")re");
        for (auto match = std::sregex_iterator(text.begin(), text.end(), field); match != std::sregex_iterator();
             ++match)
            names.insert((*match)[2]);
    }
    EXPECT_GT(names.size(), 10u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Node& effect = Catalogue::Get<Prefab>("VFX/" + name + ".prefab")->Instantiate();
        ParticleSystem* system = effect.GetInChildren<ParticleSystem>();
        ASSERT_NE(system, nullptr);
        Frames(20);
        EXPECT_EQ(system->LiveCount(), 0);
        system->Play();
        Frames(24);
        EXPECT_GT(system->LiveCount(), 0);
        Frames(60 * 3);
        EXPECT_EQ(system->LiveCount(), 0);
    }
}

TEST_F(ContentArt, EveryCardEffectItemAndResourceHasItsIcon) {
    std::vector<std::string> keys;
    for (const std::string& card : Column("combat/spells.csv")) {
        keys.push_back("UI/Card/spell_cards.spriteatlas[" + card + "]");
        keys.push_back("UI/Card/spell_cards_small.spriteatlas[" + card + "]");
    }
    for (const std::string& icon : Column("combat/effects.csv", "icon"))
        keys.push_back("UI/Combat/status/status_atlas.spriteatlas[" + icon + "]");
    for (const std::string& sphere : Column("combat/sphere.csv"))
        keys.push_back("Icons/Spheres/" + sphere + ".png");
    for (const char* type : {"amulet", "armor", "boots", "gloves", "helmet", "weapon", "special"})
        for (const std::string& item : Column(std::string("equipments/") + type + ".csv"))
            keys.push_back("Icons/Equipments/" + item + ".png");
    for (const char* resource :
         {"gold",         "mdust",      "crystal",    "energy",      "steel",          "silver",       "mithril",
          "duranium",     "vibranium",  "token_hero", "exp",         "card",           "armor",        "prize_chest",
          "shard_common", "event_coin", "event_dice", "event_point", "key_lb_chest_1", "key_lb_book_1"}) {
        keys.push_back(std::string("Icons/Rares/rares.spriteatlas[") + resource + "]");
        keys.push_back(std::string("Icons/Rares/rares_small.spriteatlas[") + resource + "]");
    }
    for (const std::string& key : keys)
        EXPECT_TRUE(Catalogue::Exists<Sprite>(key)) << key;
}

TEST_F(ContentArt, EverySkinPartOfEveryHeroHasItsModelAndIcon) {
    // The tables' skins and the three default parts of each hero, which the barracks shows even when never owned.
    std::set<std::pair<std::string, std::string>> parts;
    std::set<std::string> packs;
    {
        std::ifstream file(Paths::Content() / "conf" / "hero_skins.csv");
        std::string line;
        std::getline(file, line);
        while (std::getline(file, line)) {
            const std::vector<std::string> cells = Split(line);
            ASSERT_GE(cells.size(), 4u) << line;
            parts.emplace(cells[0], cells[2]);
            // A default part comes in no pack.
            if (!cells[3].empty())
                packs.insert(cells[3]);
        }
    }
    EXPECT_GE(parts.size(), 24u);
    for (const std::string& hero : Column("hero.csv"))
        for (const char* part : {"body", "head", "weapon"})
            parts.emplace(hero, "sk_" + hero + "_default_" + part);
    for (const auto& [hero, skin] : parts) {
        SCOPED_TRACE(skin);
        EXPECT_TRUE(Catalogue::Exists<Sprite>("Icons/Skins/" + skin + ".png"));
        const std::string key = "Units/Player/" + hero + "/Skins/" + skin + ".prefab";
        Node& node = Catalogue::Get<Prefab>(key)->Instantiate();
        if (skin.ends_with("_body")) {
            // The body carries the rig: the head and the weapon hang at its anchors and it plays the clips.
            EXPECT_NE(node.Find("HeadSkinPosition"), nullptr);
            EXPECT_NE(node.Find("WeaponSkinPosition"), nullptr);
            ASSERT_NE(node.GetInChildren<Animator>(), nullptr);
            EXPECT_TRUE(node.GetInChildren<Animator>()->HasState("Idle"));
        } else {
            EXPECT_EQ(node.GetInChildren<Animator>(), nullptr);
            EXPECT_NE(Catalogue::GetModel(key)->mesh, nullptr);
        }
    }
    for (const std::string& pack : packs)
        EXPECT_TRUE(Catalogue::Exists<Sprite>("Icons/Skins/" + pack + ".png")) << pack;
}

TEST_F(ContentArt, EveryHeroClassEnemyAndRegionHasItsPicture) {
    std::vector<std::string> keys;
    for (const std::string& hero : Column("hero.csv")) {
        keys.push_back("UI/Avatars1/" + hero + ".png");
        keys.push_back("Icons/HeroCards/hero_cards.spriteatlas[" + hero + "]");
        for (const char* part : {"bg", "progress", "active"})
            keys.push_back(fmt::format("UI/Combat/UltHit/ult_{}_{}.png", part, hero));
    }
    // Each region's picture, and those of the three regions still to come.
    for (const std::string& region : Column("combat/board_maps.csv", "region"))
        keys.push_back("UI/RegionIcons/region_icons.spriteatlas[region_" + region + "]");
    for (int fake = 1; fake <= 3; ++fake)
        keys.push_back(fmt::format("UI/RegionIcons/region_icons.spriteatlas[fake_region_{}]", fake));
    for (const std::string& heroClass : Column("hero.csv", "class"))
        keys.push_back("UI/Avatars1/" + heroClass + ".png");
    for (const std::string& table : {"combat/enemy.csv", "dice_event/event_enemy.csv"})
        for (const std::string& enemy : Column(table))
            keys.push_back("Icons/Enemies/" + enemy + ".png");
    // The veiled boss of a contract that is still to open.
    keys.push_back("Icons/Enemies/en_unknown.png");
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(Catalogue::Exists<Sprite>(key));
        // Painting it draws the figure, which fails if the model is missing or malformed.
        EXPECT_NO_THROW(Catalogue::Get<Sprite>(key)->Rasterise({64, 64}));
    }
}

/// How far apart the middles of two pictures of one size are, where a round face holds its figure: the mean difference
/// of their colours, from 0 (alike) to 1.
float Difference(const Bitmap& a, const Bitmap& b) {
    float sum = 0;
    int count = 0;
    for (int y = a.height / 4; y < a.height * 3 / 4; ++y)
        for (int x = a.width / 4; x < a.width * 3 / 4; ++x, ++count)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(static_cast<float>(a.At(x, y)[c]) - static_cast<float>(b.At(x, y)[c])) / 255.f;
    return sum / static_cast<float>(count * 3);
}

TEST_F(ContentArt, EveryHeroPowerHasAFaceOfItsOwn) {
    // The power's button sits beside the hero's avatar in the fight and in the barracks: it shows the power, so it
    // must look like neither that avatar nor another hero's power.
    std::map<std::string, Bitmap> powers;
    for (const std::string& hero : Column("hero.csv")) {
        SCOPED_TRACE(hero);
        const Bitmap power = Catalogue::Get<Sprite>("UI/Combat/UltHit/ult_bg_" + hero + ".png")->Rasterise({64, 64});
        const Bitmap avatar = Catalogue::Get<Sprite>("UI/Avatars1/" + hero + ".png")->Rasterise({64, 64});
        EXPECT_GT(Difference(power, avatar), 0.13f);
        for (const auto& [other, face] : powers)
            EXPECT_GT(Difference(power, face), 0.15f) << other;
        powers.emplace(hero, power);
    }
}

/// The outline of a model as the game shows it: the whole figure from the front and from behind, as the fight's camera
/// sees the hero, and the head and shoulders of its avatar. One flag for each pixel that the figure covers.
std::vector<bool> Outline(const std::string& key) {
    constexpr int pixels = 64;
    std::vector<bool> covered;
    for (const PortraitView& view : {PortraitView{}, PortraitView{.yawDegrees = 180, .pitchDegrees = 35},
                                     PortraitView{.focus = "Head", .zoom = 0.5f}}) {
        const Bitmap picture = PaintPortrait(*Catalogue::GetModel(key), view, {pixels, pixels},
                                             {pixels / 2.f, pixels / 2.f}, pixels * 0.8f);
        for (int y = 0; y < pixels; ++y)
            for (int x = 0; x < pixels; ++x)
                covered.push_back(picture.At(x, y)[3] > 128);
    }
    return covered;
}

TEST_F(ContentArt, NoHeroSharesAnotherHerosOutline) {
    // Heroes share one rig, so what tells them apart is what they wear and carry. Of the pixels that either of two
    // heroes covers, at least this share must be covered by one alone: the gilded assassin and the gilded fire mage,
    // both hooded, stood 0.15 apart and read as one figure. The gilded skins count as well.
    constexpr float leastApart = 0.16f;
    struct Figure {
        std::string hero, key;
        std::vector<bool> outline;
    };
    std::vector<Figure> figures;
    for (const std::string& hero : Column("hero.csv"))
        for (const std::string& key :
             {fmt::format("Units/Player/{0}/{0}.prefab", hero), fmt::format("Previews/Skins/{}_gilded.prefab", hero)})
            if (Catalogue::Exists<Prefab>(key))
                figures.push_back({hero, key, Outline(key)});
    ASSERT_GE(figures.size(), 16u);
    for (std::size_t i = 0; i < figures.size(); ++i)
        for (std::size_t j = i + 1; j < figures.size(); ++j) {
            const Figure &one = figures[i], &other = figures[j];
            // A hero's own skin keeps its outline on purpose.
            if (one.hero == other.hero)
                continue;
            int both = 0, either = 0;
            for (std::size_t p = 0; p < one.outline.size(); ++p) {
                both += one.outline[p] && other.outline[p];
                either += one.outline[p] || other.outline[p];
            }
            EXPECT_GE(1 - static_cast<float>(both) / static_cast<float>(either), leastApart)
                << one.key << " and " << other.key;
        }
}

TEST_F(ContentArt, EveryHeroInItsHeaviestSkinFitsTheFightsBudget) {
    // A scene keeps under 15,000 triangles, and the fullest board, the Paper Moon's, takes about 13,400 of them
    // besides its hero: the heaviest body, head and weapon that a hero can wear together must fit in the rest.
    constexpr std::size_t mostTriangles = 1600;
    std::map<std::string, std::map<std::string, std::size_t>> heaviest;
    std::ifstream file(Paths::Content() / "conf" / "hero_skins.csv");
    std::string line;
    std::getline(file, line);
    while (std::getline(file, line)) {
        const std::vector<std::string> cells = Split(line);
        const std::string& hero = cells[0];
        const std::string &part = cells[1], &skin = cells[2];
        const std::size_t count =
            Catalogue::GetModel("Units/Player/" + hero + "/Skins/" + skin + ".prefab")->TriangleCount();
        heaviest[hero][part] = std::max(heaviest[hero][part], count);
    }
    EXPECT_EQ(heaviest.size(), Column("hero.csv").size());
    for (const auto& [hero, parts] : heaviest) {
        std::size_t total = 0;
        for (const auto& [part, count] : parts)
            total += count;
        EXPECT_EQ(parts.size(), 3u) << hero;
        EXPECT_LE(total, mostTriangles) << hero;
    }
}

/// A colour as the eye judges it: lightness from 0 (black) to 100 (white), then its two axes of hue, green to red and
/// blue to yellow.
std::array<float, 3> EyeColour(const std::uint8_t* pixel) {
    const auto linear = [](std::uint8_t byte) {
        const float value = static_cast<float>(byte) / 255.f;
        return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
    };
    const float r = linear(pixel[0]), g = linear(pixel[1]), b = linear(pixel[2]);
    const auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.f / 116; };
    const float x = f((0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.9505f);
    const float y = f(0.2126f * r + 0.7152f * g + 0.0722f * b);
    const float z = f((0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.089f);
    return {116 * y - 16, 500 * (x - y), 200 * (y - z)};
}

/// A foe on its region's arena, drawn for real under the biome's light, from the side of the fight's camera.
struct FoeOnFloor : ContentArt {
    static constexpr Vec2i Size{96, 96};

    FoeOnFloor() {
        Screen::SetSize(Vec2(Size));
        Environment::Current().hasBloom = false;
        camera.fieldOfView = 30;
    }
    ~FoeOnFloor() override { Screen::SetSize(Screen::ReferenceSize); }

    /// The biome of each region, in the board's own names, as the fight picks its arena and light.
    static std::vector<std::string> RegionBiomes() {
        static const std::map<std::string, std::string> names = {{"forest", "Forest"},   {"snow", "Icecrown"},
                                                                 {"desert", "Badlands"}, {"morrowind", "Morrowind"},
                                                                 {"outland", "Outland"}, {"japan", "Japan"}};
        std::vector<std::string> biomes;
        std::ifstream file(Paths::Content() / "conf/combat/board_maps.csv");
        std::string line;
        std::getline(file, line);
        while (std::getline(file, line)) {
            const std::vector<std::string> cells = Split(line);
            const auto region = static_cast<std::size_t>(std::stoi(cells[1]));
            if (biomes.size() < region)
                biomes.push_back(names.at(cells[3]));
        }
        return biomes;
    }

    /// The foes of the campaign in the table's order, five to a region, with whether each is its region's boss.
    static std::vector<std::pair<std::string, bool>> Foes() {
        std::vector<std::pair<std::string, bool>> foes;
        std::ifstream file(Paths::Content() / "conf/combat/enemy.csv");
        std::string line;
        std::getline(file, line);
        while (std::getline(file, line)) {
            const std::vector<std::string> cells = Split(line);
            foes.emplace_back(cells[0], cells[1] == "boss");
        }
        return foes;
    }

    /// Puts the biome's arena in the scene under its light, with the camera on the foes' place.
    void Stage(const std::string& biome) {
        if (arena)
            arena->Destroy();
        arena =
            &Catalogue::Get<Prefab>(fmt::format("Objects/Biomes/Combat/{}/CombatArena1.prefab", biome))->Instantiate();
        Frames(1);
        spot = arena->Find("EnemyArea")->Position();
        const auto& light = Catalogue::GetModel("Lighting/" + biome)->properties;
        Environment& air = Environment::Current();
        air.ambient = *Color::TryParse(light.at("ambient"));
        air.lightColor = *Color::TryParse(light.at("sun"));
        air.lightIntensity = std::stof(light.at("intensity"));
        const std::vector<std::string> angles = Split(light.at("angles"));
        air.lightRotation = {std::stof(angles[0]), std::stof(angles[1]), std::stof(angles[2])};
        // The fight's camera looks down on the arena at 55 degrees; here it stands nearer, so that a foe fills the
        // picture.
        camera.GetNode().SetPosition(spot + Vec3(0, 6.55f, -4.59f));
        camera.GetNode().LookAt(spot + Vec3(0, 0.6f, 0));
        floor = Renderer::Capture(Size);
    }

    /// How far the foe's figure stands out of the floor that it hides, pixel by pixel between the figure and the floor
    /// behind it: the mean difference in lightness, and the mean difference in colour, lightness and hue together. Its
    /// blob shadow and see-through parts are left out.
    struct Apart {
        float lightness = 0, colour = 0;
    };
    Apart Contrast(const std::string& foe) {
        Node& figure = Catalogue::Get<Prefab>(fmt::format("Units/Enemy/{0}/{0}.prefab", foe))->Instantiate();
        figure.SetPosition(spot);
        // Foes face the hero, and so the camera.
        figure.SetLocalEuler({0, 180, 0});
        for (MeshRenderer* renderer : figure.GetAllInChildren<MeshRenderer>()) {
            if (!renderer->mesh)
                continue;
            auto solid = std::make_shared<Mesh>(*renderer->mesh);
            solid->storage.reset();
            solid->List(BlendMode::Alpha).clear();
            solid->List(BlendMode::Additive).clear();
            renderer->mesh = solid;
        }
        Frames(1);
        const Bitmap picture = Renderer::Capture(Size);
        figure.Destroy();
        Frames(1);
        Apart sum;
        int count = 0;
        for (int y = 0; y < Size.y; ++y)
            for (int x = 0; x < Size.x; ++x) {
                const std::uint8_t* a = picture.At(x, y);
                const std::uint8_t* b = floor.At(x, y);
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 6)
                    continue;
                const std::array<float, 3> one = EyeColour(a), other = EyeColour(b);
                sum.lightness += std::abs(one[0] - other[0]);
                sum.colour += std::hypot(one[0] - other[0], one[1] - other[1], one[2] - other[2]);
                ++count;
            }
        EXPECT_GT(count, 40) << foe << " is not in the picture";
        return count ? Apart{sum.lightness / static_cast<float>(count), sum.colour / static_cast<float>(count)}
                     : Apart{};
    }

    Camera& camera = Node::Create("Camera").Add<Camera>();
    Node* arena = nullptr;
    Vec3 spot;
    Bitmap floor;
};

TEST_F(FoeOnFloor, EveryFoeStandsOutOfItsBiomesFloorAndABossTheMost) {
    const std::vector<std::string> biomes = RegionBiomes();
    const auto foes = Foes();
    struct Seen {
        Apart apart;
        std::string who;
        bool boss;
    };
    std::vector<Seen> table;
    for (std::size_t region = 0; region < biomes.size(); ++region) {
        Stage(biomes[region]);
        for (std::size_t i = region * 5; i < std::min(foes.size(), region * 5 + 5); ++i)
            table.push_back({Contrast(foes[i].first), biomes[region] + " " + foes[i].first, foes[i].second});
    }
    for (const Seen& seen : table) {
        // Below about 15 a foe reads as a patch of its floor: the scorpion went sand on sand at 12.
        EXPECT_GE(seen.apart.lightness, 15.f) << seen.who;
        // The boss is what the fight is about, and stands out in colour too: the briar queen, dark green on the
        // forest's green, passed on lightness at 19 yet read as part of the floor at a colour difference of 36; the
        // other bosses stand at 48 and more.
        if (seen.boss)
            EXPECT_GE(seen.apart.colour, 40.f) << seen.who;
    }
}

TEST_F(FoeOnFloor, EveryFoeOfALevelStandsOutOfThatLevelsFloor) {
    // A foe of one region meets the player on others' floors too: the mending totem, mid green, stood out of its own
    // forest's floor but read as a patch of the sand, the violet and the paper moon's.
    static const std::map<std::string, std::string> names = {{"forest", "Forest"},   {"snow", "Icecrown"},
                                                             {"desert", "Badlands"}, {"morrowind", "Morrowind"},
                                                             {"outland", "Outland"}, {"japan", "Japan"}};
    std::map<std::string, std::string> biomeOfMap;
    std::ifstream maps(Paths::Content() / "conf/combat/board_maps.csv");
    std::string line;
    std::getline(maps, line);
    while (std::getline(maps, line)) {
        const std::vector<std::string> cells = Split(line);
        biomeOfMap[cells[0]] = names.at(cells[3]);
    }
    std::map<std::string, std::set<std::string>> foesOfBiome;
    std::ifstream levels(Paths::Content() / "conf/combat_difficulties/normal/level_difficulties.csv");
    std::getline(levels, line);
    while (std::getline(levels, line)) {
        const std::vector<std::string> cells = Split(line);
        if (const auto biome = biomeOfMap.find(cells[0]); biome != biomeOfMap.end())
            for (const std::string& foe : vm::Split(cells[6], ';'))
                foesOfBiome[biome->second].insert(foe);
    }
    for (const auto& [biome, foes] : foesOfBiome) {
        Stage(biome);
        for (const std::string& foe : foes)
            EXPECT_GE(Contrast(foe).lightness, 15.f) << biome << " " << foe;
    }
}

TEST_F(ContentArt, TheIntroPagesAndTheCrestAreDrawnScenes) {
    // Each page puts the game's own figures into a painted land, edge to edge: drawing it draws their models too.
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        const Bitmap picture = Catalogue::Get<Sprite>(fmt::format("Intro/{}", page))->Rasterise({108, 192});
        int holes = 0;
        for (int y = 1; y + 1 < picture.height; ++y)
            for (int x = 1; x + 1 < picture.width; ++x)
                holes += picture.At(x, y)[3] < 250 ? 1 : 0;
        EXPECT_EQ(holes, 0);
    }
    EXPECT_NO_THROW(Catalogue::Get<Sprite>("Shell/Logo")->Rasterise({64, 64}));
}

TEST_F(ContentArt, TheThemesLoopAndTheOneShotsEnd) {
    for (const char* theme : {"Music/Castle", "Music/Combat"}) {
        SCOPED_TRACE(theme);
        const std::shared_ptr<const Sound> sound = Catalogue::Get<Sound>(theme);
        // Long enough to bear repeating, and what rings on past the end is folded onto the start.
        EXPECT_GT(sound->loopSeconds, 25.f);
        const std::vector<std::int16_t> samples = sound->Synthesise();
        EXPECT_NEAR(static_cast<float>(samples.size()) / 2 / Sound::SampleRate, sound->loopSeconds, 0.05f);
        EXPECT_GT(std::ranges::max(samples), 5000);
    }
    for (const AssetLocation& location : Catalogue::Matching("Sounds/*")) {
        SCOPED_TRACE(location.id);
        const std::vector<std::int16_t> samples = Catalogue::Get<Sound>(location.id)->Synthesise();
        EXPECT_LT(samples.size() / 2, static_cast<std::size_t>(Sound::SampleRate * 8));
        EXPECT_GT(std::ranges::max(samples), 3000);
    }
}

} // namespace
} // namespace vm
