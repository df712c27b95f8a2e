/*
 * Launches the game for each test and checks what the region's small dialogs put on screen: cells,
 * labels, locks, pictures, sounds and light. A test opens a dialog through its static Show or
 * Open, or by a tap on the region map, lets frames run with Play, and then reads the node tree.
 * Expectations placed before a Play, or right after a second Assign, demand that the change
 * happens within the call itself. Progress, costs, open dialogs and light are shared through
 * GameEnv, Dialogs and LightManager, so a test sets what it needs there before the tap it
 * examines.
 */
#include "engine/assets/catalogue.h"
#include "engine/audio/audio.h"
#include "engine/input/pointer.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "game/screens/region/pick_dialogs.h"
#include "game/screens/region/player_level_up_dialog.h"
#include "game/screens/region/region_chest_dialog.h"
#include "game/screens/region/region_map.h"
#include "game/screens/region/regions_dialog.h"
#include "game/settings/lighting.h"
#include "game/shell/main_object.h"
#include "game/ui/dialogs.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_button.h"
#include "game/ui/widgets/reward_prefab.h"
#include "game_launch_fixture.h"
#include "rules/config/board_contents.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/model/barracks_actions.h"
#include "rules/model/barracks_env.h"
#include "rules/model/hero_stats.h"
#include "rules/model/user_env.h"

#include <stdexcept>

namespace vm::game {
namespace {

/// The region's small dialogs over a launched game.
class RegionDialogsTest : public GameLaunchTest {
protected:
    // Counts by activity in the hierarchy, so a cell that is kept but hidden, or that stands under
    // a hidden parent, adds nothing.
    static int ShownCells(Node& root) {
        int shown = 0;
        for (const RewardPrefab* cell : root.GetAllInChildren<RewardPrefab>())
            shown += cell->GetNode().IsActiveInHierarchy() ? 1 : 0;
        return shown;
    }
    /// The region section, switched to and settled.
    static RegionMap& ShowRegionMap() {
        GameEnv::ShowRegion();
        // The switch takes frames, and CurrentSection() can be null meanwhile, so the pointer is
        // tested before its id is read.
        if (!PlayUntil([] {
                return GameEnv::CurrentSection() && GameEnv::CurrentSection()->GetSectionId() == GameSectionId::Region;
            }))
            throw std::runtime_error("the region map did not open");
        Play(1);
        return Require(dynamic_cast<RegionMap*>(GameEnv::CurrentSection()), "The region map");
    }
    // No expectation reads the picture; it is there for a person to look at. The name is the only
    // part of the path that varies, so two captures of one name in a run would share a file.
    static void Capture(const std::string& name) {
        Renderer::Capture({540, 960}).SavePng(Path(testing::TempDir()) / ("vellmoor_" + name + ".png"));
    }
};

TEST_F(RegionDialogsTest, APossibleDropShowsACellPerItemAndNoneWithoutItems) {
    Launch();
    PossibleDropDialog* drop = PossibleDropDialog::Show(
        {"lb_possible_drop", {{VOCost::Gold, 100}, {VOCost::Crystal, 5}, {VOCost::MagicDust, 40}}, "Gold 50%"});
    ASSERT_NE(drop, nullptr);
    Play(1);
    Capture("possible_drop");
    // The dialog's own count and the cells visible in the tree are checked separately, since
    // either could be right while the other is wrong.
    EXPECT_EQ(drop->GetItemCount(), 3);
    EXPECT_EQ(ShownCells(drop->GetNode()), 3);
    // The open dialog is filled again with no Play before the count, so the three cells must be
    // hidden by Assign itself.
    drop->Assign({"lb_possible_drop", {}, ""});
    EXPECT_EQ(ShownCells(drop->GetNode()), 0);
}

TEST_F(RegionDialogsTest, TheHeroChoiceGroupsByClassSeparatesLaterRowsAndHandsBackTheTappedHero) {
    Launch();
    const auto rows = GameEnv::HeroSelectionRows();
    ASSERT_FALSE(rows.empty());
    std::string picked;
    // The handler receives a code and an untyped payload. The code is tested first because
    // any_cast throws when the payload is not a std::string.
    HeroSelectionDialog* dialog = HeroSelectionDialog::Show(rows, [&picked](int variance, const std::any& data) {
        if (variance == HeroSelectionDialog::HeroVariance)
            picked = std::any_cast<std::string>(data);
    });
    ASSERT_NE(dialog, nullptr);
    Play(1);
    Capture("hero_selection");
    // The comparison by index needs one child for each row, in the order of the rows; the size
    // check has to pass before rows[i] is used.
    const auto& classes = dialog->Rows().ChildList();
    ASSERT_EQ(classes.size(), rows.size());
    // The separator belongs to the row below it: with three classes the first has none and the
    // second and third have one each.
    for (std::size_t i = 0; i < classes.size(); ++i)
        EXPECT_EQ(classes[i]->Find("Separator") != nullptr, i > 0) << rows[i].ClassName;
    const std::string& first = rows.front().Heroes.front();
    Node* button = dialog->Rows().Find("Hero_" + first);
    ASSERT_NE(button, nullptr);
    // The click goes straight to the button, so an event with default values is enough and no hit
    // test takes part.
    PointerEvent press;
    button->Get<UIButton>()->OnPointerClick(press);
    EXPECT_EQ(picked, first);
}

TEST_F(RegionDialogsTest, TheLevelUpFillsTheOldLevelThenEndsAtTheNewShareOrFullAtTheTop) {
    Launch();
    // PrevExp equals NextExp, so the level's span is 100 - 100 = 0 and no share can be worked out
    // from it. Value = 1 states the full bar directly.
    const PlayerLevelProgress top{.Level = 5, .PrevExp = 100, .NextExp = 100, .CurExp = 0, .Value = 1};
    PlayerLevelUpDialog* dialog = PlayerLevelUpDialog::Show({{.Level = 4, .Value = 0.25f}, top});
    ASSERT_NE(dialog, nullptr);
    const Image* fill = dialog->GetNode().Find("LevelUpBar")->Find("Fill")->Get<Image>();
    // Read before any frame runs, to catch the bar at the old level's share before the animation
    // moves it.
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.25f);
    // Long enough for the whole animation: the bar must have left 0.25, reached its end and
    // changed the level number.
    Play(3);
    Capture("level_up");
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1.0f);
    EXPECT_EQ(dialog->GetNode().Find("LevelValue")->Get<TextLabel>()->GetText(), "5");
}

TEST_F(RegionDialogsTest, TheLevelUpShowsTheHerosWholeStatsAtTheOldLevelThenWhatTheNewLevelAdds) {
    Launch();
    const vm::UserEnv& user = GameEnv::UserEnv();
    Hero& hero = GameEnv::BarracksEnv().GetHero(user.HeroKind);
    // A blade in hand, so that the totals differ from the level's table.
    GameEnv::AddRewards({VOCost("wp_kingsbane", 1)});
    // Looked up by kind after the reward is granted; an empty list would leave front() without an
    // element.
    const std::vector<EquipmentPtr> blades = GameEnv::BarracksEnv().GetEquipments("wp_kingsbane");
    ASSERT_FALSE(blades.empty());
    // A refused blade would leave the hero on the bare table, and the totals below would prove
    // nothing.
    ASSERT_EQ(EquipItem(hero, blades.front()), BarracksRefusal::None);
    const VOHero& oldLevel = *Conf::GetHero(user.HeroKind, 1);
    const VOHero& newLevel = *Conf::GetHero(user.HeroKind, 2);
    // OverrideHeroData puts level 1's table in place of the hero's own while the equipped blade
    // still counts. These are the totals the dialog has to show at first.
    const auto before = HeroStatsChange(hero, nullptr, nullptr, {.OverrideHeroData = &oldLevel}, user.CreateDeps());
    // The array is indexed by the numeric value of HeroStatKind, and the value is rounded because
    // the label shows a whole number.
    const int damage = RoundToInt(before[static_cast<std::size_t>(HeroStatKind::Damage)].value);
    ASSERT_NE(damage, oldLevel.Damage) << "the hero's gear counts, not only the level's table";
    PlayerLevelUpDialog* dialog = PlayerLevelUpDialog::Show({{.Level = 1, .Value = 0.5f}, {.Level = 2, .Value = 0.1f}});
    ASSERT_NE(dialog, nullptr);
    // Rows are found by a name built from the enum, such as StatDamage, so renaming an enumerator
    // or a node breaks the lookup.
    const auto row = [dialog](HeroStatKind kind) {
        return dialog->GetNode().Find(fmt::format("Stat{}", EnumName(kind)))->Get<StatPrefab>();
    };
    // Before any frame runs, the row shows the old level's total and hides the increase.
    EXPECT_EQ(row(HeroStatKind::Damage)->m_StatValue->GetText(), std::to_string(damage));
    EXPECT_FALSE(row(HeroStatKind::Damage)->m_StatIncrease->GetNode().IsActive());
    Play(3);
    // The increase must be positive for the text search below to mean anything: health going from
    // 100 to 120, for example, would need "20" in the label.
    ASSERT_GT(newLevel.Health, oldLevel.Health);
    const StatPrefab& health = *row(HeroStatKind::Health);
    EXPECT_TRUE(health.m_StatIncrease->GetNode().IsActive());
    // A search instead of an equality, so a sign or other characters around the number are
    // allowed.
    EXPECT_NE(health.m_StatIncrease->GetText().find(std::to_string(newLevel.Health - oldLevel.Health)),
              std::string::npos);
}

TEST_F(RegionDialogsTest, AChestPrizeShowsItsLeastRandomCountAndTheLockOfItsLevel) {
    Launch();
    RegionChestDialog* dialog = RegionChestDialog::Open();
    ASSERT_NE(dialog, nullptr);
    VOMapRewards rewards;
    rewards.RegionPrize = {{VOCost::Crystal, 5}};
    // A range of 20 to 40 must be shown as "20", its lower end.
    rewards.RegionRandomPrize = {VORandCost(VOCost::Gold, 20, 40)};
    VOBoardMap map;
    map.Id = 6;
    dialog->Assign(map, rewards, true);
    Play(1);
    const auto cells = dialog->GetNode().GetAllInChildren<RewardPrefab>();
    // The fixed prize comes first and the random one after it, which is why the gold is read from
    // cells[1].
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1]->m_Text->GetText(), "20");
    EXPECT_FALSE(dialog->TakeButton().IsInteractable());
    EXPECT_TRUE(dialog->GetNode().Find("RequirementLabel")->IsActive());
    // Only the last argument differs from the first Assign. The button and the requirement must
    // both follow it at once, in the same open dialog.
    dialog->Assign(map, rewards, false);
    EXPECT_TRUE(dialog->TakeButton().IsInteractable());
    EXPECT_FALSE(dialog->GetNode().Find("RequirementLabel")->IsActive());
}

TEST_F(RegionDialogsTest, ARewardCellRimsAPieceOfASetAndMarksASpellCardUntilItIsEmptied) {
    Launch();
    RegionChestDialog* dialog = RegionChestDialog::Open();
    ASSERT_NE(dialog, nullptr);
    // One reward kind and the two marks its cell should carry; no case expects both.
    struct Case {
        const char* kind;
        bool setRim, spellMark;
    };
    const std::vector<Case> cases{{"ar_ranger", true, false},
                                  {"am_acorn", false, false},
                                  {"sp_javelin", false, true},
                                  {VOCost::Gold, false, false}};
    VOMapRewards rewards;
    // Prizes are added in the order of the cases, so cell i can be compared with case i.
    for (const Case& c : cases)
        rewards.RegionPrize.emplace_back(c.kind, 1);
    dialog->Assign(VOBoardMap{}, rewards, false);
    Play(1);
    Capture("reward_cell_marks");
    const auto cells = dialog->GetNode().GetAllInChildren<RewardPrefab>();
    ASSERT_EQ(cells.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Compared for equality, so a mark that shows where it should not fails as surely as a
        // missing one.
        EXPECT_EQ(cells[i]->m_BgSet->IsActive(), cases[i].setRim) << cases[i].kind;
        EXPECT_EQ(cells[i]->m_FgSpell->GetNode().IsActive(), cases[i].spellMark) << cases[i].kind;
    }
    // Emptying must clear the marks left by the previous reward, and must do no harm to cells that
    // had none.
    for (RewardPrefab* cell : cells) {
        cell->AssignNull();
        EXPECT_FALSE(cell->m_BgSet->IsActive());
        EXPECT_FALSE(cell->m_FgSpell->GetNode().IsActive());
    }
}

TEST_F(RegionDialogsTest, EachRegionCellShowsItsOwnPictureAndAPlaceholderOneOfItsOwn) {
    Launch();
    RegionsDialog* dialog = RegionsDialog::Open();
    ASSERT_NE(dialog, nullptr);
    // The first and the third entry share RegionId 1 and differ in IsFake, so a picture chosen by
    // the id alone would fail.
    dialog->Assign(
        {{.RegionId = 1, .IsOpened = true, .Progress = 0.5f}, {.RegionId = 2}, {.RegionId = 1, .IsFake = true}});
    Play(1);
    Capture("regions_pictures");
    const auto cells = dialog->GetNode().GetAllInChildren<RegionView>();
    ASSERT_EQ(cells.size(), 3u);
    // An icon without a sprite gives "none", which turns a missing picture into a readable
    // mismatch instead of a null dereference.
    const auto picture = [](const RegionView& cell) {
        return cell.m_Icon->GetSprite() ? cell.m_Icon->GetSprite()->Name() : std::string("none");
    };
    // Expected names come from the catalogue by key, with the sprite's name in brackets after its
    // atlas.
    const auto sprite = [](const char* key) { return Catalogue::Get<Sprite>(key)->Name(); };
    EXPECT_EQ(picture(*cells[0]), sprite("UI/RegionIcons/region_icons.spriteatlas[region_1]"));
    EXPECT_EQ(picture(*cells[1]), sprite("UI/RegionIcons/region_icons.spriteatlas[region_2]"));
    EXPECT_EQ(picture(*cells[2]), sprite("UI/RegionIcons/region_icons.spriteatlas[fake_region_1]"));
    EXPECT_TRUE(cells[2]->m_LockedOverlay->IsActive());
}

TEST_F(RegionDialogsTest, TakingAMapChestClosesItsDialogWithTheChoosingSoundAndPaysOnce) {
    Launch();
    // With the progress at level 3, level 2 is already behind the player and its chest stands on
    // the map.
    GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(3);
    RegionMap& map = ShowRegionMap();
    ASSERT_TRUE(Contains(map.ShownChests(), 2));
    map.OnClickChest(2);
    Play(1);
    RegionChestDialog* dialog = Dialogs::FindDialog<RegionChestDialog>();
    ASSERT_NE(dialog, nullptr);
    std::vector<std::string> played;
    // Listening starts once the dialog is open, so earlier sounds stay out of the list. The
    // connection is declared after the vector and is therefore destroyed before it.
    const Connection listen = Audio::Played().Subscribe([&played](const std::string& key) { played.push_back(key); });
    dialog->TakeButton().Clicked();
    Play(1);
    EXPECT_TRUE(Contains(played, std::string(SoundManager::KeyOf(GeneralSound::ChooseAmmunition))));
    EXPECT_EQ(Dialogs::FindDialog<RegionChestDialog>(), nullptr);
    // Paying once rests on two facts: the chest is gone from the map, and its id is recorded as
    // collected.
    EXPECT_FALSE(Contains(map.ShownChests(), 2));
    EXPECT_TRUE(Contains(GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).CollectedChestBonuses, 2));
}

TEST_F(RegionDialogsTest, AMapChestTakenWithALevelToShowPutsThePrizeOverTheLevelUp) {
    Launch();
    GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(3);
    RegionMap& map = ShowRegionMap();
    map.OnClickChest(2);
    Play(1);
    RegionChestDialog* dialog = Dialogs::FindDialog<RegionChestDialog>();
    ASSERT_NE(dialog, nullptr);
    // The experience is granted before the tap, so a level-up is already due when the chest is
    // taken. The assertion on PlayerLevelUpDialog confirms that 150 is enough.
    GameEnv::UserEnv().ChangeCost(VOCost::Exp, 150);
    dialog->TakeButton().Clicked();
    Play(1);
    ASSERT_NE(Dialogs::FindDialog<PlayerLevelUpDialog>(), nullptr);
    ASSERT_FALSE(BaseDialog::List().empty());
    // The last dialog in the list counts as the uppermost one, so it must be the prize and not the
    // level-up.
    EXPECT_NE(dynamic_cast<ShopRewardsDialog*>(BaseDialog::List().back().Get()), nullptr);
}

TEST_F(RegionDialogsTest, MovingToARegionOfAnotherBiomeBringsThatBiomesLight) {
    Launch();
    RegionMap& map = ShowRegionMap();
    // The first region whose biome differs from the first one's.
    const BoardMapBiome first = Conf::GetRegion(1)->Biome;
    int other = 2;
    // GetRegion gives a null pointer past the last region, which ends the search when all biomes
    // are alike; the assertion then reports it.
    while (Conf::GetRegion(other) && Conf::GetRegion(other)->Biome == first)
        ++other;
    ASSERT_TRUE(Conf::GetRegion(other)) << "every region has the same biome";
    // Region 1 is shown first so that the light starts from a known biome and the second move has
    // something to change.
    map.ShowRegionOf(1, CombatDifficulty::Normal);
    EXPECT_EQ(LightManager::Instance()->Biome(), first);
    map.ShowRegionOf(other, CombatDifficulty::Normal);
    EXPECT_EQ(LightManager::Instance()->Biome(), Conf::GetRegion(other)->Biome);
    EXPECT_EQ(LightManager::Instance()->Mode(), LightMode::Biome);
}

} // namespace
} // namespace vm::game
