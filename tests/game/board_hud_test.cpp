/*
 * Checks the dialog of a hero's combat effects and the dialog with the result of a fight. Plain
 * tests call static helpers of the two dialogs with literal numbers; fixture tests open the real
 * dialog, fill it, let frames pass and then read its texts, nodes and rectangles. That order
 * matters, since layout and the flight of converted gold are read after time has run. Effects are
 * added to the hero held by Env(), so within a test they pile up and later calls of StatRows see
 * the earlier ones too.
 */
#include "cards_fixture.h"
#include "engine/assets/catalogue.h"
#include "engine/script/legibility.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/combat/screen/combat_effects_dialog.h"
#include "game/combat/screen/combat_end_dialog.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "game/ui/widgets/shop_reward.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/effect_desc.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

using game::CombatEffectsDialog;
using game::CombatEndDialog;

class BoardHudTest : public CardsDialogTest {};

TEST(BoardHudRules, ChangesAgainstBaseAreWholePercents) {
    struct Case {
        int current, base, shown;
    };
    // The difference is divided by the base: 7 against 3 is 4 / 3, or 133.3 percent, shown as 133,
    // and a drop keeps its minus sign. A base of zero has no percentage, so both 50 and 0 against
    // it must give 0 instead of a division by zero.
    for (const Case& c : {Case{120, 100, 20}, Case{105, 100, 5}, Case{100, 100, 0}, Case{80, 100, -20}, Case{7, 3, 133},
                          Case{50, 0, 0}, Case{0, 0, 0}})
        EXPECT_EQ(CombatEffectsDialog::ChangeAgainstBase(c.current, c.base), c.shown) << c.current << "/" << c.base;
}

TEST(BoardHudRules, TheResultPutsDustFirstAndNeverGold) {
    int dust = 0;
    // Four rewards go in and three come out: the gold is dropped, the dust moves from third place
    // to first, and the other two keep their order. The dust's count, 3, comes back through the
    // last argument.
    const std::vector<VOCost> shown = CombatEndDialog::Order(
        {VOCost(VOCost::Gold, 40), VOCost("sp_fireball", 1), VOCost("mdust", 3), VOCost(VOCost::Exp, 9)}, 0, dust);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Kind, "mdust");
    EXPECT_EQ(shown[1].Kind, "sp_fireball");
    EXPECT_EQ(shown[2].Kind, VOCost::Exp);
    EXPECT_EQ(dust, 3);
    // Seven gold is converted and no dust was won, so a dust entry is put in front and one reward
    // becomes two. Its count stays 0, not 7, because the counter adds the converted amount piece
    // by piece.
    const std::vector<VOCost> converted = CombatEndDialog::Order({VOCost("sp_fireball", 1)}, 7, dust);
    ASSERT_EQ(converted.size(), 2u);
    EXPECT_EQ(converted.front().Kind, "mdust") << "converted gold always has a dust cell to fly to";
    EXPECT_EQ(converted.front().Count(), 0);
    // With nothing converted no dust entry is added, so a reward of gold alone leaves an empty
    // list.
    EXPECT_TRUE(CombatEndDialog::Order({VOCost(VOCost::Gold, 5)}, 0, dust).empty());

    // Seven converted over five pieces: the counter runs 6, 5, 3, 2, 0 and the dust 1, 2, 4, 5, 7.
    std::vector<int> gold, dusts;
    // The dust follows 7 * step / 5 rounded down: 1.4 gives 1, 2.8 gives 2, 4.2 gives 4, 5.6 gives
    // 5, and the last step gives exactly 7. The gold is what remains of 7, so each pair adds up to
    // 7 and no remainder is left at the end.
    for (int step = 1; step <= 5; ++step) {
        gold.push_back(CombatEndDialog::GoldAfter(step, 5, 7));
        dusts.push_back(CombatEndDialog::DustAfter(0, step, 5, 7));
    }
    EXPECT_EQ(gold, (std::vector<int>{6, 5, 3, 2, 0}));
    EXPECT_EQ(dusts, (std::vector<int>{1, 2, 4, 5, 7}));
}

TEST_F(BoardHudTest, TheHeroStatsShowTheirRowsAndEveryOtherEffectAsACard) {
    const CombatHero& hero = *Env().PlayerHero();
    // An output of StatRows and then an input of EffectCards: it collects the mechanics that
    // belong to rows, so that the cards can leave out what the rows already cover.
    std::vector<EffectMechanic> main;
    const std::vector<game::CombatStatRow> rows = CombatEffectsDialog::StatRows(hero, main);
    // Stops the test before rows[0] and rows[4] are read from a list too short for them. Those
    // positions are fixed, so a row inserted ahead of them breaks the checks below.
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0].LabelKey, "lb_health");
    // The plus in the format writes the sign for gains too: 20 reads "+20%", 0 reads "+0%" and -20
    // reads "-20%".
    EXPECT_EQ(rows[0].Value,
              fmt::format("{:+}%", CombatEffectsDialog::ChangeAgainstBase(hero.CurrentMaxHealth(), hero.BaseHealth())));
    EXPECT_EQ(rows[4].LabelKey, "lb_crit_chance");
    EXPECT_TRUE(rows[4].Value.ends_with('%'));
    for (const game::CombatStatRow& row : rows)
        EXPECT_NE(row.LabelKey, "lb_ap") << "energy shows only above the hero's own";
    EXPECT_GE(main.size(), 11u) << "every row's mechanic counts, shown or not";
    // One mechanic without a row is enough to earn a card, even if the effect's other mechanics
    // have rows. An effect wholly covered by rows must not turn up again as a card.
    for (const EffectPtr& effect : CombatEffectsDialog::EffectCards(hero, main))
        EXPECT_TRUE(std::ranges::any_of(effect->EffectMechanics(), [&](const auto& declaration) {
            return std::ranges::find(main, declaration.Mechanic) == main.end();
        }));

    CombatEffectsDialog& dialog = game::OpenCombatEffectsDialog(hero);
    Frame(0.5);
    // Each stat's node is named "Stat " followed by its label key, which is how the tests reach a
    // single row.
    Node* health = dialog.GetNode().Find("Stat lb_health");
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->Get<game::CombatStatPrefab>()->ValueText(), rows[0].Value);
    // An unchanged health passes as well, since zero is written "+0%".
    EXPECT_TRUE(rows[0].Value.starts_with('+')) << "a change, not the hero's health";
    // The barracks' picture of health, and a window no taller than its rows ask.
    const SpritePtr heal = Catalogue::Get<Sprite>(game::StatIconKey("heal"));
    EXPECT_TRUE(std::ranges::any_of(health->GetAllInChildren<Image>(),
                                    [&](const Image* image) { return image->GetSprite() == heal; }));
    const Node& list = *dialog.GetNode().Find("StatsList");
    const Node& stats = *dialog.GetNode().Find("Stats");
    // The limit grows with the rows themselves, so a window of fixed, generous height would fail
    // here. The half unit absorbs rounding in the layout.
    EXPECT_LE(list.WorldRect().Height(), stats.WorldRect().Height() + 3 * ui::theme::Gap + 0.5f);
    EXPECT_LE(list.WorldRect().min.y, stats.WorldRect().min.y + 0.5f) << "every row in sight";
    Save("vellmoor_hero_stats.png", {540, 960});
}

// A lasting effect marks its stat raised or lowered with the turns it has left; of two, the nearer one tells.
TEST_F(BoardHudTest, TheNearestLastingEffectOnAStatSetsItsFormAndItsTurns) {
    CombatHero& hero = *Env().PlayerHero();
    // For the effects given here the first value is the strength and the second the turns: {20, 3}
    // is read back below as three turns left.
    const auto give = [&](const char* kind, std::vector<int> values) {
        CombatEffectDesc desc;
        desc.Kind = kind;
        desc.Values = std::move(values);
        Env().AddEffect(hero, desc, true, false);
    };
    // Rows are computed afresh on each call, so a row fetched before an effect was given does not
    // follow it and has to be fetched again. The row is returned as a copy, since the vector it
    // came from dies with the call; nullopt means the label has no row.
    const auto row = [&](const char* label) -> std::optional<game::CombatStatRow> {
        std::vector<EffectMechanic> main;
        for (game::CombatStatRow& shown : CombatEffectsDialog::StatRows(hero, main))
            if (shown.LabelKey == label)
                return shown;
        return std::nullopt;
    };
    // The starting state is checked before an effect is given, so the marks seen later can come
    // only from the effects below.
    for (const char* label : {"lb_health", "lb_armor", "lb_damage", "lb_magick", "lb_crit_chance", "lb_crit_damage"}) {
        const auto plain = row(label);
        ASSERT_TRUE(plain) << label << " is always shown";
        EXPECT_FALSE(plain->IsIncreased) << label;
    }

    give("damage", {20, 3});
    auto damage = row("lb_damage");
    ASSERT_TRUE(damage);
    EXPECT_EQ(damage->IsIncreased, true);
    EXPECT_EQ(damage->TurnsLeft, 3);
    // The mark and the turns come from the lasting effect, but the value still compares the whole
    // current damage with the base.
    EXPECT_EQ(damage->Value,
              fmt::format("{:+}%", CombatEffectsDialog::ChangeAgainstBase(hero.CurrentDamage(), hero.BaseDamage())));
    // Without this the check above would also hold for an effect that changed nothing, with "+0%"
    // on both sides.
    EXPECT_GT(CombatEffectsDialog::ChangeAgainstBase(hero.CurrentDamage(), hero.BaseDamage()), 0);

    // A weakness that ends sooner decides the form, though the stat stays raised on the whole.
    give("weakness", {5, 2});
    damage = row("lb_damage");
    ASSERT_TRUE(damage);
    EXPECT_EQ(damage->IsIncreased, false);
    EXPECT_EQ(damage->TurnsLeft, 2);
    // Both the weakness and this buff now have two turns left. The search must replace its choice
    // only for strictly fewer turns; 2 is not less than 2, so the weakness, given earlier, stays.
    give("damage_buff", {10, 2});
    damage = row("lb_damage");
    ASSERT_TRUE(damage);
    EXPECT_EQ(damage->IsIncreased, false) << "a tie keeps the first";

    // Shown in the dialog: the lowered value and its badge.
    CombatEffectsDialog& dialog = game::OpenCombatEffectsDialog(hero);
    Frame(0.5);
    Node* shown = dialog.GetNode().Find("Stat lb_damage");
    ASSERT_NE(shown, nullptr);
    // The value has a node for each of its forms, plain, raised and lowered. Just the lowered one
    // may be active, or two texts would be drawn for one stat.
    EXPECT_TRUE(shown->Find("StatDecValue")->IsActive());
    EXPECT_FALSE(shown->Find("StatIncValue")->IsActive());
    EXPECT_FALSE(shown->Find("StatValue")->IsActive());
    EXPECT_TRUE(shown->Find("StatTimer")->IsActive());
    EXPECT_EQ(shown->Get<game::CombatStatPrefab>()->ValueText(), damage->Value);
    Save("vellmoor_hero_stats_lasting.png", {540, 960});
}

TEST_F(BoardHudTest, AReboundRowStopsAtItsCapAndAMechanicWorthNothingShowsNeitherRowNorCard) {
    CombatHero& hero = *Env().PlayerHero();
    const auto give = [&](const char* kind, int value) {
        CombatEffectDesc desc;
        desc.Kind = kind;
        desc.Values = {value};
        Env().AddEffect(hero, desc, true, false);
    };
    // The strength of 70 is above the cap, so the row must read 50. It carries no plus sign,
    // unlike the rows that show a change against a base.
    give("rebound_mastery", 70);
    // A strength of zero drops the row, yet the mechanic still lands in main, and that keeps the
    // effect from coming back as a card.
    give("discount_equipment", 0);
    std::vector<EffectMechanic> main;
    const std::vector<game::CombatStatRow> rows = CombatEffectsDialog::StatRows(hero, main);
    const auto find = [&](const char* label) {
        return std::ranges::find(rows, std::string(label), &game::CombatStatRow::LabelKey);
    };
    // The end iterator stands for a label without a row, so this has to hold before the next line
    // dereferences the result.
    ASSERT_NE(find("lb_rebound"), rows.end());
    EXPECT_EQ(find("lb_rebound")->Value, "50%");
    EXPECT_EQ(find("lb_discount"), rows.end());
    for (const EffectPtr& effect : CombatEffectsDialog::EffectCards(hero, main))
        EXPECT_NE(effect->Kind(), "discount_equipment") << "its mechanic has a row, shown or not";
}

TEST_F(BoardHudTest, ConvertedGoldFliesToTheDustBeforeTheResultCanBeLeft) {
    CombatEndDialog& dialog = game::OpenCombatEndDialog(true);
    // The second argument alone sets what is converted: the counter starts at 7, neither 40 nor
    // 47, and the gold among the rewards gets no tile.
    dialog.Assign({VOCost(VOCost::Gold, 40), VOCost("sp_fireball", 1)}, 7);
    EXPECT_FALSE(dialog.Button->IsInteractable());
    EXPECT_EQ(dialog.GoldText(), "7");
    EXPECT_EQ(dialog.Dp().front().Kind, "mdust");
    // Forty frames of a thirtieth of a second make about 1.3 s, when the picture is taken. The
    // sixty after it bring the total to 3.3 s, by which time the flight must be over and the
    // button free.
    for (int i = 0; i < 40; ++i)
        Frame(1.0 / 30);
    Save("vellmoor_result_conversion.png", {540, 960});
    for (int i = 0; i < 60; ++i)
        Frame(1.0 / 30);
    EXPECT_EQ(dialog.GoldText(), "0");
    EXPECT_EQ(dialog.DustText(), "7");
    EXPECT_TRUE(dialog.Button->IsInteractable());

    CombatEndDialog& plain = game::OpenCombatEndDialog(false);
    plain.Assign({VOCost("sp_fireball", 1)}, 0);
    EXPECT_TRUE(plain.Button->IsInteractable()) << "without conversion it can be left at once";
    // Zero converted also means that no dust tile is added, so the single reward stays single.
    EXPECT_EQ(plain.Dp().size(), 1u);
}

// The gold that turns into dust is said in words, and leaves its counter only as its piece lands on the dust, so that
// at every frame the two counters add up to what there was: the gold once ran out while the dust had not yet risen.
TEST_F(BoardHudTest, TheConvertedGoldIsToldOfAndLeavesItsCounterAsTheDustTakesIt) {
    CombatEndDialog& dialog = game::OpenCombatEndDialog(true);
    dialog.Assign({VOCost("mdust", 10), VOCost("sp_fireball", 1)}, 7);
    const Node* words = dialog.GetNode().Find("GoldToDust");
    ASSERT_TRUE(words);
    // Ninety frames are three seconds, long enough to see the flight through to its end. The sum
    // is checked after every frame because a counter running ahead would show for a few frames
    // only and be gone from the final state.
    for (int frame = 0; frame < 90; ++frame) {
        Frame(1.0 / 30);
        EXPECT_TRUE(words->IsActiveInHierarchy());
        // Ten dust and seven gold make 17. std::stoi throws on a text that does not start with a
        // number, so both counters must show digits from the first frame on.
        EXPECT_EQ(std::stoi(dialog.GoldText()) + std::stoi(dialog.DustText()), 17) << "at frame " << frame;
    }
    EXPECT_EQ(dialog.GoldText(), "0");

    CombatEndDialog& plain = game::OpenCombatEndDialog(false);
    plain.Assign({VOCost("mdust", 10)}, 0);
    Frame(1.0 / 30);
    EXPECT_FALSE(plain.GetNode().Find("GoldToDust")->IsActiveInHierarchy()) << "no gold, no words of it";
}

// While the pieces fly the dust's tile shows its picture in full, the glow stands on it, and the result keeps the size
// it ends at: the glow once took a row of its own under the button, and the dust's tile stood blank.
TEST_F(BoardHudTest, WhileTheGoldFliesTheDustShowsAndTheResultKeepsItsSize) {
    CombatEndDialog& dialog = game::OpenCombatEndDialog(true);
    dialog.Assign({VOCost("mdust", 10), VOCost(VOCost::Exp, 5), VOCost("sp_fireball", 1)}, 7);
    const Node& frame = *dialog.GetNode().Find("Frame");
    // Nine frames are 0.3 s, early enough to catch the pieces in the air. The assertion that
    // follows makes sure of it, since the checks after it say nothing about a flight already over.
    for (int i = 0; i < 9; ++i)
        Frame(1.0 / 30);
    ASSERT_TRUE(dialog.IsConverting());
    const Image& dust = *dialog.DustCell()->Icon();
    EXPECT_FLOAT_EQ(dust.GetColor().a, 1) << "the dust's tile is blank or washed out";
    // Kept as a number, because the frame's rectangle is read again after the flight and compared
    // with this height.
    const float flying = frame.WorldRect().Size().y;
    // World rectangles let the glow and the icon be compared whatever nodes they hang under.
    const Rect tile = dust.GetNode().WorldRect();
    const Vec2 glow = dialog.Burst().GetNode().WorldRect().Center();
    EXPECT_TRUE(glow.x >= tile.min.x && glow.x <= tile.max.x && glow.y >= tile.min.y && glow.y <= tile.max.y)
        << "the glow stands at " << glow.x << "," << glow.y << ", off the dust";
    for (int i = 0; i < 90; ++i)
        Frame(1.0 / 30);
    ASSERT_FALSE(dialog.IsConverting());
    EXPECT_NEAR(frame.WorldRect().Size().y, flying, 1) << "the result changes its size as the glow goes";
    EXPECT_FLOAT_EQ(dust.GetColor().a, 1);
    // The icon may grow as pieces land, so its scale must be back at exactly one when the
    // conversion ends.
    EXPECT_FLOAT_EQ(dust.GetNode().LocalScale().x, 1) << "the dust stays swollen after the last piece";
}

// A reward's name of two words takes two lines at the least size for words rather than shrinking to fit one tile's
// room: "Squire's Dagger" was drawn at 26.
TEST_F(BoardHudTest, ARewardsNameWrapsAtTheLeastSizeRatherThanShrinking) {
    CombatEndDialog& dialog = game::OpenCombatEndDialog(true);
    // None of the three is dust and nothing is converted, so exactly these three names are
    // measured.
    dialog.Assign({VOCost("wp_dagger", 1), VOCost("gl_archer", 1), VOCost("spec_worn_mage", 1)}, 0);
    Frame(0.5);
    const std::vector<game::ShopReward*> cells = dialog.ShownCells();
    ASSERT_EQ(cells.size(), 3u);
    for (const game::ShopReward* cell : cells) {
        const std::optional<float> size = script::ScreenFontSize(*cell->m_NameText);
        ASSERT_TRUE(size) << cell->Name();
        // The half unit lets a size just under the limit pass when it differs only by scaling to
        // the screen.
        EXPECT_GE(*size + 0.5f, ui::theme::LeastWordSize) << cell->Name() << " is drawn at " << *size;
    }
}

TEST_F(BoardHudTest, AShortRowOfRewardsStandsInTheMiddle) {
    // Three rewards fill one short row; five leave one alone under four.
    for (const int count : {3, 5}) {
        std::vector<VOCost> rewards;
        // Kinds are taken in order until the count is reached: three stops after sp_fireball, five
        // takes them all.
        for (const char* kind : {"mdust", "exp", "sp_fireball", "sp_attack", "sp_icearrow"})
            if (static_cast<int>(rewards.size()) < count)
                rewards.emplace_back(kind, 1);
        CombatEndDialog& dialog = game::OpenCombatEndDialog(true);
        dialog.Assign(rewards, 0);
        Frame(0.5);
        const float middle = dialog.GetNode().Find("Rewards")->WorldRect().Center().x;
        // Tiles are numbered from 1. For three, the middle of the row is the average of the first
        // and third centres; for five, both pointers name the lone fifth tile, so the average is
        // its own centre.
        const Node* first = dialog.GetNode().Find(count == 3 ? "Reward 1" : "Reward 5");
        const Node* last = dialog.GetNode().Find(count == 3 ? "Reward 3" : "Reward 5");
        ASSERT_TRUE(first && last);
        EXPECT_NEAR((first->WorldRect().Center().x + last->WorldRect().Center().x) / 2, middle, 1) << count;
        if (count == 3)
            Save("vellmoor_result_three.png", {540, 960});
        dialog.Close();
        Frame(0.5);
    }
}

TEST_F(BoardHudTest, EachRewardOfTheResultIsNamedUnderItsPictureAndNoneIsLostPastTwoRows) {
    // A defeat keeps what was found on the way: each tile says what it is, as in the pop-up of rewards.
    CombatEndDialog& lost = game::OpenCombatEndDialog(false);
    lost.Assign({VOCost(VOCost::Exp, 9), VOCost("sp_icearrow", 1), VOCost("mdust", 3), VOCost(VOCost::Gold, 40)}, 0);
    Frame(0.5);
    const std::vector<game::ShopReward*> cells = lost.ShownCells();
    ASSERT_EQ(cells.size(), 3u);
    // The rewards were given as experience, spell, dust and gold. The dust comes to the front, the
    // other two keep their order, and the gold is left out.
    const std::vector<std::string> kinds{"mdust", VOCost::Exp, "sp_icearrow"};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->Kind(), kinds[i]);
        EXPECT_EQ(cells[i]->Name(), Lang::GetString(kinds[i]));
        // Comparing with Lang alone is not enough, as a failed lookup would give the same text on
        // both sides. An empty name or one that starts with '#' is therefore refused too.
        EXPECT_FALSE(cells[i]->Name().empty() || cells[i]->Name().starts_with('#')) << kinds[i];
        EXPECT_TRUE(cells[i]->m_NameText->GetNode().IsActiveInHierarchy());
        // An active text of no height would still be invisible.
        EXPECT_GT(cells[i]->m_NameText->GetNode().WorldRect().Size().y, 0);
    }
    EXPECT_EQ(cells[0]->CountText().GetText(), "3");
    Save("vellmoor_result_defeat_names.png", {540, 960});
    lost.Close();
    Frame(0.5);

    // More than two rows scroll; the last reward is still there to be seen.
    std::vector<VOCost> many;
    // All eleven share one kind and differ in count, so the count tells which tile is which. They
    // must stay separate entries and not be merged into one.
    for (int i = 1; i <= 11; ++i)
        many.emplace_back(VOCost::Exp, i);
    CombatEndDialog& long_ = game::OpenCombatEndDialog(true);
    long_.Assign(many, 0);
    Frame(0.5);
    EXPECT_EQ(long_.GetItemCount(), 11);
    // Indexes start at 0, so 10 is the eleventh reward. The shown cells are asked for again after
    // the scroll, and the last of them must carry the count 11.
    long_.Grid->ScrollTo(10);
    Frame(0.5);
    const std::vector<game::ShopReward*> last = long_.ShownCells();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back()->CountText().GetText(), "11");
}

} // namespace
} // namespace vm::test
