/*
 * Checks that the shipped tables and the shipped art fit together: what a table names must have
 * its template, icon, flag or translated name in the catalogue. One test loads the sections and a
 * fight in each biome through the real GameContentManager, and the others ask the catalogue for
 * keys built by the game's own functions, so a changed naming rule is noticed as well.
 * ShownCostKinds gathers the kinds for two of the tests. A further part rasterises icons and
 * compares their shapes, so that two kinds cannot pass with one picture in two colours.
 */
#include "engine/assets/catalogue.h"
#include "engine/assets/sprite.h"
#include "engine/scene/prefab.h"
#include "game/combat/board/cell_drop.h"
#include "game/combat/board/enemy_bar.h"
#include "game/content/content_whitelists.h"
#include "game/content/game_content_manager.h"
#include "game/content/section_content.h"
#include "game/screens/editor/editor_rules.h"
#include "game/settings/settings_panels.h"
#include "kit/lang.h"
#include "rules/combat/spells/spell_card_data.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/config/cost.h"
#include "rules/config/references_vip.h"
#include "rules/game_rules.h"
#include "support/engine/ui_fixture.h"
#include "support/rules/conf_fixture.h"

#include <map>
#include <set>

namespace vm::test {
namespace {

using game::GameContentManager;
using game::GameSectionId;

/// The shipped tables and art.
class ShippedContentTest : public UiTest, public ConfReset {
protected:
    ShippedContentTest() {
        // The tables come first; the tests and the whitelists below read them through Conf.
        Conf::Init(files.Source());
        manager = &Node::Create("Content").Add<GameContentManager>();
        manager->Init();
    }
    void Sync(GameSectionId section, BoardMapBiome biome,
              std::shared_ptr<game::GameContentDynamicWhitelist> whitelist) {
        const Task<> sync = manager->SyncGroups(manager->GetGameContentSyncData(section, biome), whitelist, true);
        // The real content takes longer than templates made in code, so up to 600 frames are
        // allowed before the sync counts as stuck.
        for (int i = 0; i < 600 && !sync.IsDone(); ++i)
            Frame();
        ASSERT_TRUE(sync.IsDone());
        // Turns a raised error into text, so that the failure shows both the message and the
        // section and biome it belongs to, and the remaining ones are still tried.
        EXPECT_EQ(ErrorOf([&] { sync.Result(); }), "") << EnumName(section) << " " << EnumName(biome);
    }

    TableFiles files;
    GameContentManager* manager = nullptr;
};

TEST_F(ShippedContentTest, EverySectionFindsItsContent) {
    for (const GameSectionId section : {GameSectionId::Castle, GameSectionId::Barracks, GameSectionId::Region}) {
        Sync(section, BoardMapBiome::Forest, game::SectionContent::WhitelistFor(section));
        EXPECT_GT(manager->LoadedCount(), 0u) << EnumName(section);
    }
    for (const BoardMapBiome biome : VOBoardMap::BiomesList) {
        // Takes the first map of the biome in table order. The test on the pointer keeps later
        // maps from replacing it, and a biome without a map ends the test below.
        const VOBoardMap* map = nullptr;
        for (const VOBoardMap& candidate : Conf::BoardMaps)
            if (candidate.Biome == biome && !map)
                map = &candidate;
        ASSERT_TRUE(map) << EnumName(biome);
        auto whitelist = std::make_shared<game::GameContentDynamicWhitelist>();
        // A fight's content depends on its map, its foes and its background, so each adds its
        // paths to one whitelist. The foes come from the first row of the first balance table,
        // which therefore must not be empty.
        game::ContentWhitelists::WhitelistMapContents(*whitelist, *map);
        game::ContentWhitelists::WhitelistEnemies(*whitelist, Conf::BalancesDict.begin()->second[0]);
        game::ContentWhitelists::WhitelistBiomeBackgrounds(*whitelist, VOBoardMap::GetBiomePath(biome));
        Sync(GameSectionId::BoardCombat, biome, whitelist);
        EXPECT_TRUE(
            manager->HasAsset("Objects/Biomes/Background/" + VOBoardMap::GetBiomePath(biome) + "Background.prefab"));
        EXPECT_TRUE(manager->HasAsset("Objects/CombatBase/Contents/DeathToken.prefab"));
    }
}

/// Every kind that a table pays out, sells, or asks as a price, as a reward cell would show it.
std::set<std::string> ShownCostKinds() {
    // A set, since the same kind turns up in many tables and needs only one check.
    std::set<std::string> kinds;
    const auto add = [&](const std::vector<VOCost>& costs) {
        for (const VOCost& cost : costs)
            kinds.insert(cost.Kind);
    };
    // For prices and rewards that a row may leave out; an absent one adds nothing.
    const auto addOne = [&](const std::optional<VOCost>& cost) {
        if (cost)
            kinds.insert(cost->Kind);
    };
    for (const auto& [difficulty, rows] : Conf::RewardsDict)
        for (const VOMapRewards& row : rows) {
            for (const auto* list : {&row.CellPrize, &row.MapPrize, &row.MapRandomPrize, &row.MapChancePrize,
                                     &row.RegionPrize, &row.RegionRandomPrize, &row.ChestPrize})
                add(*list);
        }
    for (const auto& [difficulty, rows] : Conf::RegionRewardsDict)
        for (const VORegionRewards& row : rows)
            add(row.RegionPrize);
    for (const VOBonusMapRewards& row : Conf::BonusMapRewards) {
        add(row.CellPrize);
        add(row.MapPrize);
        add(row.MapRandomPrize);
    }
    for (const VOBoardPrizeChest& chest : Conf::BoardPrizeChests) {
        add(chest.Prize);
        add(chest.RandomPrize);
    }
    for (const VOShopItem& item : Conf::ShopItems) {
        add(item.Rewards);
        addOne(item.Price);
    }
    for (const VOShopLootBox& box : Conf::ShopLootBoxes) {
        add(box.NormalReward);
        addOne(box.InitReward);
        addOne(box.CoolReward);
        addOne(box.OpenPrice1);
        addOne(box.OpenPrice2);
    }
    // A daily offer's reward names a family that becomes a real item when the offers are drawn.
    for (const VOShopDailyOffer& offer : Conf::ShopDailyOffers)
        kinds.insert(offer.PossibleRewardPrice.Kind);
    for (const VODailyReward& row : Conf::DailyRewards) {
        add(row.Rewards);
        add(row.RandomRewards);
    }
    for (const VODailyEventReward& row : Conf::DailyEventRewards) {
        add(row.Rewards);
        add(row.RandomRewards);
    }
    for (const VODailyQuestReward& row : Conf::DailyQuestRewards)
        addOne(row.Reward);
    for (const VODiceBoardElement& row : Conf::DiceBoardElements)
        addOne(row.Reward);
    for (const VODiceDailyQuest& row : Conf::DiceDailyQuests)
        add(row.Rewards);
    for (const VODiceShopExchangeItem& row : Conf::DiceShopExchangeItems) {
        addOne(row.Reward);
        addOne(row.Price);
    }
    // Both season passes have rows of the same type: the free track holds a list of rewards, the
    // two paid ones at most one each.
    for (const auto* pass : {&Conf::HeroSeasonPassItems, &Conf::DiceSeasonPassItems})
        for (const VOSeasonPassItem& row : *pass) {
            add(row.FreePass);
            addOne(row.PaidPass);
            addOne(row.PaidPass2);
        }
    for (const VORatingCompetitionReward& row : Conf::RatingCompetitionRewards)
        add(row.Reward);
    for (const VOBuilding& row : Conf::BuildingList)
        add(row.UpgradeCost);
    for (const VOHeroRequirements& row : Conf::HeroRequirementsList)
        addOne(row.Price);
    // A cost with an empty kind names nothing that a cell could show, so it must not be asked for
    // an icon.
    kinds.erase("");
    return kinds;
}

TEST_F(ShippedContentTest, EveryLanguageOfTheListHasItsFlag) {
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(Lang::EnabledLocales().empty());
    for (const kit::Locale locale : Lang::EnabledLocales())
        EXPECT_TRUE(Catalogue::Exists<Sprite>(game::LangDropdownItem::FlagKey(locale))) << EnumName(locale);
}

TEST_F(ShippedContentTest, EveryVipBonusHasItsIcon) {
    for (const VipBonusType type : EnumValues<VipBonusType>())
        if (type != VipBonusType::Unset)
            EXPECT_TRUE(Catalogue::Exists<Sprite>("UI/VipDialog/" + ToLower(EnumName(type)) + ".png"))
                << EnumName(type);
}

TEST_F(ShippedContentTest, EveryKindThatATablePaysOrAsksHasItsIconAndName) {
    const Lang::Table english = Lang::LoadTable(Lang::Locale::EN);
    const Lang::Table russian = Lang::LoadTable(Lang::Locale::RU);
    const std::set<std::string> kinds = ShownCostKinds();
    // Guards against tables that loaded almost empty, with which the loop would pass without
    // proving much.
    EXPECT_GT(kinds.size(), 50u);
    for (const std::string& kind : kinds) {
        // A kind has a normal and a small icon path, and both have to lead to a picture.
        for (const bool small : {false, true})
            EXPECT_TRUE(Catalogue::Exists<Sprite>(VOCost::GetCostPath(kind, small)))
                << kind << ": " << VOCost::GetCostPath(kind, small);
        // Needs the name in both tables; the failure names the kind but not the language that
        // lacks it.
        EXPECT_TRUE(english.contains(kind) && russian.contains(kind)) << "no name for " << kind;
    }
}

/// The family of a resource kind: its tiers (the keys, bookmarks and shards of each rarity, the random cards and gear
/// of each rarity) share one picture in their rarity's colour.
std::string ResourceFamily(const std::string& kind) {
    // The prefix itself becomes the family's name, so two kinds that start with shard_ both give
    // shard_ and are later compared as one.
    for (const char* family :
         {VOCost::CardRandom, VOCost::EquipRandom, VOCost::HeroCardRandom, "key_lb_chest_", "key_lb_book_", "shard_"})
        if (kind.starts_with(family))
            return family;
    // The plain card kind joins the random cards, as the two may share a picture. Any other kind
    // is a family of its own.
    return kind == VOCost::Card ? VOCost::CardRandom : kind;
}

/// The pixels that the picture covers, whatever their colour, so that a tint alone makes no new picture. A framed icon
/// is read by its bright ink inside the frame, since every frame covers the same pixels.
std::vector<bool> Silhouette(const std::string& key, bool isFramed) {
    constexpr int Size = 48;
    const Bitmap picture = Catalogue::Get<Sprite>(key)->Rasterise({Size, Size});
    // For a framed icon 48 / 8 = 6 pixels are cut from each side, which leaves 36 by 36, or 1296
    // entries instead of 2304.
    const int margin = isFramed ? Size / 8 : 0;
    std::vector<bool> covered;
    for (int y = margin; y < Size - margin; ++y)
        for (int x = margin; x < Size - margin; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            // Weighs the first three channels by 3, 6 and 1 tenths. Values of 0, 200, 0 give 120
            // and count as ink above the limit of 110, while 200, 0, 0 give 60 and do not.
            const int brightness = (3 * pixel[0] + 6 * pixel[1] + pixel[2]) / 10;
            // An unframed picture goes by its fourth channel alone, and the limit of 160 leaves
            // out faint edges and shadows.
            covered.push_back(isFramed ? brightness > 110 : pixel[3] >= 160);
        }
    return covered;
}

// Divides the pixels covered in both pictures by those covered in at least one. The masks 1100 and
// 0110 share one pixel of three, which gives about 0.33. Both masks must have the same length, so
// they have to be made with the same framing.
float Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0;
    int either = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i] ? 1 : 0;
        either += a[i] || b[i] ? 1 : 0;
    }
    // Two blank pictures count as fully alike, which avoids a division by zero and makes a pair of
    // empty icons fail the check.
    return either == 0 ? 1.0f : static_cast<float>(both) / static_cast<float>(either);
}

/// Fails for any two families whose pictures are one key or one shape: a picture told apart by its tint alone reads as
/// the same thing twice.
void ExpectPicturesApart(const std::map<std::string, std::string>& keysByFamily, bool isFramed) {
    // Rasterises each picture once up front, because the number of pairs grows much faster than
    // the number of families: 10 families make 45 pairs.
    std::map<std::string, std::vector<bool>> silhouettes;
    for (const auto& [family, key] : keysByFamily)
        silhouettes.emplace(family, Silhouette(key, isFramed));
    // The inner loop starts behind the outer one, so a pair is compared once and no picture with
    // itself.
    for (auto a = keysByFamily.begin(); a != keysByFamily.end(); ++a)
        for (auto b = std::next(a); b != keysByFamily.end(); ++b) {
            EXPECT_NE(a->second, b->second) << a->first << " and " << b->first;
            // The limit itself already fails: 90 shared pixels of 100 give 0.9, and 89 of 100
            // pass.
            EXPECT_LT(Overlap(silhouettes[a->first], silhouettes[b->first]), 0.9f) << a->first << " and " << b->first;
        }
}

// Steel and silver side by side in a bundle, or a gear chest beside the armour it might hold, must not look alike;
// nor may the knight's banner be the oakheart blade.
TEST_F(ShippedContentTest, NoTwoResourceOrItemKindsShareAPicture) {
    std::set<std::string> kinds = ShownCostKinds();
    // Adds the listed resources, so that one which no table pays out or asks for is compared too.
    kinds.insert(VOCost::ResourcesList.begin(), VOCost::ResourcesList.end());
    std::map<std::string, std::string> resources;
    // Only kinds with a picture in this folder count as resources. Of a family's tiers emplace
    // keeps the first in the set's order, so one picture stands for all of them.
    for (const std::string& kind : kinds)
        if (const std::string key = VOCost::GetCostPath(kind); key.starts_with("Icons/Rares/"))
            resources.emplace(ResourceFamily(kind), key);
    // Makes sure that kinds known to need telling apart got into the comparison and were not lost
    // to a changed path or family rule.
    ASSERT_TRUE(resources.contains(VOCost::EquipRandom) && resources.contains(VOCost::Steel));
    ExpectPicturesApart(resources, false);

    // A special item's tiers are one piece of one class at each rarity.
    std::map<std::string, std::string> items;
    // In the six gear tables each kind is an item of its own and is compared under its own name.
    for (const auto* table : {&Conf::HelmetsList, &Conf::GlovesList, &Conf::WeaponsList, &Conf::ArmorsList,
                              &Conf::BootsList, &Conf::AccessoryList})
        for (const VOEquipment& row : *table)
            items.emplace(row.Kind, VOCost::GetCostPath(row.Kind));
    for (const VOEquipment& row : Conf::SpecialItemsList)
        items.emplace("special of " + row.Class, VOCost::GetCostPath(row.Kind));
    ASSERT_TRUE(items.contains("wp_oakblade") && items.contains("special of knight"));
    // Gear icons have frames, so only the ink inside the frame is compared.
    ExpectPicturesApart(items, true);
}

// A loot drop without its icon flies unseen: the player never learns what the cell or the foe gave. A prize
// chest's random hero card lands as one hero's cards.
TEST_F(ShippedContentTest, EveryKindThatAMapDropsHasItsLootIcon) {
    // Collects cell prizes only, since the other prize lists of these rows are not what a cell
    // drops.
    std::set<std::string> kinds;
    for (const auto& [difficulty, rows] : Conf::RewardsDict)
        for (const VOMapRewards& row : rows)
            for (const VOCost& cost : row.CellPrize)
                kinds.insert(cost.Kind);
    for (const VOBonusMapRewards& row : Conf::BonusMapRewards)
        for (const VOCost& cost : row.CellPrize)
            kinds.insert(cost.Kind);
    for (const VOHero& hero : Conf::HeroList)
        kinds.insert(hero.Kind);
    // Shows that the heroes were added, as an empty hero table would go unnoticed in the loop.
    ASSERT_TRUE(kinds.contains("hr_knight"));
    // The icon is asked for with an amount of 1; the check is about the kind alone.
    for (const std::string& kind : kinds)
        EXPECT_TRUE(Catalogue::Exists<Sprite>(game::CellDrop::IconKey(VOCost(kind, 1))))
            << kind << ": " << game::CellDrop::IconKey(VOCost(kind, 1));
}

TEST_F(ShippedContentTest, EveryCardShowsTheIconOfWhatItsActionsDo) {
    // Collects the gaps instead of failing at each one, so a single message lists them all, each
    // icon and spell pair once.
    std::set<std::string> missing;
    // Generic, so that the three spell tables can go through the same check. An action whose icon
    // name is empty shows none and is passed over.
    const auto check = [&](const auto& spells) {
        for (const auto& spell : spells)
            for (const VOCombatSpellAction& action : spell.Actions)
                if (const std::string icon = SpellCardData::GetParamIcon(&action);
                    !icon.empty() && !Catalogue::Exists<Sprite>(GameRules::GetStatusIconPath(icon)))
                    missing.insert(icon + " (" + spell.Kind + ")");
    };
    check(Conf::CombatPlayerSpells);
    check(Conf::CombatPlayerActiveSpells);
    check(Conf::CombatEnemySpells);
    EXPECT_TRUE(missing.empty()) << fmt::format("{}", fmt::join(missing, ", "));
}

TEST_F(ShippedContentTest, EveryEnemyAbilityShowsItsOwnIconOnTheIntent) {
    // Without any enemy spells the loop would pass with nothing checked.
    ASSERT_FALSE(Conf::CombatEnemySpells.empty());
    for (const auto& spell : Conf::CombatEnemySpells)
        if (!spell.AbilityIcon.empty())
            EXPECT_TRUE(Catalogue::Exists<Sprite>(game::BoardEnemyBar::AbilityIconKey(spell.AbilityIcon)))
                << spell.Kind << ": " << spell.AbilityIcon;
}

TEST_F(ShippedContentTest, EveryPropThatTheEditorOffersHasItsModel) {
    // Builds the template's key from the prop's name, so a name in the editor's list must match
    // its file exactly.
    for (const char* prop : game::EditorRules::Props)
        EXPECT_TRUE(Catalogue::Exists<Prefab>(fmt::format("Objects/CombatBase/{}.prefab", prop))) << prop;
}

} // namespace
} // namespace vm::test
