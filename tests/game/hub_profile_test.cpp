/*
 * Launches the game, opens the hub or the profile dialog over it, and checks what the player sees
 * after taps, payouts and changes of language. A test first sets the player's state through
 * GameEnv (map reached, contracts, rewards, quest progress) and then opens the dialog that shows
 * it. Play and PlayUntil run the game on so that opening, closing and animation can finish before
 * the next check, while a single Frame is used where a state must be caught under the finger.
 * Dialogs are looked up by type, and a null result means that none is open. Positions are compared
 * as world rectangles, in which y grows upward.
 */
#include "engine/assets/catalogue.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/input/pointer.h"
#include "engine/script/veil_check.h"
#include "engine/text/text_label.h"
#include "engine/ui/theme.h"
#include "game/menu/hud_buttons.h"
#include "game/screens/castle/castle_section.h"
#include "game/screens/hub/hub_dialog.h"
#include "game/screens/hub/hub_panels.h"
#include "game/screens/profile/profile_dialog.h"
#include "game/screens/region/player_level_up_dialog.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/ui_button.h"
#include "game/ui/widgets/reward_prefab.h"
#include "game_launch_fixture.h"
#include "kit/lang.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/activities/hub_service.h"
#include "rules/model/public_user_info_env.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/user_env.h"

namespace vm::game {
namespace {

// Launching is left to the tests, so OpenHubOnDailyReward must come after Launch.
class HubProfileTest : public GameLaunchTest {
protected:
    /// The hub opened on its daily reward and settled; null if it did not open.
    static HubDialog* OpenHubOnDailyReward() {
        // The second argument is a map's position when one contract is to be opened; -1 names
        // none.
        GameEnv::ShowHub(static_cast<int>(HubButton::Type::DailyReward), -1);
        Play(1);
        return Dialogs::FindDialog<HubDialog>();
    }
    // A row without ShortInfo counts as wearing nothing, so false does not tell a missing info
    // from a missing item. The item is looked for as one built from its kind alone.
    static bool Wears(const RatingUserTuple& row, const std::string& kind) {
        return row.ShortInfo && Contains(row.ShortInfo->SelectedProfileItems, ProfileItemData{kind});
    }
};

// The button belongs to the castle's left panel and not to the hub, so its sorting order is what
// the two share: 0 at rest, above 0 while the hub is open, and 0 again once it has gone.
TEST_F(HubProfileTest, TheHubLiftsTheCastlesBlessingButtonOverItselfUntilItCloses) {
    Launch();
    // The cast gives null if the launch ended on another section, and the asserts stop the test
    // before the panel is read.
    auto* castle = dynamic_cast<CastleSection*>(GameEnv::CurrentSection());
    ASSERT_NE(castle, nullptr);
    ASSERT_TRUE(castle->LeftPanel && castle->LeftPanel->m_HudBlessingButton);
    const HudBlessingButton& button = *castle->LeftPanel->m_HudBlessingButton;
    EXPECT_EQ(button.SortingOrder(), 0);
    HubDialog* hub = OpenHubOnDailyReward();
    ASSERT_NE(hub, nullptr);
    EXPECT_GT(button.SortingOrder(), 0);
    hub->Close();
    // Closing is not taken to be immediate: the hub gets up to 5 seconds to go, then the button
    // one more to come down.
    ASSERT_TRUE(PlayUntil([] { return Dialogs::FindDialog<HubDialog>() == nullptr; }, 5));
    Play(1);
    EXPECT_EQ(button.SortingOrder(), 0);
}

// The order is followed through three states: above 0 over the hub, 0 under the pop-up, and above
// 0 again when the pop-up is gone, since the hub is still open then.
TEST_F(HubProfileTest, TheLiftedBlessingButtonGoesUnderAPopUpOpenedOverTheHub) {
    Launch();
    auto* castle = dynamic_cast<CastleSection*>(GameEnv::CurrentSection());
    ASSERT_TRUE(castle && castle->LeftPanel && castle->LeftPanel->m_HudBlessingButton);
    const HudBlessingButton& button = *castle->LeftPanel->m_HudBlessingButton;
    ASSERT_NE(OpenHubOnDailyReward(), nullptr);
    ASSERT_GT(button.SortingOrder(), 0);
    // Five crystals are put into the mailbox storage under "mail" and taken with the same key and
    // storage. Taking them is what brings up the rewards dialog, with no tap needed.
    GameEnv::UserEnv().AddPendingRewards("mail", {VOCost("crystal", 5)}, true, PendingRewardsStorageType::Mailbox);
    ASSERT_TRUE(GameEnv::TakePendingRewards("mail", PendingRewardsStorageType::Mailbox, {}));
    Play(0.5);
    ShopRewardsDialog* rewards = Dialogs::FindDialog<ShopRewardsDialog>();
    ASSERT_NE(rewards, nullptr);
    EXPECT_NE(Dialogs::FindDialog<HubDialog>(), nullptr) << "the pop-up stands over the hub";
    EXPECT_EQ(button.SortingOrder(), 0) << "the button stood over the pop-up's veil";
    rewards->m_CloseButton->Clicked();
    ASSERT_TRUE(PlayUntil([] { return Dialogs::FindDialog<ShopRewardsDialog>() == nullptr; }, 5));
    Play(0.5);
    EXPECT_GT(button.SortingOrder(), 0);
}

// Two signs are checked apart: the sprite says whether a tab is lit, and m_Selection, the rim,
// says which tab is shown. That is why the quests' tab can be lit while the rim is still on the
// daily bonus.
TEST_F(HubProfileTest, ATabSinksWhilePressedInItsOwnLookAndTheShownTabWearsTheRim) {
    Launch();
    HubDialog* hub = OpenHubOnDailyReward();
    ASSERT_NE(hub, nullptr);
    // Looks are compared by sprite name. The expected one is fetched from the catalogue by its key
    // and asked for its name too, so a key that differs from the sprite's name does no harm.
    const auto face = [](const TabButton& tab) { return tab.m_Image->GetSprite()->Name(); };
    const auto named = [](const char* key) { return Catalogue::Get<Sprite>(key)->Name(); };
    TabButton& contracts = *hub->m_ContractsTabButton;
    TabButton& quests = *hub->m_DailyQuestTabButton;
    // A new player has today's quests to do and no contract yet.
    ASSERT_FALSE(HubService::HasActiveContract());
    EXPECT_EQ(face(contracts), named("UI/Hub/tab_inactive"));
    EXPECT_EQ(face(quests), named("UI/Hub/tab_active"));
    EXPECT_TRUE(hub->m_DailyBonusTabButton->m_Selection->IsActive());
    EXPECT_FALSE(quests.m_Selection->IsActive());

    // Once shown, the contracts' tab is lit, though it has nothing to do.
    for (const auto& [tab, pressed, normal] :
         {std::tuple{&contracts, "UI/Hub/tab_inactive_pressed", "UI/Hub/tab_active"},
          std::tuple{&quests, "UI/Hub/tab_active_pressed", "UI/Hub/tab_active"}}) {
        // The contracts go first, while their tab is still unlit, so the press shows the inactive
        // pressed look and the release the active one. The quests' tab is lit beforehand and goes
        // from active pressed back to active. The centre is read once, so press and release land
        // on the same point even if the tab moves.
        const Vec2 middle = tab->GetNode().WorldRect().Center();
        Input::PointerDown(middle);
        Frame();
        EXPECT_EQ(face(*tab), named(pressed)) << tab->GetNode().Name();
        Input::PointerUp(middle);
        Play(0.5);
        EXPECT_EQ(face(*tab), named(normal)) << tab->GetNode().Name();
    }
    // The last tap opened the quests, and the rim went with it.
    EXPECT_TRUE(quests.m_Selection->IsActive());
    EXPECT_FALSE(hub->m_DailyBonusTabButton->m_Selection->IsActive());
}

TEST_F(HubProfileTest, TheTabRowStaysPutUnderTheFingerOnEveryTab) {
    Launch();
    HubDialog* hub = OpenHubOnDailyReward();
    ASSERT_NE(hub, nullptr);
    // The row's place and the hub's height on the daily bonus page are the measure for the pages
    // that follow, with 1 unit allowed for rounding.
    const Vec2 row = hub->m_ContractsTabButton->GetNode().WorldRect().Center();
    const float height = hub->GetNode().Size().y;
    // Tapping each tab where the last one was: contracts, quests, then back to the bonus.
    for (TabButton* tab : {hub->m_ContractsTabButton.Get(), hub->m_DailyQuestTabButton.Get(),
                           hub->m_DailyBonusTabButton.Get(), hub->m_ContractsTabButton.Get()}) {
        // The centre is read anew on each turn, just before the tap, so a row that had moved is
        // still hit and the drift shows up in the checks below.
        const Vec2 middle = tab->GetNode().WorldRect().Center();
        Input::PointerDown(middle);
        Frame();
        Input::PointerUp(middle);
        Play(0.5);
        EXPECT_TRUE(tab->m_Selection->IsActive()) << tab->GetNode().Name() << " missed at " << middle.y;
        EXPECT_NEAR(hub->m_ContractsTabButton->GetNode().WorldRect().Center().y, row.y, 1) << tab->GetNode().Name();
        EXPECT_NEAR(hub->GetNode().Size().y, height, 1) << tab->GetNode().Name();
        // The frame ends under the page shown, with no empty frame below a short one.
        const Node& body = *hub->GetNode().Find("Body");
        // Starts at the body's top edge and sinks to the lowest bottom edge among its active
        // children. Hidden pages are passed over, since a taller one would hide an empty space
        // under the page shown.
        float lowest = body.WorldRect().max.y;
        for (const Node* part : body.Children())
            if (part->IsActive())
                lowest = std::min(lowest, part->WorldRect().min.y);
        // The room between the page and the frame's bottom: with children ending at 120 and 80 and
        // the frame at 50, lowest is 80 and below is 30.
        const float below = lowest - hub->GetNode().Find("Frame")->WorldRect().min.y;
        // A negative value would mean that the page hangs out under the frame; the next check
        // limits the room to one bottom padding and one gap.
        EXPECT_GE(below, 0) << tab->GetNode().Name();
        EXPECT_LE(below, ui::theme::DialogPanel.padding.bottom + ui::theme::Gap) << tab->GetNode().Name();
        // The quests' rows end before the list's scroll thumb.
        if (const Node* list = body.Find("QuestList"); list && list->IsActiveInHierarchy())
            for (const Node* row : list->Children())
                if (row->IsActive())
                    EXPECT_LE(row->WorldRect().max.x, body.Find("QuestScroll")->Find("Thumb")->WorldRect().min.x);
    }
}

TEST_F(HubProfileTest, HoldingADayOrQuestRewardTellsWhatItIsWithTheHintsSound) {
    Launch();
    HubDialog* hub = OpenHubOnDailyReward();
    ASSERT_NE(hub, nullptr);
    std::vector<std::string> played;
    // The callback writes into played by reference. The connection is declared after the vector,
    // so it is destroyed before it.
    const Connection listen = Audio::Played().Subscribe([&played](const std::string& key) { played.push_back(key); });
    // Presses the reward inside the named holder and checks the hint while the finger is still
    // down. A failed ASSERT in the lambda returns from the lambda alone, so the test goes on to
    // the next hold.
    const auto hold = [&](const char* holder) {
        Node* node = hub->GetNode().Find(holder);
        EXPECT_TRUE(node && node->IsActiveInHierarchy()) << holder;
        if (!node)
            return;
        auto* cell = node->GetInChildren<RewardPrefab>();
        ASSERT_NE(cell, nullptr) << holder;
        ASSERT_TRUE(cell->Kind().has_value()) << holder;
        // Forgets the sounds of opening the hub and switching tabs, so the hint's sound must come
        // from this press.
        played.clear();
        const Vec2 middle = cell->GetNode().WorldRect().Center();
        Input::PointerDown(middle);
        Frame();
        ASSERT_NE(HintPanel::Instance(), nullptr);
        EXPECT_TRUE(HintPanel::Instance()->IsShown()) << holder;
        // The text is expected in the current language, looked up by the reward's kind; the assert
        // above makes sure that there is a kind to read.
        EXPECT_EQ(HintPanel::Instance()->DescText(), Lang::GetString(*cell->Kind())) << holder;
        EXPECT_TRUE(Contains(played, cell->m_RewardHintEvent)) << holder;
        Input::PointerUp(middle);
        Play(0.5);
    };
    hold("Day1");
    // The quests' page must be on show before its reward can be held, because hold expects an
    // active holder. A tap on the tab switches the page.
    const Vec2 tab = hub->m_DailyQuestTabButton->GetNode().WorldRect().Center();
    Input::PointerDown(tab);
    Frame();
    Input::PointerUp(tab);
    Play(1);
    hold("DailyQuestPanel");
}

TEST_F(HubProfileTest, AContractsPayoutThatRaisesThePlayersLevelShowsTheLevelUp) {
    Launch();
    // The progress has to be moved before the check, which then opens contracts for the map
    // reached; the assert makes front() valid.
    GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(8);
    GameEnv::BonusMapEnv().CheckNewPositionForBonusMaps();
    ASSERT_FALSE(GameEnv::BonusMapEnv().Maps().empty());
    const BonusMapPtr map = GameEnv::BonusMapEnv().Maps().front();
    // The contract is made completed by hand, without playing it, with 5000 experience to pay out.
    // The pointer leads to the environment's own map, so the hub opened below sees both changes.
    map->MapType = BonusMapDataSaveType::Completed;
    map->Storage[std::string(VOCost::Exp)] = 5000;
    // Read before the payout, as the level itself depends on the launched player and only its rise
    // is checked.
    const int level = GameEnv::UserEnv().HeroLevel;
    GameEnv::ShowHub(static_cast<int>(HubButton::Type::Contract), map->MapPosition);
    Play(1);
    Node* take = Dialogs::FindDialog<HubDialog>()->GetNode().Find("ContractRewardsButton");
    ASSERT_TRUE(take && take->IsActiveInHierarchy());
    // The click handler is called directly with an empty event, so the result does not hang on
    // where the button stands.
    PointerEvent press;
    take->Get<UIButton>()->OnPointerClick(press);
    Play(1);
    EXPECT_GT(GameEnv::UserEnv().HeroLevel, level);
    // Both dialogs must be there at the same moment: the level-up does not take the place of the
    // rewards.
    EXPECT_NE(Dialogs::FindDialog<ShopRewardsDialog>(), nullptr);
    EXPECT_NE(Dialogs::FindDialog<PlayerLevelUpDialog>(), nullptr);
}

TEST_F(HubProfileTest, InEitherLanguageAnOpenContractsHeadingTakesOneLineAndTheHubKeepsClearOfTheBlessingButton) {
    Launch();
    auto* castle = dynamic_cast<CastleSection*>(GameEnv::CurrentSection());
    ASSERT_TRUE(castle && castle->LeftPanel && castle->LeftPanel->m_HudBlessingButton);
    const HudBlessingButton& blessing = *castle->LeftPanel->m_HudBlessingButton;
    GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(8);
    GameEnv::BonusMapEnv().CheckNewPositionForBonusMaps();
    ASSERT_FALSE(GameEnv::BonusMapEnv().Maps().empty());
    const BonusMapPtr map = GameEnv::BonusMapEnv().Maps().front();
    // An open contract is needed here, since its page carries the heading with the countdown that
    // is measured below.
    map->MapType = BonusMapDataSaveType::Ready;
    for (const kit::Locale locale : {kit::Locale::EN, kit::Locale::RU}) {
        SCOPED_TRACE(EnumName(locale));
        // The language is set before the hub opens, so its texts are laid out in it. Each pass
        // closes its hub and waits, so the next one finds a newly opened dialog and not the last
        // one.
        kit::Lang::SetLocale(locale);
        GameEnv::ShowHub(static_cast<int>(HubButton::Type::Contract), map->MapPosition);
        Play(1);
        HubDialog* hub = Dialogs::FindDialog<HubDialog>();
        ASSERT_NE(hub, nullptr);
        TextLabel& heading = *Named(hub->GetNode(), "ContractHeader").Get<TextLabel>();
        // "Закроется через 09 : 59 : 54" went onto two lines, and the taller page rose into the button.
        EXPECT_EQ(heading.Lines().lines.size(), 1u) << heading.GetText();
        const Rect button = blessing.DrawnBounds();
        // The button's lower edge less the frame's upper edge: a button from 900 and a frame up to
        // 880 leave 20 clear. A hub that grew into the button would give a negative number.
        EXPECT_GE(button.min.y - hub->GetNode().Find("Frame")->WorldRect().max.y, script::LiftedClearance);
        // The button's info mark kept off the tail of the title ribbon.
        const Rect mark = Named(blessing.GetNode(), "InfoIcon").WorldRect();
        EXPECT_FALSE(mark.Overlaps(Named(hub->GetNode(), "TitleRibbon").WorldRect()));
        hub->Close();
        ASSERT_TRUE(PlayUntil([] { return Dialogs::FindDialog<HubDialog>() == nullptr; }, 5));
    }
    // The language is set through a static call and not on the hub, so the last pass would
    // otherwise leave Russian behind.
    kit::Lang::SetLocale(kit::Locale::EN);
}

TEST_F(HubProfileTest, AContractSlotWithNoContractYetNamesTheLevelThatOpensIt) {
    Launch();
    // Gives the text of a slot, counted from 0, and checks that its lock is on show. It finds the
    // hub again on each call because the test closes and reopens it, and gives an empty string if
    // there is none.
    const auto slotText = [](int slot) {
        HubDialog* hub = Dialogs::FindDialog<HubDialog>();
        EXPECT_NE(hub, nullptr);
        if (!hub)
            return std::string();
        const Contract& contract = *hub->m_SelectContractPanel->m_Contracts[slot];
        EXPECT_TRUE(contract.m_LockIcon->IsActiveInHierarchy()) << slot;
        return contract.m_Text->PlainText();
    };
    // With Contract and no map position the hub opens on the choice of contracts, where the slots
    // are.
    GameEnv::ShowHub(static_cast<int>(HubButton::Type::Contract), -1);
    Play(1);
    EXPECT_EQ(slotText(0), "Win level 6");
    EXPECT_EQ(slotText(1), "Win level 7");
    Dialogs::FindDialog<HubDialog>()->Close();
    ASSERT_TRUE(PlayUntil([] { return Dialogs::FindDialog<HubDialog>() == nullptr; }, 5));

    // Past the sixth level the first slot holds a contract, waiting with its countdown; the second still names its
    // gate.
    GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(7);
    // With the player on map 7 level 6 is won and level 7 is not, so exactly one contract is there
    // and the second slot stays behind its gate.
    GameEnv::BonusMapEnv().CheckNewPositionForBonusMaps();
    ASSERT_EQ(GameEnv::BonusMapEnv().Maps().size(), 1u);
    GameEnv::BonusMapEnv().Maps().front()->MapType = BonusMapDataSaveType::New;
    GameEnv::ShowHub(static_cast<int>(HubButton::Type::Contract), -1);
    Play(1);
    // The countdown runs on, so it is not compared with an exact string. It is enough that the
    // text is not empty and is neither the old gate nor the plain locked label.
    const std::string waiting = slotText(0);
    EXPECT_FALSE(waiting.empty());
    EXPECT_NE(waiting, "Win level 6");
    EXPECT_NE(waiting, Lang::GetString("lb_contract_locked")) << "a countdown";
    EXPECT_EQ(slotText(1), "Win level 7");
    Dialogs::FindDialog<HubDialog>()->Close();
    ASSERT_TRUE(PlayUntil([] { return Dialogs::FindDialog<HubDialog>() == nullptr; }, 5));

    // The Russian gate runs longer than a card is wide: it wraps inside the card.
    kit::Lang::SetLocale(kit::Locale::RU);
    GameEnv::ShowHub(static_cast<int>(HubButton::Type::Contract), -1);
    Play(1);
    const Contract& locked = *Dialogs::FindDialog<HubDialog>()->m_SelectContractPanel->m_Contracts[1];
    // The expected text is built from the language's own template with 7 put in for __VALUE__.
    // This is an assert because the measures below mean something only for that long text.
    ASSERT_EQ(locked.m_Text->PlainText(), Lang::getReplaceString("req_region", "__VALUE__", "7"));
    const Rect card = locked.m_Button->GetNode().WorldRect();
    const Rect text = locked.m_Text->GetNode().WorldRect();
    EXPECT_GE(text.min.x, card.min.x);
    EXPECT_LE(text.max.x, card.max.x);
    // The sides are compared above; whether the wrapped lines also fit their label is asked of the
    // label itself.
    EXPECT_FALSE(locked.m_Text->Overflows());
}

TEST_F(HubProfileTest, ALockedItemsHintStandsClearOfTheTabRowAndOfTheItem) {
    Launch();
    GameEnv::ShowProfile();
    Play(1);
    ProfileDialog* dialog = Dialogs::FindDialog<ProfileDialog>();
    ASSERT_NE(dialog, nullptr);
    Node* item = dialog->GetNode().Find("Item_avatar_mage");
    ASSERT_NE(item, nullptr);
    // With no tabs the loop below would pass without checking anything.
    ASSERT_FALSE(dialog->m_TabButtons.empty());
    const Vec2 middle = item->WorldRect().Center();
    // The finger stays down until the end of the test, because the hint is measured while the item
    // is held.
    Input::PointerDown(middle);
    Play(0.5);
    HintPanel* hint = HintPanel::Instance();
    ASSERT_TRUE(hint && hint->IsShown()) << "a locked item tells how it is had";
    // The measure is the hint's container, not the node of the whole hint panel.
    const Rect panel = hint->Container().WorldRect();
    for (const Ref<PushButton>& tab : dialog->m_TabButtons)
        EXPECT_FALSE(panel.Overlaps(tab->GetNode().WorldRect())) << tab->GetNode().Name() << " lies under the hint";
    // The item and the hint must not overlap, yet must share some height. An item from 200 to 300
    // and a hint from 250 to 400 pass the row check below, as 400 > 200 and 250 < 300.
    const Rect own = item->WorldRect();
    EXPECT_FALSE(panel.Overlaps(own)) << "the hint hides the item it speaks of";
    // Beside it: on its row, not over another row far from it.
    EXPECT_TRUE(panel.max.y > own.min.y && panel.min.y < own.max.y) << "the hint stands off the item's row";
    Input::PointerUp(middle);
    Play(0.5);
}

// The frame is measured after the switch to the rename form, so a frame still sized for the item
// pages would leave too much room and fail.
TEST_F(HubProfileTest, TheRenamePanelStandsInAFrameThatFitsIt) {
    Launch();
    GameEnv::ShowProfile();
    Play(1);
    ProfileDialog* dialog = Dialogs::FindDialog<ProfileDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->m_ShowRenameButton->Clicked();
    Play(1);
    ASSERT_EQ(dialog->ActivePanelType(), ProfileDialog::PanelType::Rename);
    // From the row to the button, the frame holds the form and its rim, with no empty room under or over the form.
    const Node* frame = dialog->GetNode().Find("Frame");
    ASSERT_NE(frame, nullptr);
    // The form's top is taken from the panel's first child and not from the panel, which may be
    // larger than what it holds.
    const float form = dialog->m_RenamePanel->ChildList().front()->WorldRect().max.y;
    const Rect row = dialog->m_UserRow->GetNode().WorldRect();
    const float button = dialog->m_DisabledRenameBt->WorldRect().min.y;
    EXPECT_LE(button - frame->WorldRect().min.y, ui::theme::DialogPanel.padding.bottom + ui::theme::Gap)
        << "empty room below";
    // From the bottom of the user's row down to the top of the form, one gap is allowed and 1 unit
    // for rounding.
    EXPECT_LE(row.min.y - form, ui::theme::Gap + 1) << "empty room above";
}

TEST_F(HubProfileTest, AppliedItemsDressThePlayersRowOfTheRatingRoomAtOnce) {
    Launch();
    // A player far enough for the rating, whose room is answered on this device.
    GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(8);
    // Both switches are static and must be set before the room is asked for, since they decide how
    // it is answered.
    Quorvane::SetIsAdmin(true);
    RatingCompetitionEnv::SetIsTestLocal(true);
    RatingCompetitionEnv& rating = GameEnv::RatingCompetitionEnv();
    // The task is finished by the running game, so it is polled while frames are played, for at
    // most 10 seconds.
    Task<RoomPtr> fetch = rating.GetRoomAsync();
    ASSERT_TRUE(PlayUntil([&fetch] { return fetch.IsDone(); }, 10));
    ASSERT_NE(rating.GetRoomMyRow(), nullptr);
    // The row must start without the item; otherwise the last check would pass with nothing
    // applied.
    EXPECT_FALSE(Wears(*rating.GetRoomMyRow(), "avatar_alchemist"));

    // Receiving the item makes it owned but does not put it on. It comes before the profile opens,
    // so the dialog can offer the item for choosing.
    ASSERT_TRUE(GameEnv::UserEnv().ReceiveProfileItem("avatar_alchemist"));
    std::vector<std::string> played;
    const Connection listen = Audio::Played().Subscribe([&played](const std::string& key) { played.push_back(key); });
    GameEnv::ShowProfile();
    Play(1);
    EXPECT_TRUE(Contains(played, std::string("Sounds/UI/Open")));
    ProfileDialog* dialog = Dialogs::FindDialog<ProfileDialog>();
    ASSERT_NE(dialog, nullptr);
    Node* item = dialog->GetNode().Find("Item_avatar_alchemist");
    ASSERT_NE(item, nullptr);
    // The item's click only chooses it; Apply puts the choice on and closes the dialog, so the two
    // must come in this order.
    item->Get<ProfileTabContentItem>()->m_Button->Clicked();
    dialog->m_ApplyButton->Clicked();
    ASSERT_TRUE(PlayUntil([] { return Dialogs::FindDialog<ProfileDialog>() == nullptr; }, 10));
    EXPECT_TRUE(Contains(played, std::string("Sounds/UI/Close")));

    EXPECT_TRUE(Contains(GameEnv::PublicUserInfoEnv().SelectedProfileItems(), ProfileItemData{"avatar_alchemist"}));
    // The row is asked for again, but no new room is fetched: the change has to reach the room
    // already held.
    ASSERT_NE(rating.GetRoomMyRow(), nullptr);
    EXPECT_TRUE(Wears(*rating.GetRoomMyRow(), "avatar_alchemist"));
}

} // namespace

// A taken quest goes to the end of the list, but not under the pop-up of its rewards: the row says "Taken" where the
// finger left it, and once the rewards are put away the rows glide to their new places in sight, taking no tap on the
// way, since the next tap used to land on the Go of a quest that had moved up under the finger.
TEST_F(HubProfileTest, ATakenQuestGoesToTheEndInSightOnceItsRewardsAreAway) {
    Launch();
    DailyQuestEnv& quests = GameEnv::DailyQuestEnv();
    // The first two quests are copied before the loop, so it does not walk the list that
    // TryProgressTask works on. Each gets its full TaskCount at once, which makes its reward ready
    // to take.
    for (const DailyQuestData& quest :
         std::vector<DailyQuestData>(quests.Quests().begin(), quests.Quests().begin() + 2))
        quests.TryProgressTask(quest.QuestData.Task, quest.QuestData.TaskCount);
    GameEnv::ShowHub(static_cast<int>(HubButton::Type::DailyQuest), -1);
    Play(1);
    HubDialog* hub = Dialogs::FindDialog<HubDialog>();
    ASSERT_NE(hub, nullptr);
    DailyQuestPanel& panel = *hub->m_DailyQuestPanel;
    // Pairs each visible row's task with its height, in the panel's order, so comparing two
    // results catches a change of order as well as a move.
    const auto rows = [&panel] {
        std::vector<std::pair<DailyQuestTask, float>> shown;
        for (const Ref<DailyQuestItem>& item : panel._items)
            if (item && item->GetNode().IsActive())
                shown.emplace_back(item->Task(), item->GetNode().WorldRect().Center().y);
        return shown;
    };
    const auto before = rows();
    // Two finished quests and at least one more are needed to tell the end of the list from the
    // next place down.
    ASSERT_GE(before.size(), 3u);
    DailyQuestItem& first = *panel._items.front();
    ASSERT_TRUE(first.m_TakeButton->GetNode().IsActiveInHierarchy());
    first.m_TakeButton->Clicked();
    Play(0.5);
    ShopRewardsDialog* rewards = Dialogs::FindDialog<ShopRewardsDialog>();
    ASSERT_NE(rewards, nullptr);
    // Compared exactly, without tolerance: no row may have begun to move while the rewards are
    // open.
    EXPECT_EQ(rows(), before) << "the rows moved under the rewards";
    EXPECT_TRUE(first.m_TakenButton->IsActiveInHierarchy()) << "the taken row does not say so where it stands";

    rewards->CloseButtons.front()->Clicked();
    // One frame is enough to start the glide and not to end it, so the blocker is caught at work
    // here; a second later both must be over.
    Frame();
    EXPECT_TRUE(panel.IsGliding());
    EXPECT_TRUE(panel.m_GlideBlocker->IsActiveInHierarchy()) << "a row gliding by takes a tap";
    Play(1);
    EXPECT_FALSE(panel.IsGliding());
    EXPECT_FALSE(panel.m_GlideBlocker->IsActiveInHierarchy());
    // With rows A, B, C and A taken, the order becomes B, C, A: A is last, B is first, and B
    // stands within 1 unit of where A stood.
    const auto after = rows();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.back().first, before.front().first) << "the taken quest is not last";
    EXPECT_EQ(after.front().first, before[1].first);
    EXPECT_NEAR(after.front().second, before.front().second, 1) << "the rows end away from their places";
}

} // namespace vm::game
