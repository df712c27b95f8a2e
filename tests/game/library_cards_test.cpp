/*
 * Checks the rules behind the library's cards: what the next level costs, which deck slots take a
 * card, how cards are grouped and sorted, and when the upgrade badge shows. The helpers put cards
 * into the shared Conf tables, the user holds levels, shards and dust, and LibraryRules answers
 * from both. Card builds its data from the state of that moment, so a test that changes the user
 * asks for a new card, unless it means to try an old one. Whether a requirement is met is decided
 * by the CheckRequirement hook or the fixture's flag, which the tests switch as needed.
 */
#include "rules/config/conf.h"
#include "rules/model/library_cards.h"
#include "rules/model/player_links.h"
#include "rules/util/lang_helper.h"
#include "support/rules/player_fixture.h"

namespace vm::test {
namespace {

// Adds one row for each level given and lists the kind once. Levels may leave gaps: {1, 20, 21}
// has no rows between 1 and 20. A cost of 0 makes a free card.
void AddCard(std::string kind, TRarity rarity, std::vector<int> levels, int cost = 1,
             std::vector<std::string> classes = {}) {
    for (int level : levels) {
        VOCombatPlayerSpell row;
        row.Kind = kind;
        row.Level = level;
        row.Rarity = rarity;
        row.Cost = cost;
        row.Selectable = true;
        row.HeroClass = classes;
        Conf::CombatPlayerSpells.Add(row);
    }
    // The kind is moved only here, after the loop has copied it into every row.
    Conf::CombatSpellsList.push_back(std::move(kind));
}

/// A card whose second level waits for the requirement.
void AddGatedCard(std::string kind, const VORequirement& gate, std::vector<std::string> classes = {}) {
    AddCard(kind, TRarity::Common, {1}, 1, std::move(classes));
    // The first level's row is copied by value, so changing level and requirement leaves the
    // original as it was, and adding to the table cannot disturb the row being built.
    VOCombatPlayerSpell next = *Conf::GetCombatPlayerSpell(kind, 1);
    next.Level = 2;
    next.Requirement = gate;
    Conf::CombatPlayerSpells.Add(next);
}

class LibraryCardsTest : public PlayerFixture {
protected:
    // The cards are chosen for their edges: the legend card has a row past the end of its ladder,
    // there are three free cards so that the third can be refused, and sp_magic belongs to a class
    // other than the knight's.
    LibraryCardsTest() {
        AddCard("sp_rare", TRarity::Rare, {1, 2});
        AddCard("sp_rare2", TRarity::Rare, {1});
        AddCard("sp_epic", TRarity::Epic, {1, 2});
        AddCard("sp_legend", TRarity::Legend, {1, 20, 21});
        AddCard("sp_free1", TRarity::Common, {1}, 0);
        AddCard("sp_free2", TRarity::Common, {1}, 0);
        AddCard("sp_free3", TRarity::Common, {1}, 0);
        AddCard("sp_magic", TRarity::Common, {1}, 1, {"mage"});
    }

    LibraryCardData Card(const std::string& kind) const {
        return rules.CreateLibraryCardData(kind, LibraryCardsMode::ForHero("hr_knight"));
    }

    // Built from the user and barracks of the base class, which exist before this member does.
    LibraryRules rules{user, barracks};
};

TEST_F(LibraryCardsTest, ACardCarriesTheNextStepOfItsLadderOrNoPriceAtTheTop) {
    // The dust would do, 500 against 300, but 7 shards fall short of 15, so there is no upgrade
    // icon.
    user.SetCost(VOCost::MagicDust, 500);
    user.AddRewards({VOCost("sp_attack", 7)});
    const LibraryCardData first = Card("sp_attack");
    EXPECT_EQ(first.ShardCount, 7);
    EXPECT_EQ(first.ShardRequirement, 15); // entry 1 of the common ladder
    EXPECT_EQ(first.MagicDustRequirement, 300);
    EXPECT_EQ(first.DuraniumRequirement, 0);
    EXPECT_EQ(first.MagicDustCount, 500);
    EXPECT_FALSE(first.IsShowUpgradeIcon());

    // Below the ladder's end but with no next row: no upgrade, the entry's prices stay.
    user.SpellLevels["sp_attack"] = 3;
    const LibraryCardData last = Card("sp_attack");
    EXPECT_EQ(last.ShardRequirement, 0);
    EXPECT_EQ(last.MagicDustRequirement, 1000);
    EXPECT_EQ(rules.CheckUpgrade(last), CardUpgradeRefusal::TopLevel);

    // A next row exists but the legend ladder ends at 20.
    user.SpellLevels["sp_legend"] = 20;
    const LibraryCardData top = Card("sp_legend");
    EXPECT_EQ(top.ShardRequirement, 0);
    EXPECT_EQ(top.MagicDustRequirement, LibraryCardData::NoPrice);
    EXPECT_EQ(top.DuraniumRequirement, LibraryCardData::NoPrice);
    EXPECT_FALSE(top.IsShowUpgradeIcon());
}

TEST_F(LibraryCardsTest, AnUpgradePaysOnceAndARefusalChangesNothing) {
    int upgraded = 0;
    auto connection = user.SpellUpgraded.Subscribe([&](const std::string&) { ++upgraded; });
    user.SetCost(VOCost::MagicDust, 1000);
    // One shard short of the 15 needed, with dust to spare, so the refusal can only be about
    // shards.
    user.AddRewards({VOCost("sp_attack", 14)});
    EXPECT_EQ(rules.Upgrade(Card("sp_attack")), CardUpgradeRefusal::NotEnoughShards);
    EXPECT_EQ(user.GetCost("sp_attack"), 14);
    EXPECT_EQ(user.GetCost(VOCost::MagicDust), 1000);

    user.AddRewards({VOCost("sp_attack", 30)});
    const LibraryCardData card = Card("sp_attack");
    EXPECT_TRUE(card.CanAffordUpgrade());
    EXPECT_EQ(rules.Upgrade(card), CardUpgradeRefusal::None);
    // A second tap on the same card view: the level already rose, nothing more is paid.
    EXPECT_NE(rules.Upgrade(card), CardUpgradeRefusal::None);
    EXPECT_EQ(user.SpellLevels["sp_attack"], 2);
    // 14 and 30 shards make 44, less 15 paid once; the dust goes from 1000 to 700. A second
    // payment would show in both.
    EXPECT_EQ(user.GetCost("sp_attack"), 44 - 15);
    EXPECT_EQ(user.GetCost(VOCost::MagicDust), 700);
    EXPECT_EQ(upgraded, 1);

    // The next step costs 25 shards and 500 dust: short of dust now.
    user.AddRewards({VOCost("sp_attack", 100)});
    // 29 and 100 shards make 129, and the dust is 700, so this step is paid and leaves 200 dust.
    // The card is then at level 3 with no next row, and the rare card below, rich in shards, fails
    // for want of dust.
    EXPECT_EQ(rules.Upgrade(Card("sp_attack")), CardUpgradeRefusal::None);
    EXPECT_EQ(rules.Upgrade(Card("sp_attack")), CardUpgradeRefusal::TopLevel);
    user.SpellLevels["sp_rare"] = 1;
    user.AddRewards({VOCost("sp_rare", 100)});
    EXPECT_EQ(rules.Upgrade(Card("sp_rare")), CardUpgradeRefusal::NotEnoughDust);
    EXPECT_EQ(user.SpellLevels["sp_rare"], 1);
}

TEST_F(LibraryCardsTest, SlotCapsTakeCardsOfTheirRarityOrBelow) {
    // Read by columns, the table gives the caps: slots 1 and 5 take common cards, 2, 6 and 7 go up
    // to rare, 3 and 8 up to epic, and 4 up to legend.
    const std::vector<std::pair<std::string, std::vector<int>>> table{
        {"sp_fire", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"sp_rare", {2, 3, 4, 6, 7, 8}},
        {"sp_epic", {3, 4, 8}},
        {"sp_legend", {4}},
    };
    user.SpellLevels["sp_fire"] = 2; // selectable from level 2
    for (const auto& [kind, fits] : table)
        for (int number = 1; number <= 8; ++number) {
            // Only a refusal for rarity counts as not fitting, so a card refused for another
            // reason, such as being in the deck already, still passes here.
            const bool fit = std::find(fits.begin(), fits.end(), number) != fits.end();
            EXPECT_EQ(rules.CheckPutInSlot("hr_knight", Card(kind), number) != DeckRefusal::Rarity, fit)
                << kind << " in slot " << number;
        }
    // A slot number past 8 is an error of the caller and throws, unlike the refusals, which are
    // returned.
    EXPECT_THROW((void)rules.CheckPutInSlot("hr_knight", Card("sp_rare"), 9), std::out_of_range);
}

TEST_F(LibraryCardsTest, ACardWaitsForTheFirstSlotOfItsOwnRarity) {
    // Slots 1 to 4 open with library levels 1 to 4 and are capped at common, rare, epic and legend.
    const std::vector<std::tuple<int, std::string, bool>> table{
        {1, "sp_free1", false}, {1, "sp_rare", true},   {2, "sp_rare", false},
        {2, "sp_epic", true},   {3, "sp_legend", true}, {4, "sp_legend", false},
    };
    int libraryLevel = 0;
    // The hook holds libraryLevel by reference, so setting the number in the loop moves the
    // library for the next card. Requirements about anything else count as met. A rare card at
    // library level 1 waits for slot 2, as 2 <= 1 is false.
    PlayerLinks::Get().CheckRequirement = [&](const VORequirement& requirement) {
        return requirement.StringValue != "bl_library" || requirement.IntValue <= libraryLevel;
    };
    for (const auto& [level, kind, locked] : table) {
        libraryLevel = level;
        EXPECT_EQ(LibraryRules::IsLockedSlot(Card(kind)), locked) << kind << " at library level " << level;
    }
}

TEST_F(LibraryCardsTest, ADeckHoldsACardOnceAndAtMostTwoFreeCards) {
    // The default deck already holds this card.
    EXPECT_EQ(rules.PutInSlot("hr_knight", Card("sp_attack"), 3), DeckRefusal::AlreadyInDeck);

    EXPECT_EQ(rules.PutInSlot("hr_knight", Card("sp_rare"), 2), DeckRefusal::None);
    // PutInSlot counts slots from 1 and GetSelectedSpell from 0, so slot 2 is read back at index
    // 1.
    EXPECT_EQ(user.GetSelectedSpell("hr_knight", 1), "sp_rare");
    EXPECT_EQ(rules.PutInSlot("hr_knight", Card("sp_rare"), 3), DeckRefusal::AlreadyInDeck);
    // The default deck's two copies of a free card are gone now.
    EXPECT_EQ(rules.PutInSlot("hr_knight", Card("sp_rare2"), 6), DeckRefusal::None);
    EXPECT_EQ(user.GetFreeCardsCount("hr_knight"), 0);

    EXPECT_EQ(rules.PutInSlot("hr_knight", Card("sp_free1"), 1), DeckRefusal::None);
    EXPECT_EQ(rules.PutInSlot("hr_knight", Card("sp_free2"), 5), DeckRefusal::None);
    // Slots 1 and 5 now hold the two free cards that a deck may have, so the next one has to be
    // refused.
    EXPECT_EQ(user.GetFreeCardsCount("hr_knight"), 2);
    // Refused even into a slot that holds a free card.
    EXPECT_EQ(rules.PutInSlot("hr_knight", Card("sp_free3"), 1), DeckRefusal::TooManyFreeCards);
    EXPECT_EQ(user.GetSelectedSpell("hr_knight", 0), "sp_free1");

    // With the fixture's requirements unmet the slot itself is closed. The index of -1 shows that
    // the refused card did not get into the deck.
    requirementsMet = false;
    EXPECT_EQ(rules.PutInSlot("hr_knight", Card("sp_epic"), 3), DeckRefusal::LockedSlot);
    EXPECT_EQ(user.GetSelectedSpellIndex("hr_knight", "sp_epic"), -1);
}

TEST_F(LibraryCardsTest, CardsSplitIntoGroupsAndSortByTheChosenOrder) {
    // The mage's card is the one the knight can never use. Nothing waits for a requirement here,
    // so the group of cards locked for a time is empty.
    const LibraryCardGroups groups = rules.CreateHeroCards("hr_knight", "card_sort_level");
    ASSERT_EQ(groups.AlwaysLocked.size(), 1u);
    EXPECT_EQ(groups.AlwaysLocked[0].Kind(), "sp_magic");
    EXPECT_FALSE(Card("sp_magic").GetRequirementStr().empty());
    EXPECT_TRUE(groups.TempLocked.empty());

    // Each order gets its own leader: sp_fire by its level 3, and sp_epic by 100 shards towards
    // its upgrade.
    user.SpellLevels["sp_fire"] = 3;
    user.AddRewards({VOCost("sp_epic", 100)});
    auto order = [&](std::string_view type) {
        std::vector<std::string> kinds;
        for (const LibraryCardData& card : rules.CreateHeroCards("hr_knight", type).Available)
            kinds.push_back(card.Kind());
        return kinds;
    };
    EXPECT_EQ(order("card_sort_level")[0], "sp_fire");
    EXPECT_EQ(order("card_sort_upgrade")[0], "sp_epic");
    EXPECT_EQ(order("card_sort_rarity").back(), "sp_legend");
    // An unknown order is not an error: it falls back to sorting by rarity.
    EXPECT_EQ(order("no_such_order"), order("card_sort_rarity"));
}

TEST_F(LibraryCardsTest, ACardsDialogTellsWhatItsNextLevelWaitsForOnceNoLockStandsFirst) {
    const VORequirement gate = VORequirement::CreateBuildingRequirement("bl_library", 5);
    AddGatedCard("sp_gated", gate);
    AddGatedCard("sp_gated_mage", gate, {"mage"});
    // Only this gate fails and everything else is met. It is captured by value, because the hook
    // is kept in the shared links and not in this test.
    PlayerLinks::Get().CheckRequirement = [gate](const VORequirement& requirement) { return !(requirement == gate); };

    const LibraryCardData open = Card("sp_gated");
    ASSERT_EQ(open.FailedUpgradeRequirement, std::optional(gate));
    EXPECT_TRUE(open.GetRequirementStr().empty()) << "the card itself is open";
    // The second argument is the card's place in the deck: 4 makes it equipped, and -1 below means
    // that it is in none.
    const auto dialog = LibraryUpgradeCardData::CreateData(open, 4);
    EXPECT_EQ(dialog.GetRequirementStr(), LangHelper::GetRequirement(gate));
    EXPECT_EQ(dialog.Kind(), "sp_gated");
    EXPECT_TRUE(dialog.IsEquipped());
    EXPECT_FALSE(LibraryUpgradeCardData::CreateData(open, -1).IsEquipped());

    // A card the hero may not use says so, not what its next level needs.
    const LibraryCardData locked = Card("sp_gated_mage");
    ASSERT_TRUE(locked.FailedUpgradeRequirement);
    // Both the class and the gate stand in the way of this card; the dialog must repeat the card's
    // own text and not the gate's.
    EXPECT_EQ(LibraryUpgradeCardData::CreateData(locked, -1).GetRequirementStr(), locked.GetRequirementStr());
    EXPECT_FALSE(locked.GetRequirementStr().empty());
}

TEST_F(LibraryCardsTest, ACardAboveLegendHasNoLadderAndStandsAtItsTop) {
    // The second row exists, and shards and dust are plentiful, so the missing ladder alone is
    // what stops the upgrade.
    AddCard("sp_ancient", TRarity::Ancient, {1, 2});
    user.AddRewards({VOCost("sp_ancient", 1000)});
    user.SetCost(VOCost::MagicDust, 1000000);
    const LibraryCardData card = Card("sp_ancient");
    EXPECT_EQ(card.ShardRequirement, 0);
    EXPECT_EQ(card.MagicDustRequirement, LibraryCardData::NoPrice);
    EXPECT_FALSE(card.IsShowUpgradeIcon());
    EXPECT_EQ(rules.Upgrade(card), CardUpgradeRefusal::TopLevel);
    EXPECT_EQ(user.GetCost("sp_ancient"), 1000) << "nothing was paid";
    // Sorting by upgrade has to cope with a card that has no price at all.
    EXPECT_NO_THROW((void)rules.CreateHeroCards("hr_knight", "card_sort_upgrade"));
}

TEST_F(LibraryCardsTest, TheBadgeIgnoresLocksAndForgetsSeenCards) {
    EXPECT_FALSE(rules.HasVisibleUpgradeIconInCards());
    user.AddRewards({VOCost("sp_rare", 100)});
    // The badge is asked for while requirements fail, to show that they do not hide it. They are
    // met again before the card is marked as seen, so the badge goes out for that reason alone.
    requirementsMet = false;
    EXPECT_TRUE(rules.HasVisibleUpgradeIconInCards());
    requirementsMet = true;
    user.SpellNotificationWasSeen({"sp_rare"});
    EXPECT_FALSE(rules.HasVisibleUpgradeIconInCards());

    // Nor does a next level that waits for a requirement: its badge shows, and once seen it goes out.
    const VORequirement gate = VORequirement::CreateBuildingRequirement("bl_library", 5);
    AddGatedCard("sp_gated", gate);
    PlayerLinks::Get().CheckRequirement = [gate](const VORequirement& requirement) { return !(requirement == gate); };
    // sp_rare is already seen, so the badge that comes back can only be for the gated card.
    user.AddRewards({VOCost("sp_gated", 100)});
    EXPECT_TRUE(rules.HasVisibleUpgradeIconInCards());
    user.SpellNotificationWasSeen({"sp_gated"});
    EXPECT_FALSE(rules.HasVisibleUpgradeIconInCards());
}

} // namespace
} // namespace vm::test
