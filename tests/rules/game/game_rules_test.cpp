/*
 * Runs the game's rules as a launched session: tables are loaded, a save is opened on an in-memory
 * filesystem, and the static GameRules calls then act on that session's player. The fixture stops
 * before the first screen and records two outgoing streams, statistics facts and requested
 * screens, which the tests compare with the player's state. One session can exist at a time, so a
 * relaunch ends the old one first; the filesystem carries the save across, while the tables in
 * Conf stay until they are reset. Two further tests boot sessions without the fixture.
 */
#include "kit/client/records.h"
#include "kit/quorvane.h"
#include "kit/storage/filesystem.h"
#include "rules/config/activity_records.h"
#include "rules/config/board_contents.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/barracks_env.h"
#include "rules/model/player_links.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "rules/model/user_events_handler.h"
#include "rules/save/signal.h"
#include "support/rules/player_fixture.h"

#include <gmock/gmock.h>

namespace vm::test {
namespace {

using testing::ElementsAre;
using testing::Pair;

// Wraps the awaited call so that a plain test can start it. The name is taken by value because a
// coroutine may outlive its caller's argument, and the reply must outlive the task. The tests read
// the reply straight after the call, which works because nothing in the in-memory filesystem makes
// the rename wait.
Task<> Rename(std::string name, std::optional<ChangeNicknameResponse>* reply) {
    *reply = co_await GameRules::ChangeNicknameAsync(std::move(name));
}

/// A launch over the small tables and an empty save, stopped just before the first screen.
class GameRulesTest : public testing::Test {
protected:
    // The tables have to be in place before the launch that reads them. The two subscriptions come
    // last, so facts and screens from the launch itself don't appear in the recorded lists.
    GameRulesTest() {
        LoadSmallTables();
        AddPowerRows();
        Launch(session, save);
        // A new player's starting purse would blur the sums below.
        for (const char* kind : {VOCost::Gold, VOCost::Crystal})
            User().SetCost(kind, 0);
        facts = Quorvane::EventSent().Subscribe([this](const std::string& name, const Json::Members& parameters) {
            std::vector<std::pair<std::string, std::string>> pairs;
            // Parameters are kept as ordered pairs, so the tests can check their order as well as
            // their values.
            for (const auto& [key, value] : parameters)
                pairs.emplace_back(key, value.AsString());
            sent.emplace_back(name, pairs);
        });
        screens = GameRules::SectionRequested().Subscribe([this](Destination to) { requested.push_back(to); });
    }
    // Ends the session while the save and the sandbox are still alive, since members are destroyed
    // after this body. Conf is global: without the reset, rows added by one test would still be
    // there for the next.
    ~GameRulesTest() override {
        screens = {};
        session.reset();
        Conf::Reset();
    }

    // Looks the player up at each call, so it follows a session that is replaced in the middle of
    // a test; a stored reference would not.
    UserEnv& User() { return GameRules::UserEnv(); }

    Sandbox sandbox;
    // Shared with the session and held here too, so a second launch can read what the first one
    // wrote.
    std::shared_ptr<kit::MemoryFilesystem> save = std::make_shared<kit::MemoryFilesystem>();
    std::optional<GameSession> session;
    Connection facts;
    Connection screens;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sent;
    std::vector<Destination> requested;
};

TEST_F(GameRulesTest, ALaunchSetsTheHooksAndTheNextStartsAfresh) {
    // The 70 gold shows that the Comparer hook reads this session's purse, and its absence at the
    // end shows that nothing leaked into the next session.
    User().AddRewards(VOCost(VOCost::Gold, 70));
    ASSERT_TRUE(VOCost::Comparer);
    EXPECT_EQ(VOCost::Comparer(VOCost::Gold), 70);
    ASSERT_TRUE(Conf::CheckRequirement);
    // A new player hasn't passed level 1 yet, so even the lowest level requirement is unmet.
    EXPECT_FALSE(Conf::CheckRequirement(VORequirement::CreateLevelRequirement(1)));
    EXPECT_EQ(PlayerLinks::Get().User, &User());
    // A second session is refused while the first one lives, because the hooks and links are
    // global and can serve one owner.
    EXPECT_THROW(GameSession second, std::exception);

    session.reset();
    EXPECT_FALSE(GameRules::Exists());
    EXPECT_FALSE(VOCost::Comparer);
    EXPECT_EQ(PlayerLinks::Get().User, nullptr);
    EXPECT_THROW(GameRules::UserEnv(), std::exception);

    session.emplace();
    session->RegisterStorages();
    // A new, empty filesystem: gold left over here could come only from state that outlived the
    // first session.
    session->Saves().InitializationSuccess(std::make_shared<kit::MemoryFilesystem>());
    EXPECT_EQ(User().GetCost(VOCost::Gold), 0);
}

TEST_F(GameRulesTest, TheServersRoomRefreshRateReachesTheRatingAndABadOneIsReported) {
    // The fixture's own session has to go before the loop can create others.
    session.reset();
    // The whole text must be a number, so "12x" is not read as 12 but falls back to 0 like "soon".
    // An absent value also gives 0 but logs no error, which is the difference the second check
    // looks for.
    for (const auto& [text, seconds] : std::vector<std::pair<std::optional<std::string>, int>>{
             {std::nullopt, 0}, {"300", 300}, {"soon", 0}, {"12x", 0}}) {
        sandbox.log.errors.clear();
        session.emplace(BootOptions{.RoomRefreshRate = text});
        EXPECT_EQ(GameRules::RatingCompetitionEnv().GetRoomRefreshRateSeconds, seconds) << text.value_or("none");
        EXPECT_EQ(sandbox.log.errors.empty(), seconds > 0 || !text) << text.value_or("none");
        session.reset();
    }
}

TEST(GameBoot, TheShippedGameBootsTwiceInOneProcess) {
    Sandbox sandbox;
    auto save = std::make_shared<kit::MemoryFilesystem>();
    {
        GameSession first;
        first.LoadTables();
        first.RegisterStorages();
        first.Saves().InitializationSuccess(save);
        // With this step completed, the second boot has no opening tutorial to run and goes to the
        // castle.
        GameRules::SetTutorialFlagAsCompleted(TutorialFlag::InitGame);
        GameRules::UserEnv().ChangeCost(VOCost::Gold, 321);
        // The write must land before this scope ends, as the second session knows the player only
        // through the shared filesystem.
        first.Saves().Save(SaveProgress::Primary);
        first.Saves().SaveNow();
    }
    // Drops the first launch's tables, so the second boot has to load them itself.
    Conf::Reset();
    GameSession second;
    std::vector<Destination> requested;
    Connection screens = GameRules::SectionRequested().Subscribe([&](Destination to) { requested.push_back(to); });
    second.Boot(save);
    EXPECT_FALSE(Conf::BoardMaps.empty());
    EXPECT_THAT(requested, ElementsAre(Destination::Castle));
    EXPECT_EQ(VOCost::Comparer(VOCost::Gold), GameRules::UserEnv().GetCost(VOCost::Gold));
    // A lower bound is enough here: the saved 321 were added to whatever the player already had.
    EXPECT_GE(GameRules::UserEnv().GetCost(VOCost::Gold), 321);
    screens = {};
}

// The variance and the override together decide whether the tables are kept. The last case reads
// "a" again although the first had loaded it, because one set is held at a time and "b" with "dev"
// has replaced it.
TEST(GameBoot, TablesKeptFromAnEarlierLaunchServeOnlyALaunchThatAsksForTheSameSet) {
    Sandbox sandbox;
    Conf::Reset();
    struct Case {
        std::string variance;
        std::string override;
        bool reread;
    };
    // Each launch finds the tables of the one before it, with a row gone that only a new read brings back.
    for (const Case& c : std::vector<Case>{{"a", "", true},
                                           {"a", "", false},
                                           {"b", "", true},
                                           {"b", "", false},
                                           {"b", "dev", true},
                                           {"a", "", true}}) {
        SCOPED_TRACE(c.variance + "/" + c.override);
        Conf::NewsItems.clear();
        // The session ends with each pass of the loop, so Conf is what carries over from one case
        // to the next.
        GameSession session(BootOptions{.CsvVariance = c.variance, .CsvOverride = c.override});
        session.LoadTables();
        EXPECT_EQ(Conf::NewsItems.empty(), !c.reread);
        EXPECT_EQ(Conf::csvVariance, c.variance);
        EXPECT_EQ(Conf::csvOverride, c.override);
    }
    Conf::Reset();
}

TEST_F(GameRulesTest, TheFirstScreenFollowsTheTutorial) {
    // The starting step is done and a later tutorial is active, which sends the player to the
    // region instead of the castle.
    User().TutorialFlags = TutorialFlag::InitGame;
    User().ActiveTutorial = TutorialFlag::StartSecondMap;
    session->Begin();
    EXPECT_THAT(requested, ElementsAre(Destination::Region));
    EXPECT_TRUE(GameRules::IsTutorial());
    // Starting twice would subscribe the quests twice.
    EXPECT_THROW(GameRules::InitGame(), std::exception);

    // A restart writes the change first, loads it and chooses again.
    GameRules::SetInactiveTutorial(TutorialFlag::StartSecondMap);
    GameRules::RestartGame();
    EXPECT_THAT(requested, ElementsAre(Destination::Region, Destination::Castle));
    EXPECT_FALSE(GameRules::IsTutorial());
}

// A stage is recorded twice: in the player's saved list, which prevents repeats, and as a fact
// sent out.
TEST_F(GameRulesTest, TheFunnelCountsANewPlayerOnceAndEveryPlayerAsLoaded) {
    const auto stagesSent = [this] {
        std::vector<std::string> stages;
        for (const auto& [name, parameters] : sent)
            if (name.starts_with("[Stage]"))
                stages.push_back(name);
        return stages;
    };
    User().TutorialFlags = TutorialFlag::InitGame;
    session->Begin();
    EXPECT_THAT(User().SentStagesList, ElementsAre(StatisticsStage::NewUser, StatisticsStage::GameLoaded));
    EXPECT_THAT(stagesSent(), ElementsAre("[Stage] NewUser", "[Stage] GameLoaded"));

    // A save from before the funnel was kept: its player is not new, only loaded.
    User().SentStagesList.clear();
    GameRules::Saves().Save(SaveProgress::Primary);
    GameRules::Saves().SaveNow();
    session.reset();
    // The fact subscription doesn't belong to the session and survives the relaunch, so the first
    // launch's stages are cleared by hand.
    sent.clear();
    Launch(session, save);
    session->Begin();
    EXPECT_THAT(User().SentStagesList, ElementsAre(StatisticsStage::GameLoaded));
    EXPECT_THAT(stagesSent(), ElementsAre("[Stage] GameLoaded"));
}

TEST_F(GameRulesTest, TutorialStepsRefuseInconsistentChanges) {
    GameRules::CompleteTutorialFlag(TutorialFlag::BuildCamp);
    EXPECT_THROW(GameRules::CompleteTutorialFlag(TutorialFlag::BuildCamp), std::exception);
    // A combined mask counts as incomplete while at least one of its flags is missing: the camp is
    // done here, the library is not.
    EXPECT_TRUE(GameRules::TutorialFlagIncomplete(TutorialFlag::BuildCamp | TutorialFlag::BuildLibrary));

    // Setting the same tutorial twice is harmless. Another one can't take over until the active
    // one ends, and ending one that isn't active throws.
    GameRules::SetActiveTutorial(TutorialFlag::PlayFirstCard);
    GameRules::SetActiveTutorial(TutorialFlag::PlayFirstCard);
    EXPECT_THROW(GameRules::SetActiveTutorial(TutorialFlag::BuildForge), std::exception);
    EXPECT_THROW(GameRules::SetInactiveTutorial(TutorialFlag::BuildForge), std::exception);

    // Assigned directly, because SetActiveTutorial would throw while PlayFirstCard is active.
    User().ActiveTutorial = TutorialFlag::RestartFirstMap;
    GameRules::ResetTutorial1();
    // The reset also drops the camp completed above, leaving a single bit set.
    EXPECT_EQ(static_cast<std::uint64_t>(User().TutorialFlags), 2u);
    EXPECT_EQ(GameRules::ActiveTutorial(), TutorialFlag::PlayFirstCard);
    EXPECT_TRUE(GameRules::IsTutorial());
    // 67108862 is 2^26 - 2, so bits 1 to 25 are defined and bit 0 is not. A new flag changes this
    // number.
    EXPECT_EQ(static_cast<std::uint64_t>(GameRules::GetAllDefinedTutorialFlags()), 67108862u);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().first, "[GameEnv] SetActiveTutorial");
    EXPECT_THAT(sent.back().second, ElementsAre(Pair("flag", "PlayFirstCard")));
}

TEST_F(GameRulesTest, RequirementsAndPrices) {
    // A level requirement asks for the level to be passed, not reached: map 6 still fails level 6,
    // and map 7 meets it.
    const VORequirement level6 = VORequirement::CreateLevelRequirement(6);
    User().GetProgress(CombatDifficulty::Normal).SetMapId(6);
    EXPECT_FALSE(GameRules::CheckRequirement(level6));
    User().GetProgress(CombatDifficulty::Normal).SetMapId(7);
    EXPECT_TRUE(GameRules::CheckRequirement(level6));

    const VORequirement blocked = VORequirement::CreateLevelRequirement(9);
    // The list form returns the first unmet requirement, or nothing when they are all met. Level 6
    // is met at map 7, so the answer is level 9.
    const auto first = GameRules::CheckRequirement({level6, blocked, VORequirement{}});
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, blocked);
    // An empty list means no restriction and passes, unlike std::any_of, which is false for an
    // empty range.
    EXPECT_TRUE(GameRules::CheckRequirementAny({}));
    EXPECT_THROW(GameRules::CheckSpellSlotRequirement(0), std::out_of_range);
    EXPECT_THROW(GameRules::CheckSpellSlotRequirement(9), std::out_of_range);

    User().AddRewards({VOCost(VOCost::Gold, 100), VOCost(VOCost::Crystal, 4)});
    using Pay = GameRules::Pay;
    // The gold would suffice but the crystals are one short. Payment is all or nothing, so the 100
    // gold must still be there afterwards.
    EXPECT_FALSE(GameRules::CheckPrice({VOCost(VOCost::Gold, 50), VOCost(VOCost::Crystal, 5)}, Pay::Yes));
    // Each half is affordable, the sum is not.
    EXPECT_FALSE(GameRules::CheckPrice({VOCost(VOCost::Gold, 60), VOCost(VOCost::Gold, 60)}, Pay::Yes));
    EXPECT_EQ(User().GetCost(VOCost::Gold), 100);
    // Prices of the same kind are added up before the check: 30 + 30 = 60 fits into 100 and leaves
    // 40.
    EXPECT_TRUE(GameRules::CheckPrice({VOCost(VOCost::Gold, 30), VOCost(VOCost::Gold, 30)}, Pay::Yes));
    EXPECT_EQ(User().GetCost(VOCost::Gold), 40);
    // A price of zero passes and takes nothing, even with payment requested.
    EXPECT_TRUE(GameRules::CheckPrice(VOCost::Crystal, 0, Pay::Yes));
    EXPECT_EQ(User().GetCost(VOCost::Crystal), 4);
}

TEST_F(GameRulesTest, GameSpeedNeedsItsRequirement) {
    User().GetProgress(CombatDifficulty::Normal).SetMapId(5);
    // The refused request still sends a fact, with the speed asked for as value and the speed in
    // force as total.
    GameRules::SetGameSpeedType(GameSpeedType::X2);
    EXPECT_EQ(User().GameSpeedType, GameSpeedType::X1);
    ASSERT_FALSE(sent.empty());
    EXPECT_THAT(sent.back().second, ElementsAre(Pair("value", "X2"), Pair("total", "X1")));

    GameRules::SetGameSpeedType(GameSpeedType::X1_5);
    EXPECT_EQ(GameRules::GameSpeedType(), GameSpeedType::X1_5);
    // Outside a run the first preset applies, and the shipped first preset is 1.25.
    EXPECT_FLOAT_EQ(GameRules::TimeScale(), 1.25f);
    // Falling back below the requirement changes what the getter returns but not the stored
    // choice, so the player's setting comes back once the requirement is met again.
    User().GetProgress(CombatDifficulty::Normal).SetMapId(2);
    EXPECT_EQ(GameRules::GameSpeedType(), GameSpeedType::X1);
    EXPECT_EQ(User().GameSpeedType, GameSpeedType::X1_5);
}

TEST_F(GameRulesTest, FactsCarryTheirContext) {
    User().GetProgress(CombatDifficulty::Normal).SetMapId(12);
    // The test sets the normal map only, so the other two numbers are read from the player instead
    // of being written out.
    const std::string mapLevel =
        fmt::format("12/{}/{}", User().GetMapId(CombatDifficulty::Hard), User().GetMapId(CombatDifficulty::Heroic));
    GameRules::SendFactToStat("Shop", "Buy", GameRules::Reason_BtPrice_AdsRewardedVideo, true, false, {{"item", "x"}});
    GameRules::SendFactToStat("Shop", "Open");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, "[Shop] Buy");
    // The reason comes first, then the caller's own parameters, then the added context. The plain
    // call below gets none of these.
    EXPECT_THAT(sent[0].second, ElementsAre(Pair("reason", "btAdsRV"), Pair("item", "x"), Pair("mapLevel", mapLevel),
                                            Pair("noAds", "0")));
    EXPECT_TRUE(sent[1].second.empty());
}

TEST_F(GameRulesTest, RewardsSkipOwnedSkinsAndPayTheRest) {
    GameRules::BarracksEnv().AddSkin("sk_hr_mage_ember_body");
    // The owned skin comes first in the list on purpose: skipping it must not stop the gold and
    // the new skin after it.
    GameRules::AddRewards({VOCost("sk_hr_mage_ember_body", 1), VOCost(VOCost::Gold, 5), VOCost("sk_hr_knight_sun", 1)});
    EXPECT_EQ(User().GetCost(VOCost::Gold), 5);
    EXPECT_TRUE(GameRules::BarracksEnv().HasSkin("sk_hr_knight_sun"));
    EXPECT_EQ(GameRules::GetProfileItemOrDefault("frame_"), "frame_default");
    EXPECT_EQ(GameRules::GetNicknameOrDefault(""), "Player");
}

TEST_F(GameRulesTest, PowerWeighsStatsAndCapsTheCriticalOnes) {
    // Every row of this hero gets the same stats, so the result doesn't depend on the level from
    // which they are read.
    for (VOHero& row : Conf::HeroList)
        if (row.Kind == "hr_knight") {
            row.Health = 125;
            row.CriticalChance = 70;
        }
    User().SetHeroKind("hr_knight");
    // Starting from zero makes sure that the next update sets a new maximum and sends its fact.
    User().MaxPower = 0;
    sent.clear();
    GameRules::UpdatePowerLevel();
    // Health 125 gives 12 steps of 3; a chance of 70 counts as 50, 5 steps of 3.
    EXPECT_EQ(User().CurPower, 36 + 15);
    EXPECT_EQ(User().MaxPower, 51);
    EXPECT_EQ(User().MaxPowerHero, "hr_knight");
    EXPECT_EQ(GameRules::PowerDebugStr(), "(cur: 51/51)");

    // The power is unchanged and doesn't exceed the maximum, so the second update must not send
    // another fact.
    GameRules::UpdatePowerLevel();
    const auto maxFacts =
        std::count_if(sent.begin(), sent.end(), [](const auto& fact) { return fact.first == "[User] SetMaxPower"; });
    EXPECT_EQ(maxFacts, 1);
}

TEST_F(GameRulesTest, PowerLeavesOutBonusesThatHoldOnlyInSomeStatesOfAFight) {
    VOCombatEffect effect;
    // The effect needs its own row, and both weapons must be in the tables before equipment of
    // these kinds is made.
    effect.Kind = "maxhpdmg_equipment";
    Conf::CombatEffects.Add(effect);
    VOEquipment plain = *Conf::WeaponsList.Find(RowKey("wp_dagger", 1));
    plain.Kind = "wp_plain";
    plain.Damage = 100;
    // The two weapons differ in their kind and in the conditional effect alone, so a difference in
    // power could come only from the effect.
    VOEquipment edged = plain;
    edged.Kind = "wp_edged";
    edged.SpecialEffectDescArr = {CombatEffectDesc{"maxhpdmg_equipment", {50}}};
    Conf::WeaponsList.Add(plain);
    Conf::WeaponsList.Add(edged);
    User().SetHeroKind("hr_knight");
    Hero& knight = GameRules::BarracksEnv().GetHero("hr_knight");
    const auto powerWith = [&](const char* kind) {
        knight.EquipItem(GameRules::BarracksEnv().AddEquipment(EquipmentType::Weapon, kind, 1, 0));
        // The effects are refreshed before the power is worked out. Without this step the two
        // powers might match merely because the new weapon's effect had not been gathered.
        knight.UpdateSpecialEffects();
        GameRules::UpdatePowerLevel();
        return User().CurPower;
    };
    const int plainPower = powerWith("wp_plain");
    EXPECT_EQ(powerWith("wp_edged"), plainPower);
}

TEST_F(GameRulesTest, CheatsNeedTheWholeDeveloperMode) {
    // Two of the three switches are on, which isn't enough. The attempt is reported even though it
    // is refused.
    Quorvane::SetIsAdmin(true);
    GameRules::Developer().IsAdminServiceEnabled = true;
    EXPECT_THROW(GameRules::CheckAdmin(CheatPlacementType::Admin, 4), std::exception);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().first, "[Cht] 2:4");

    GameRules::Developer().IsShowCheats = true;
    VOBoardMap map;
    // The cell prize is multiplied by the furthest row, not by the number of cells: three cells
    // reaching y = 12 pay 10 * 12 = 120 gold.
    for (int y : {0, 5, 12})
        map.Cells.emplace_back(BoardCellType::Empty, "", 0, y);
    VOMapRewards rewards;
    rewards.CellPrize = {VOCost(VOCost::Gold, 10)};
    rewards.MapPrize = {VOCost(VOCost::Crystal, 3)};
    // Chances of 100 and 0 take the luck out of the check: the steel must drop and the silver must
    // not.
    rewards.MapChancePrize = {VOChanceCost(VOCost::Steel, 9, 100), VOChanceCost("silver", 5, 0)};
    const CheatRewards paid = GameRules::CheatCollectLevelRewards(map, rewards, false);
    EXPECT_EQ(User().GetCost(VOCost::Gold), 120);
    EXPECT_EQ(User().GetCost(VOCost::Crystal), 3);
    EXPECT_EQ(User().GetCost(VOCost::Steel), 9) << "a sure chance prize drops";
    EXPECT_EQ(User().GetCost("silver"), 0);
    EXPECT_THAT(paid.report, testing::HasSubstr("crystal x 3\n"));
    EXPECT_THAT(paid.report, testing::HasSubstr("gold x 10 * 12 = 120"));
    // The admin switch is static, so it is put back for the tests that follow.
    Quorvane::SetIsAdmin(false);
}

TEST_F(GameRulesTest, SubscriptionDaysAddUpInOneParcel) {
    const double day = 86400;
    // Days are counted by calendar midnights, so the times below are built around the next one and
    // the result doesn't depend on the hour of the run.
    const double midnight = UserEnv::NextMidnightTime(GameRules::GameTime(), 0);
    const std::string id = "sh_subs_bonuses_1";
    // Reads the crystals waiting in the parcel, with 0 both for no parcel and for a parcel without
    // crystals.
    const auto crystals = [&] {
        const PendingRewardsData* parcel = User().GetPendingRewards(id);
        if (!parcel)
            return 0;
        const auto crystal = std::find_if(parcel->Rewards.begin(), parcel->Rewards.end(),
                                          [](const VOCost& reward) { return reward.Kind == VOCost::Crystal; });
        return crystal == parcel->Rewards.end() ? 0 : crystal->Count();
    };

    // Started at 23:00, looked at 01:00: two days, and looking again changes nothing.
    ShopSubscription late{id, midnight - 3600, midnight + 30 * day};
    GameRules::HandleSubscription(late, midnight + 3600, std::nullopt);
    GameRules::HandleSubscription(late, midnight + 3600, std::nullopt);
    EXPECT_EQ(late.HandledCounter, 2);
    EXPECT_EQ(crystals(), 70);

    // Three days away, one parcel.
    GameRules::HandleSubscription(late, midnight + 3 * day + 60, std::nullopt);
    EXPECT_EQ(crystals(), 5 * 35);
    EXPECT_EQ(SizeOf(User().PendingRewardsList()), 1);

    // The day in which it expires gives nothing.
    ShopSubscription ending{"sh_subs_bonuses_2", midnight + 60, midnight + day + 60};
    GameRules::HandleSubscription(ending, midnight + 5 * day, std::nullopt);
    EXPECT_EQ(ending.HandledCounter, 1);

    // With a day length given, days run from the start instead of from midnight. With 60 seconds
    // they begin at 1000, 1060 and 1120, so at 1150 three are handled and the last one's start is
    // stored.
    ShopSubscription test{"sh_subs_bonuses_2", 1000, 100000};
    GameRules::HandleSubscription(test, 1150, 60);
    EXPECT_EQ(test.HandledCounter, 3);
    EXPECT_EQ(test.HandledDate, 1120);
}

TEST_F(GameRulesTest, ASubscriptionUnlocksTheSpeedsUntilItEnds) {
    std::vector<std::string> changes;
    Connection changed =
        GameRules::BonusesSubscriptionChanged().Subscribe([&](const std::string& id) { changes.push_back(id); });
    const double now = GameRules::GameTime();
    auto subscription = std::make_shared<ShopSubscription>(ShopSubscription{"sh_subs_bonuses_1", now - 60, now + 3600});
    ASSERT_TRUE(GameRules::TryActivateSubscription(subscription, now));
    EXPECT_THAT(changes, ElementsAre("sh_subs_bonuses_1"));
    EXPECT_TRUE(GameRules::CheckRequirement(VORequirement::CreateBonusesSubscriptionRequirement()));
    EXPECT_TRUE(User().HasPendingRewards("sh_subs_bonuses_1"));
    GameRules::SetGameSpeedType(GameSpeedType::X2);
    EXPECT_EQ(User().GameSpeedType, GameSpeedType::X2);
    // The same subscription again, hardly longer, is refused.
    auto again = std::make_shared<ShopSubscription>(ShopSubscription{"sh_subs_bonuses_1", now, now + 3603});
    EXPECT_FALSE(GameRules::TryActivateSubscription(again, now));

    // Two hours pass the one-hour end. Processing then removes the subscription, reports the
    // change a second time and sets the stored speed back to X1, not just the value shown.
    Clock::Advance(TimeSpan::FromHours(2));
    Signal::Env().Update();
    GameRules::ProcessSubscriptions();
    EXPECT_THAT(changes, ElementsAre("sh_subs_bonuses_1", "sh_subs_bonuses_1"));
    EXPECT_FALSE(GameRules::CheckRequirement(VORequirement::CreateBonusesSubscriptionRequirement()));
    EXPECT_EQ(User().GameSpeedType, GameSpeedType::X1);
    EXPECT_TRUE(GameRules::ShopEnv().Subscriptions().empty());
}

TEST_F(GameRulesTest, SkinsAreFoundInsidePacks) {
    // Both rows carry the knight's kind, even the mage skin's, so the lookup has to go by skin and
    // pack.
    for (const char* skin : {"sk_hr_knight_frost", "sk_hr_mage_frost"}) {
        VOHeroSkin row;
        row.Kind = "hr_knight";
        row.Skin = skin;
        row.Pack = "pack_frost";
        Conf::HeroSkinsList.Add(row);
    }
    VODiceShopExchangeItem single;
    single.Number = 1;
    single.Reward = VOCost("sk_hr_knight_sun", 1);
    Conf::DiceShopExchangeItems.Add(single);
    VODiceShopExchangeItem pack;
    pack.Number = 2;
    pack.Reward = VOCost("pack_frost", 1);
    Conf::DiceShopExchangeItems.Add(pack);

    // The offer names the pack, not the skin, so the search has to open the pack and return its
    // name.
    const auto frost = GameRules::HasSkinInEvShopExchange("sk_hr_mage_frost");
    ASSERT_TRUE(frost);
    EXPECT_EQ(frost->pack, "pack_frost");
    const auto sun = GameRules::HasSkinInEvShopExchange("sk_hr_knight_sun");
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->pack, "");
    EXPECT_FALSE(GameRules::HasSkinInEvShopExchange("sk_hr_knight_ash"));

    VOSeasonPassItem item;
    // The pack sits in the second paid cell, so the search can't stop at the free reward.
    item.PaidPass2 = VOCost("pack_frost", 1);
    EXPECT_TRUE(GameRules::HasSkinInSeasonPass({item}, "sk_hr_knight_frost"));
    // Names must match whole: sharing the beginning of a pack's name isn't enough.
    EXPECT_FALSE(GameRules::HasSkinInSeasonPass({item}, "pack_frost_other"));
    EXPECT_FALSE(GameRules::HasSkinInSeasonPass({}, "sk_hr_knight_frost"));

    // A pack credits each of its skins once, whatever its count.
    GameRules::AddRewards({VOCost("pack_frost", 3)});
    EXPECT_EQ(std::count(GameRules::BarracksEnv().Skins().begin(), GameRules::BarracksEnv().Skins().end(),
                         "sk_hr_mage_frost"),
              1);
}

TEST_F(GameRulesTest, NicknameRules) {
    Conf::RatingCompetitionReferences.NicknameLength = {3, 16};
    // The price is picked by the number of renames already made: the first is free, the second
    // costs 50 crystals.
    Conf::RatingCompetitionReferences.NicknamePriceArr = {std::nullopt, VOCost(VOCost::Crystal, 50)};
    save->SetNickname("Ysolde");
    const auto error = [](std::string_view name, std::function<bool(char32_t)> glyph = {}) {
        return GameRules::CanChangeNickname(name, glyph).error;
    };
    using E = ChangeNicknameErrorType;
    // Spaces alone count as an empty name, not as a short one. The length limits include both
    // ends, so three letters pass.
    EXPECT_EQ(error("   "), E::InvalidEmpty);
    EXPECT_EQ(error("Al"), E::InvalidSmall);
    EXPECT_EQ(error("Alb"), std::nullopt);
    // This is 17 characters, one over the limit: 6, a space and 10.
    EXPECT_EQ(error("Ærynwë Долгорукая"), E::InvalidBig);
    EXPECT_EQ(error("Жан Поль"), std::nullopt);
    // Two rules are broken here, the double space and the mark, and the space is the one reported.
    EXPECT_EQ(error("Al  b!"), E::InvalidWhiteSpaceDouble);
    EXPECT_EQ(error("Al_b"), E::InvalidChar);
    // The optional test stands for the font: a letter it can't draw makes the name invalid.
    EXPECT_EQ(error("Alb", [](char32_t c) { return c != U'b'; }), E::InvalidChar);
    // Names are compared without regard to case, both with the current one and with the default.
    EXPECT_EQ(error("YSOLDE"), E::Duplicate);
    EXPECT_EQ(error("pLAYER"), E::Default);

    std::optional<ChangeNicknameResponse> reply;
    const Task<> rename = Rename("Brann", &reply);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->IsOk());
    EXPECT_EQ(User().NicknameCounter(), 1);
    // One rename has been made, so the 50 crystals now apply, and the fixture has emptied the
    // purse.
    EXPECT_EQ(GameRules::CanChangeNickname("Other").error, E::NotEnoughResources);
}

TEST_F(GameRulesTest, ARenameTellsATakenNameFromAServerThatDidNotAnswer) {
    Conf::RatingCompetitionReferences.NicknameLength = {3, 16};
    // A free rename, so the price can't be the reason for a refusal.
    Conf::RatingCompetitionReferences.NicknamePriceArr = {std::nullopt};
    save->SetNickname("Ysolde");
    std::optional<ChangeNicknameResponse> reply;
    save->accepts = false;
    const Task<> taken = Rename("Brann", &reply);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->Busy);
    EXPECT_FALSE(reply->ServerError);
    EXPECT_FALSE(reply->IsOk());

    // Accepting is still off, yet the error wins: a server that gave no answer can't have said
    // that the name is taken. The reply is overwritten, so the earlier Busy must be gone.
    save->nicknameError = "ConnectionError:0:unreachable";
    const Task<> unanswered = Rename("Brann", &reply);
    EXPECT_FALSE(reply->Busy);
    EXPECT_EQ(reply->ServerError, "ConnectionError:0:unreachable");
    EXPECT_FALSE(reply->IsOk());
    // Neither kind of refusal counts as a rename.
    EXPECT_EQ(User().NicknameCounter(), 0);
    EXPECT_EQ(save->Nickname(), "Ysolde");
}

TEST_F(GameRulesTest, UserEventsGiveMailGiftsOrRefusal) {
    UserEventsHandler& handler = GameRules::UserEventsHandler();
    std::vector<std::string> shown;
    Connection gifts = handler.RewardsGranted.Subscribe(
        [&](const std::string& id, const std::vector<VOCost>&) { shown.push_back(id); });
    const std::string argument = R"({"crystal_amount": 100, "reward_1": "gold:50", "description": "  Hi  "})";
    // One answer comes back per event, in order, and a refusal doesn't stop the events after it.
    // An unknown key refuses the whole event, so the 5 gold of e3 isn't paid, and "12x" is not a
    // number.
    const auto result = handler.Handler({{"e1", "mailbox_message", argument},
                                         {"e2", "gift", argument},
                                         {"e3", "gift", R"({"gold_amount": 5, "bonus": 1})"},
                                         {"e4", "gift", R"({"reward_1": "", "gold_amount": 7})"},
                                         {"e5", "gift", R"({"gold_amount": "12x"})"},
                                         {"e6", "gift", R"({"description": "only words"})"}});
    EXPECT_THAT(result, ElementsAre(true, true, false, true, false, true));

    const PendingRewardsData* parcel = User().GetPendingRewards("qv_uev_mailbox_message");
    ASSERT_NE(parcel, nullptr);
    EXPECT_EQ(parcel->Message, "Hi");
    // The gifts are paid at once, the refused one not at all; the mail waits.
    EXPECT_EQ(User().GetCost(VOCost::Crystal), 100);
    // 50 from e2 and 7 from e4. The mail holds the same rewards as e2, but they stay in its
    // parcel.
    EXPECT_EQ(User().GetCost(VOCost::Gold), 57);
    EXPECT_TRUE(shown.empty());
    // Paid gifts are announced only once the section changes. The event with nothing but words was
    // accepted, yet it has no reward to show.
    handler.OnCurrentSectionChanged(true);
    EXPECT_THAT(shown, ElementsAre("e2", "e4"));
    EXPECT_TRUE(save && session->Saves().IsSavePending());

    // Spaces or a colon part the kind from the count, anything after the count is ignored, and a
    // missing count means 1.
    EXPECT_EQ(UserEventsHandler::CreateVOCost("  gold   50  "), VOCost("gold", 50));
    EXPECT_EQ(UserEventsHandler::CreateVOCost("gold : 7 : 9"), VOCost("gold", 7));
    EXPECT_EQ(UserEventsHandler::CreateVOCost("token_hero"), VOCost("token_hero", 1));
}

} // namespace
} // namespace vm::test
