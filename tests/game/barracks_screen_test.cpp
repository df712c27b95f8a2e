/*
 * Drives the barracks dialog inside a fully launched game and checks its sounds, dims, scroll
 * memory, card bar, close crosses and Russian titles. A test calls Launch first, changes the
 * player's data next and then opens the dialog through OpenBarracks, which needs the running Main
 * object. From there steps go to the mediator as variance numbers, or to the slots as real taps.
 * Panels change over time, so a step is followed by Play before the mediator, the dialog's members
 * or the running veils are read.
 */
#include "base/error.h"
#include "engine/assets/catalogue.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/text/text_label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/veil.h"
#include "engine/ui/virtual_grid.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/barracks/barracks_dialog.h"
#include "game/screens/barracks/barracks_mediator.h"
#include "game/screens/barracks/level_up_panel.h"
#include "game/shell/game_env.h"
#include "game/shell/main_object.h"
#include "game/ui/dialogs.h"
#include "game/ui/sound_manager.h"
#include "kit/lang.h"
#include "rules/config/cost.h"
#include "rules/model/barracks_env.h"
#include "rules/model/user_env.h"

#include "game_launch_fixture.h"

#include <gmock/gmock.h>

namespace vm::game {
namespace {

/// The barracks of a player past the tutorial, in the whole game.
class BarracksScreenTest : public GameLaunchTest {
protected:
    // Completes the tutorial flags and unlocks the camp button before clicking it. The dialog
    // appears some time after the click, so PlayUntil waits for it up to a limit of 10, and
    // Play(1) lets it settle before a test measures or taps. Launch must have run, as
    // Main::Instance is dereferenced at once.
    BarracksDialog& OpenBarracks() {
        GameRules::SetTutorialFlagAsCompleted(GameRules::GetAllDefinedTutorialFlags());
        MainMenuPanel& menu = *Main::Instance->Menu();
        menu.ButtonOf(MainMenuPanel::Screen::Camp).SetUnlock();
        menu.OnScreenClicked(MainMenuPanel::Screen::Camp);
        EXPECT_TRUE(PlayUntil([] { return Dialogs::FindDialog<BarracksDialog>() != nullptr; }, 10));
        Play(1);
        return Require(Dialogs::FindDialog<BarracksDialog>(), "the barracks");
    }

    // Looks the scroll up again at each call, so a test can ask for it after the storage was shut
    // and reopened instead of keeping an old reference.
    static ScrollView& StorageScroll(const BarracksDialog& dialog) {
        return Require(dialog.m_Grid->GetNode().Get<ScrollView>(), "the storage's scroll");
    }

    static std::string Sound(GeneralSound sound) { return std::string(SoundManager::KeyOf(sound)); }
};

TEST_F(BarracksScreenTest, AStorageOpensWithTheChoosingSoundAndTheStorageAndUpgradeShutWithTheClosingOne) {
    Launch();
    GameEnv::BarracksEnv().GrantEquipment("wp_dagger");
    BarracksDialog& dialog = OpenBarracks();
    BarracksMediator& mediator = dialog.Mediator();
    std::vector<std::string> played;
    // The handler writes into the vector by reference, so the connection is declared after it and
    // is destroyed before it.
    const Connection heard = Audio::Played().Subscribe([&](const std::string& key) { played.push_back(key); });

    // Variance 100 is a toggle: this first send opens the storage and StorageType reads 0, the one
    // at the end of the test shuts it and StorageType reads -1.
    mediator.OnVariance(100, {});
    Play(0.5);
    ASSERT_EQ(mediator.StorageType(), 0);
    EXPECT_THAT(played, testing::Contains(Sound(GeneralSound::ChooseAmmunition)));
    EXPECT_THAT(played, testing::Not(testing::Contains(Sound(GeneralSound::CloseDialog))));

    mediator.OnVariance(140, {});
    Play(0.5);
    ASSERT_TRUE(mediator.IsUpgradePanel());
    // Emptied before the shutting step, so that a closing sound found afterwards belongs to
    // variance 148 and not to something earlier.
    played.clear();
    mediator.OnVariance(148, {});
    Play(0.5);
    EXPECT_FALSE(mediator.IsUpgradePanel());
    EXPECT_THAT(played, testing::Contains(Sound(GeneralSound::CloseDialog)));

    played.clear();
    mediator.OnVariance(100, {});
    Play(0.5);
    EXPECT_EQ(mediator.StorageType(), -1);
    EXPECT_THAT(played, testing::Contains(Sound(GeneralSound::CloseDialog)));
}

TEST_F(BarracksScreenTest, TheGearAndTheHeroLevelsDimWhatIsBehindThemAsTheUpgradeDoes) {
    Launch();
    GameEnv::BarracksEnv().GrantEquipment("wp_dagger");
    BarracksDialog& dialog = OpenBarracks();
    BarracksMediator& mediator = dialog.Mediator();
    // The veil that a shown part of the barracks spreads, or none.
    const auto veilOf = [](const Node& part) -> const Veil* {
        // Matches the veil's dialog node by address, so a veil spread by another dialog does not
        // count.
        for (const Veil* veil : Veil::Running())
            if (veil->DialogNode() == &part)
                return veil;
        return nullptr;
    };
    const Node& storage = *dialog.m_StoragePanel;
    const Node& levels = dialog.m_LevelUpPanel->GetNode();
    EXPECT_FALSE(veilOf(storage) || veilOf(levels)) << "the barracks alone is dimmed";

    mediator.OnVariance(100, {});
    Play(0.5);
    ASSERT_EQ(mediator.StorageType(), 0);
    const Veil* gear = veilOf(storage);
    ASSERT_NE(gear, nullptr) << "the gear leaves what is behind it bright";
    // What the chosen item would bring is read in the stats, which stand in front of the gear's dim; so do the hero's
    // slots, which switch the gear to another part and close it again.
    for (const Node* lifted : {dialog.m_StatsContainer.Get(), dialog.m_Stage.Get()}) {
        ASSERT_TRUE(lifted->Get<OverVeil>());
        EXPECT_TRUE(lifted->Get<OverVeil>()->Lifts(storage)) << lifted->Name();
        // A later sibling is drawn over an earlier one. With the veil at index 4, a part at 5
        // stands in front of it and a part at 3 lies under the dim.
        EXPECT_GT(lifted->SiblingIndex(), gear->GetNode().SiblingIndex())
            << lifted->Name() << " is drawn under the dim";
    }
    // Goes through the pointer input and not the mediator, so that a dim which catches touches
    // would be noticed. Press and release are a frame apart at the same point.
    const auto tap = [](const Node& node) {
        const Vec2 at = node.WorldRect().Center();
        Input::PointerDown(at);
        Frame();
        Input::PointerUp(at);
        Play(0.5);
    };
    // The weapon gear is open here, so this tap switches the storage to helmets and keeps a dim.
    // The second tap hits the slot that is already open and shuts it. The weapon tap then starts
    // from a closed storage and brings type 0 back.
    tap(Named(dialog.GetNode(), "SlotHelmet"));
    EXPECT_EQ(mediator.StorageType(), static_cast<int>(EquipmentType::Helmet)) << "the dim keeps the slots from a tap";
    EXPECT_NE(veilOf(storage), nullptr);
    tap(Named(dialog.GetNode(), "SlotHelmet"));
    EXPECT_EQ(mediator.StorageType(), -1) << "the gear's own slot does not close it";
    EXPECT_EQ(veilOf(storage), nullptr);
    tap(Named(dialog.GetNode(), "SlotWeapon"));
    ASSERT_EQ(mediator.StorageType(), 0);

    // The hero levels take the gear's place and its dim; the word the gear left over the hero goes with it.
    dialog.ShowStatus(Lang::GetString("barracks_upgraded"));
    mediator.OnVariance(LevelUpPanel::ToggleVariance, {});
    Play(0.5);
    ASSERT_TRUE(dialog.IsLevelUpPanel());
    EXPECT_EQ(veilOf(storage), nullptr);
    EXPECT_NE(veilOf(levels), nullptr) << "the hero levels leave what is behind them bright";
    EXPECT_EQ(dialog.m_Status->GetText(), "") << "the gear's word stays over the hero levels";
    mediator.OnVariance(LevelUpPanel::ToggleVariance, {});
    Play(0.5);
    EXPECT_FALSE(veilOf(storage) || veilOf(levels));
}

TEST_F(BarracksScreenTest, AStorageKeepsWhereItWasScrolledWhileOtherHeroesAreLookedAt) {
    Launch();
    BarracksEnv& barracks = GameEnv::BarracksEnv();
    for (int i = 0; i < 40; ++i)
        barracks.GrantEquipment("wp_dagger");
    // Nothing new: a slot with new gear would open on its first new item instead.
    barracks.NewIndexList.clear();
    BarracksDialog& dialog = OpenBarracks();
    BarracksMediator& mediator = dialog.Mediator();
    const std::string player = GameEnv::UserEnv().HeroKind;
    const std::vector<std::string> heroes = mediator.GetSortedHeroes();
    const auto other = std::ranges::find_if(heroes, [&](const std::string& kind) { return kind != player; });
    ASSERT_NE(other, heroes.end());

    mediator.OnVariance(100, {});
    Play(0.5);
    ASSERT_EQ(mediator.StorageType(), 0);
    ScrollView& scroll = StorageScroll(dialog);
    const float top = scroll.VerticalPosition();
    // Half way down the list, away from the top where the first item would bring it.
    const float halfway = 0.5f;
    scroll.SetVerticalPosition(halfway);
    Play(0.5);
    ASSERT_NEAR(scroll.VerticalPosition(), halfway, 0.01f);
    // The gap is ten times the tolerance of the last check, so a storage that merely opens afresh
    // at its top cannot pass for one that remembered.
    ASSERT_GT(std::abs(top - halfway), 0.1f);

    mediator.SelectHero(*other);
    Play(0.5);
    mediator.SelectHero(player);
    Play(0.5);
    // As 100 toggles, reading type 0 after it also shows that changing heroes had shut the
    // storage; sent to an open one it would have given -1.
    mediator.OnVariance(100, {});
    Play(0.5);
    ASSERT_EQ(mediator.StorageType(), 0);
    EXPECT_NEAR(StorageScroll(dialog).VerticalPosition(), halfway, 0.01f);
}

TEST_F(BarracksScreenTest, TheHerosCardBarIsLedByTheCardItCountsBesideTheHerosLevel) {
    Launch();
    BarracksDialog& dialog = OpenBarracks();
    BarracksMediator& mediator = dialog.Mediator();
    for (const std::string& hero : mediator.GetSortedHeroes()) {
        SCOPED_TRACE(hero);
        mediator.SelectHero(hero);
        Play(0.5);
        const SpritePtr card = Catalogue::Find<Sprite>(VOCost::GetCostPath(hero, true));
        // Without this, a missing picture and an empty icon would compare as equal below.
        ASSERT_TRUE(card);
        EXPECT_EQ(dialog.m_CardsIcon->GetSprite(), card);
        EXPECT_TRUE(dialog.m_CardsIcon->GetNode().IsActiveInHierarchy());
        // Level and cards read as one line: the cards buy the next level.
        const Rect level = dialog.m_LevelLabel->GetNode().WorldRect();
        const Rect bar = dialog.m_CardsFill->GetNode().WorldRect();
        // Two spans overlap when each ends past the other's start. A level from 10 to 30 meets a
        // bar from 25 to 45, while a level from 50 to 70 fails the second half.
        EXPECT_TRUE(level.max.y > bar.min.y && level.min.y < bar.max.y) << "the level stands on the bar's line";
        EXPECT_LE(level.max.x, bar.min.x + 1);
    }
}

TEST_F(BarracksScreenTest, EachPanelsCloseCrossIsAsLargeAsTheScreensOwn) {
    Launch();
    GameEnv::BarracksEnv().GrantEquipment("wp_dagger");
    BarracksDialog& dialog = OpenBarracks();
    BarracksMediator& mediator = dialog.Mediator();
    const Vec2 own = dialog.m_CloseButton->GetNode().WorldRect().Size();
    ASSERT_GT(own.x, 0);
    // Each row holds the variance that opens a panel, the address of its close button and the
    // variance that shuts it. Two panels toggle on one number; the skins open on 400 and shut on
    // 430. The braced list compiles only if its rows share one tuple type.
    for (const auto& [open, close, shut] :
         {std::tuple{100, &dialog.m_StorageCloseButton, 100}, std::tuple{400, &dialog.m_SkinsClose, 430},
          std::tuple{LevelUpPanel::ToggleVariance, &dialog.m_LevelUpPanel->m_CloseBt, LevelUpPanel::ToggleVariance}}) {
        mediator.OnVariance(open, {});
        Play(0.5);
        const Node& cross = (*close)->GetNode();
        ASSERT_TRUE(cross.IsActiveInHierarchy()) << cross.Name();
        const Vec2 size = cross.WorldRect().Size();
        EXPECT_GE(size.x, own.x - 0.5f) << cross.Name();
        EXPECT_GE(size.y, own.y - 0.5f) << cross.Name();
        mediator.OnVariance(shut, {});
        Play(0.5);
    }
}

TEST_F(BarracksScreenTest, InRussianTheSortAndLevelButtonsWrapTheirTitlesRatherThanShrinkThemPastReading) {
    Launch();
    kit::Lang::SetLocale(kit::Locale::RU);
    GameEnv::BarracksEnv().GrantEquipment("wp_dagger");
    GameEnv::UserEnv().AddRewards(VOCost("hr_knight", 40));
    BarracksDialog& dialog = OpenBarracks();
    BarracksMediator& mediator = dialog.Mediator();
    // The share of its style's size that a title keeps once fitted to its button.
    const auto kept = [](TextLabel& label) { return label.Lines().fontSize / label.FontSize(); };

    mediator.OnVariance(100, {});
    Play(0.5);
    TextLabel& sort = *dialog.m_SortingLabel;
    ASSERT_EQ(sort.PlainText(), kit::Lang::GetString("equip_sort_best"));
    // A title styled at 30 and fitted to 18 keeps 0.6 and just passes. The overflow check goes
    // with it, since a large font that spills out of its button would satisfy this line alone.
    EXPECT_GE(kept(sort), 0.6f);
    EXPECT_FALSE(sort.Overflows());
    mediator.OnVariance(100, {});
    Play(0.5);

    mediator.OnVariance(LevelUpPanel::ToggleVariance, {});
    Play(0.5);
    UIButton* levelUp = dialog.m_LevelUpPanel->UpgradableButton();
    ASSERT_NE(levelUp, nullptr);
    TextLabel& title = Require(levelUp->GetNode().GetInChildren<TextLabel>(), "the level's title");
    EXPECT_EQ(title.PlainText(), kit::Lang::GetString("barracks_level_up"));
    EXPECT_GE(kept(title), 0.6f);
    EXPECT_FALSE(title.Overflows());
}

} // namespace
} // namespace vm::game
