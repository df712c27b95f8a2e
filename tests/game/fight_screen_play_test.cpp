#include "base/files.h"
#include "base/random.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/script/script_driver.h"
#include "engine/script/script_targets.h"
#include "engine/ui/graphic.h"
#include "engine/ui/theme.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/combat_board.h"
#include "game/combat/cards/active_spell_button.h"
#include "game/combat/cards/board_hero_panel.h"
#include "game/combat/cards/board_spells_panel.h"
#include "game/combat/cards/card_cast.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/combat/screen/board_mediator.h"
#include "game/combat/screen/board_ui.h"
#include "game/ui/dialogs.h"
#include "game/ui/option_dialog.h"
#include "game_launch_fixture.h"
#include "kit/lang.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/enemies.h"
#include "rules/model/user_env.h"
#include "rules/util/utils.h"

#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <set>

namespace vm::game {
namespace {

/// Whole games that play fights through the screen with real pointer events, by the game's own script driver.
class FightScreenTest : public GameLaunchTest {
protected:
    /// Plays the lines to their end and gives the failure, empty when they passed.
    static std::string PlayScript(std::string_view text) {
        ScriptDriver driver("fight_screen.play", text);
        for (int frame = 0; frame < 30000 && !driver.IsDone(); ++frame) {
            driver.Step();
            if (!driver.IsDone())
                FrameLoop::Tick(driver.FrameSeconds());
        }
        return driver.IsDone() ? driver.Failure() : "the script did not end";
    }

    /// Opens a map and steps onto its cell -1,1, where each map these tests play holds its first fight.
    static std::string StartFirstFight(int map) {
        return PlayScript(fmt::format("start_level {}\nwait \"Cell -1,1\" 20\nadvance 3\ntap \"Cell -1,1\"\n"
                                      "wait EndTurnBt 20\nadvance 2\n",
                                      map));
    }

    bool Warned(std::string_view text) const {
        return std::ranges::any_of(log.warnings,
                                   [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    /// Presses on the first card of the hand and carries it to a point of the screen in twelve frames, still held.
    static void CarryFirstCard(Vec2 to) {
        const BoardSpellsPanel& hand = *Dialogs::FindDialog<BoardUI>()->SpellsPanel;
        ASSERT_FALSE(hand.SpellCards().empty());
        const Vec2 from = hand.SpellCards().front()->GetNode().WorldRect().Center();
        Input::PointerMove(from);
        Input::PointerDown(from);
        Frame();
        for (int step = 1; step <= 12; ++step) {
            Input::PointerMove(glm::mix(from, to, static_cast<float>(step) / 12));
            Frame();
        }
    }

    /// The mediator of the combat screen that is open.
    static BoardMediator& Mediator() {
        BoardUI* screen = Dialogs::FindDialog<BoardUI>();
        if (!screen)
            throw std::runtime_error("no combat screen");
        const auto mediator = std::dynamic_pointer_cast<BoardMediator>(screen->Mediator());
        if (!mediator)
            throw std::runtime_error("no combat mediator");
        return *mediator;
    }

    /// Plays frames until the replay has stopped.
    static bool PlayOutReplay(double seconds = 30) {
        return PlayUntil([] { return !Mediator().Replay().IsRunning(); }, seconds);
    }

    /// A deck of that card alone.
    static void DealOnly(const std::string& kind) {
        UserEnv& user = GameRules::UserEnv();
        for (int slot = 0; slot < 8; ++slot)
            user.SelectSpell(user.HeroKind, slot, kind);
    }

    /// The foe that stands at that place, if any.
    static EnemyPtr EnemyAt(CombatUnitPosition slot) {
        for (const EnemyPtr& enemy : GameRules::CombatEnv().Enemies())
            if (enemy->UnitPosition() == slot)
                return enemy;
        return nullptr;
    }

    /// A deck of eight different cards, so that a card in the hand is named by its place alone.
    static void DealDistinctDeck() {
        UserEnv& user = GameRules::UserEnv();
        const char* cards[] = {"sp_javelin", "sp_toxic", "sp_shield_strike", "sp_banish",
                               "sp_attack",  "sp_heal",  "sp_magickwaepon",  "sp_shield_heal"};
        for (int slot = 0; slot < 8; ++slot)
            user.SelectSpell(user.HeroKind, slot, cards[slot]);
    }
};

/// What a fight has come to: the hero, each foe with its plan, and the piles in their order.
std::string Outcome(const CombatEnv& env) {
    const UpdateHeroData hero = env.CreateUpdateHeroData();
    std::string text =
        fmt::format("hero {} +{} ap {} charge {} gold {} turn {} |", hero.CurrentHealth, hero.CurrentShield,
                    hero.CurrentActionPoints, hero.SpellCharge, env.User().GetCost("gold"), env.TurnCounter());
    for (const UpdateEnemyData& foe : env.CreateUpdateEnemyData())
        text += fmt::format(" {} {} {}+{} plans {} {} |", EnumName(foe.UnitPosition), foe.UnitConf->Kind,
                            foe.CurrentHealth, foe.CurrentShield, EnumName(foe.NextTurn), foe.CurrentDamage);
    for (const auto* pile : {&env.PlayerHand(), &env.PlayerDeck(), &env.PlayerDiscard()}) {
        for (const PlayerSpell& card : *pile)
            text += " " + card.Spell;
        text += " |";
    }
    return text;
}

// The same seed and the same moves give the same fight whether the rules play alone or the screen plays them with
// its models, effects and animations, which draw from a random source of their own.
TEST_F(FightScreenTest, TheSameSeedAndInputsEndAlikeWithAndWithoutTheScreen) {
    Launch();
    ASSERT_EQ(PlayScript("skip_tutorial\nadvance 3\n"), "");
    DealDistinctDeck();
    constexpr std::uint64_t Seed = 41;
    // The first card of the hand, let go over that foe: a card for the hero goes to the hero wherever it is let go.
    const auto firstCardAt = [](const RunController& run, CombatUnitPosition foe) {
        const int card = run.Env().PlayerHand().at(0).SpellIndex();
        const input::PlayCard onFoe{card, foe}, onHero{card, CombatUnitPosition::Hero};
        return run.Check(onFoe) ? onFoe : onHero;
    };

    // The rules alone: a step into the first camp, three cards, the foes' turn, one more card.
    Random::SeedAll(Seed);
    GameRules::ResetGlobalIndexCount(false, true);
    CombatEnv& env = GameRules::CombatEnv();
    env.InitRegular(3, CombatDifficulty::Normal);
    std::string bare;
    {
        RunController run(env);
        run.BoardCells();
        run.Open();
        const auto settle = [&] {
            while (run.TakeAction()) {
            }
        };
        settle();
        ASSERT_TRUE(run.Apply(input::Move{0, 1}));
        settle();
        ASSERT_TRUE(run.Apply(firstCardAt(run, CombatUnitPosition::FrontLeft)));
        settle();
        ASSERT_TRUE(run.Apply(firstCardAt(run, CombatUnitPosition::FrontRight)));
        settle();
        ASSERT_TRUE(run.Apply(input::EndTurn{}));
        settle();
        ASSERT_TRUE(run.Apply(firstCardAt(run, CombatUnitPosition::FrontRight)));
        settle();
        bare = Outcome(env);
        run.Exit();
        run.Close();
    }

    // The same through the screen, by mouse.
    Random::SeedAll(Seed);
    GameRules::ResetGlobalIndexCount(false, true);
    ASSERT_EQ(PlayScript(R"(start_level 3
wait "Cell 0,1" 20
advance 3
tap "Cell 0,1"
wait EndTurnBt 20
advance 2
drag "Card 1" to "Enemy FrontLeft"
wait EndTurnBt 20
advance 2
drag "Card 1" to "Enemy FrontRight"
wait EndTurnBt 20
advance 2
tap "End Turn"
wait no EndTurnBt 10
wait EndTurnBt 30
advance 2
drag "Card 1" to "Enemy FrontRight"
wait EndTurnBt 20
advance 3
)"),
              "");
    const std::string shown = Outcome(GameRules::CombatEnv());
    EXPECT_EQ(bare, shown);
    EXPECT_THAT(bare, testing::HasSubstr("turn 2"));
}

// Every cast sounds as it leaves its caster: the swish of the gesture, and for a spell the sound of its element from
// the effect that gathers about the caster. A blow of a weapon only swishes.
TEST_F(FightScreenTest, EveryCastSoundsAndASpellAlsoSoundsItsElement) {
    Launch();
    ASSERT_EQ(PlayScript("skip_tutorial\nadvance 3\n"), "");
    UserEnv& user = GameRules::UserEnv();
    for (int slot = 0; slot < 8; ++slot)
        user.SelectSpell(user.HeroKind, slot, slot % 2 == 0 ? "sp_javelin" : "sp_icearrow");
    ASSERT_EQ(StartFirstFight(5), "");
    std::vector<std::string> played;
    const Connection heard = Audio::Played().Subscribe([&](const std::string& key) { played.push_back(key); });
    const auto casts = [&](const std::string& element) {
        return std::ranges::count(played, "Sounds/Combat/Cast/" + element);
    };
    ASSERT_EQ(PlayScript("drag Javelin to \"Enemy FrontLeft\"\nadvance 4\n"), "");
    // A foe that steps aside swishes too.
    EXPECT_GE(casts("physical"), 1) << "a javelin is thrown with a swish: " << Join(played, ", ");
    EXPECT_EQ(casts("magic") + casts("cold"), 0) << "and with no spell's sound";

    played.clear();
    ASSERT_EQ(PlayScript("drag \"Ice Arrow\" to \"Enemy FrontRight\"\nadvance 4\n"), "");
    EXPECT_GE(casts("physical"), 1) << "the hero's gesture: " << Join(played, ", ");
    EXPECT_EQ(casts("cold"), 1) << "the frost about the hero";
}

/// Drops one entry, its header line and the indented lines under it, from a recipe file.
void RemoveEntry(const Path& file, std::string_view header) {
    std::string kept;
    bool dropping = false, found = false;
    for (const std::string& line : Split(ReadFileText(file).value_or(""), '\n')) {
        if (line == header) {
            dropping = found = true;
            continue;
        }
        if (dropping && (line.starts_with(' ') || line.empty()))
            continue;
        dropping = false;
        kept += line + '\n';
    }
    ASSERT_TRUE(found) << header << " is not in " << file;
    std::ofstream(file, std::ios::trunc) << kept;
}

// On a copy of the content from which a card's picture, a spell's effect and a cell's model are gone, as in a damaged
// install or a card that shipped without its art, each is warned of and the fight plays on to its end.
TEST_F(FightScreenTest, AMissingPictureEffectOrModelIsWarnedOfAndTheFightGoesOn) {
    test::TempFolder content;
    std::filesystem::copy(Paths::Content() / "art", content / "art", std::filesystem::copy_options::recursive);
    std::filesystem::copy(Paths::Content() / "sprites", content / "sprites", std::filesystem::copy_options::recursive);
    RemoveEntry(content / "art/sprites/cards.art", "sprite UI/Card/spell_cards.spriteatlas[sp_javelin] 256");
    RemoveEntry(content / "art/effects/spells.art", "model VFX/spell_physical.prefab");
    RemoveEntry(content / "art/board/contents.art", "model Objects/CombatBase/Contents/ShopSpheres.prefab");
    Catalogue::Open(content.Get());
    Launch();
    // From here on only the fight speaks.
    log.warnings.clear();
    log.errors.clear();
    log.exceptions.clear();
    EXPECT_EQ(PlayScript(R"(skip_tutorial
advance 3
deck_card 1 sp_javelin
deck_card 2 sp_javelin
deck_card 3 sp_javelin
deck_card 4 sp_banish
deck_card 5 sp_javelin
deck_card 6 sp_javelin
deck_card 7 sp_javelin
deck_card 8 sp_javelin
start_level 3
wait "Cell 0,1" 20
advance 3
expect "Cell 0,3"
tap "Cell 0,1"
wait EndTurnBt 20
advance 2
drag "Javelin" to "Enemy FrontLeft"
wait EndTurnBt 20
advance 2
expect "EnemyHealth FrontLeft" "9"
tap "End Turn"
wait no EndTurnBt 10
wait EndTurnBt 30
advance 2
drag "Javelin" to "Enemy FrontLeft"
wait EndTurnBt 20
advance 3
expect no "Enemy FrontLeft"
)"),
              "");
    EXPECT_TRUE(Warned("spell_cards.spriteatlas[sp_javelin]")) << "the card's picture";
    EXPECT_TRUE(Warned("VFX/spell_physical.prefab")) << "the blow's effect";
    EXPECT_TRUE(Warned("ShopSpheres.prefab")) << "the pedlar's stall";
    EXPECT_THAT(log.errors, testing::IsEmpty());
    EXPECT_THAT(log.exceptions, testing::IsEmpty());
}

// The tutorial's words in a fight stand clear of the hero, the foe it is to strike, the hero's health and points, the
// turn's button and the hand it strikes from.
TEST_F(FightScreenTest, TheTutorialsWordsInAFightLeaveHeroFoeAndHandInSight) {
    struct KeepFirstFight {
        KeepFirstFight() { PastFirstFight() = false; }
        ~KeepFirstFight() { PastFirstFight() = true; }
    } firstFight;
    Launch();
    ASSERT_EQ(PlayScript("wait \"Card 2\" 10\nadvance 1\n"
                         "expect HintPanel/ViewA/Desc \"Drag a card onto the enemy to strike it.\"\n"),
              "");
    // The hero takes no touch, so it is seen by what it draws.
    const auto drawn = [](Node& node) {
        const Bounds box = WorldBoundsOf(node);
        Rect rect{Vec2(std::numeric_limits<float>::max()), Vec2(std::numeric_limits<float>::lowest())};
        for (int corner = 0; corner < 8; ++corner) {
            const Vec2 seen(Camera::Main()->WorldToScreenPoint(box.Corner(corner)));
            rect = {glm::min(rect.min, seen), glm::max(rect.max, seen)};
        }
        return rect;
    };
    const Rect hint = script::ScreenRect(script::RequireShown("HintPanel/ViewA"));
    for (const char* name :
         {"Hero", "Enemy FrontCenter", "HealthArea", "ActionPoints", "EndTurnBt", "Card 1", "Card 2", "Card 3"}) {
        Node& node = script::RequireShown(name);
        const Rect seen = std::string_view(name) == "Hero" ? drawn(node) : script::ScreenRect(node);
        SCOPED_TRACE(fmt::format("{}: {},{} to {},{}; the words {},{} to {},{}", name, seen.min.x, seen.min.y,
                                 seen.max.x, seen.max.y, hint.min.x, hint.min.y, hint.max.x, hint.max.y));
        EXPECT_FALSE(seen.IsEmpty());
        EXPECT_FALSE(seen.Overlaps(hint));
    }
}

// The drops dialog may outlive the fight's screen, as when the fight ends under it: closing it then brings back no
// tutorial step, which would reach into the screen that is gone.
TEST_F(FightScreenTest, TheDropsDialogClosedAfterTheFightsScreenHasGoneShowsNoTutorialStep) {
    struct KeepFirstFight {
        KeepFirstFight() { PastFirstFight() = false; }
        ~KeepFirstFight() { PastFirstFight() = true; }
    } firstFight;
    Launch();
    ASSERT_EQ(PlayScript("wait DropBt 10\nadvance 1\ntap DropBt\nadvance 1\n"), "");
    BoardUI* screen = Dialogs::FindDialog<BoardUI>();
    ASSERT_TRUE(screen);
    // The first fight drops nothing, so its drops are an alert.
    ASSERT_TRUE(dynamic_cast<OptionDialog*>(Dialogs::TopOpen())) << "the drops are not shown";
    // The mediator may outlive its screen: only the screen goes here.
    const std::shared_ptr<DialogMediator> held = screen->Mediator();
    screen->GetNode().Destroy();
    Frame();
    ASSERT_EQ(PlayScript("tap \"OK\"\nadvance 2\n"), "");
    EXPECT_THAT(log.exceptions, testing::IsEmpty());
}

// A blow that fells the last foe and the hero together still offers the hero to rise, although no foe is left to make
// a turn of, and so does the game opened again under the offer. While the hero rises nothing can be touched; risen,
// the hero has won the fight.
TEST_F(FightScreenTest, AHeroWhoFallsWithTheLastFoeIsOfferedToRiseAndWinsOnceRisen) {
    Launch();
    ASSERT_EQ(PlayScript("skip_tutorial\nadvance 3\n"), "");
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "opened again under the offer" : "at once");
        ASSERT_EQ(PlayScript(R"(start_level 3
wait "Cell 0,1" 20
advance 3
tap "Cell 0,1"
wait EndTurnBt 20
advance 2
)"),
                  "");
        {
            CombatEnv& env = GameRules::CombatEnv();
            ASSERT_TRUE(env.InCombat());
            ASSERT_FALSE(Mediator().IsControlsLocked());
            const CombatEnv::EnemyList foes = env.Enemies();
            for (const auto& foe : foes)
                env.ApplyDamage(*foe, foe->CurrentHealth(), false, true);
            env.ApplyDamage(*env.PlayerHero(), env.PlayerHero()->CurrentHealth(), false, true);
            ASSERT_TRUE(env.CheckUnitConditions()) << "the hero is down";
            ASSERT_TRUE(env.Enemies().empty());
            ASSERT_FALSE(env.IsPlayerNoActions()) << "with no foe left the turn is not over";
            Mediator().ApplyCombatActions();
        }
        ASSERT_EQ(PlayScript(std::string("wait \"Rise\" 20\n") + (reopened ? "relaunch\nwait \"Rise\" 30\n" : "") +
                             "advance 1\nexpect Title \"Fallen\"\n"),
                  "");
        // Each way to rise is drawn as a button, as Give up is, not as a tile of a list.
        for (const char* way : {"Offer 1", "Offer 2"}) {
            const std::vector<Node*> rows = script::FindShown(way);
            ASSERT_EQ(rows.size(), 1u) << way;
            const Image* frame = rows.front()->Get<Image>();
            ASSERT_TRUE(frame && frame->GetSprite()) << way;
            EXPECT_TRUE(frame->GetSprite() == Catalogue::Get<Sprite>(ui::theme::Primary.sprite) ||
                        frame->GetSprite() == Catalogue::Get<Sprite>(ui::theme::Premium.sprite))
                << way;
        }
        ASSERT_EQ(PlayScript("tap \"Rise\"\n"), "");
        CombatEnv& env = GameRules::CombatEnv();
        const auto offered = [] { return !script::FindShown("Rise").empty(); };
        bool rose = false;
        for (double played = 0; played < 30; played += 1.0 / 30) {
            Frame();
            if (offered())
                continue;
            if (env.InCombat() || Mediator().Replay().IsRunning()) {
                ASSERT_TRUE(Mediator().IsControlsLocked()) << "at " << played << " s";
                continue;
            }
            rose = true;
            break;
        }
        ASSERT_TRUE(rose) << "the fight did not end";
        EXPECT_GT(env.PlayerHero()->CurrentHealth(), 0);
        EXPECT_EQ(env.GetResurrectionStage(), ResurrectionStage::Finished);
        EXPECT_FALSE(Mediator().IsControlsLocked());
        EXPECT_EQ(RunController(env).GetPending(), Pending::Move) << "the way on is open";
    }
}

// A card that the foe in front keeps from the one behind shows the shield's sign in the hand, before it is aimed; a
// card that reaches every foe does not, and the sign goes with the foe in front.
TEST_F(FightScreenTest, AHandCardThatTheFoeInFrontShieldsShowsTheSignUntilThatFoeFalls) {
    Launch();
    ASSERT_EQ(PlayScript("skip_tutorial\nadvance 3\n"), "");
    UserEnv& user = GameRules::UserEnv();
    for (int slot = 0; slot < 8; ++slot)
        user.SelectSpell(user.HeroKind, slot, slot % 2 == 0 ? "sp_javelin" : "sp_attack");
    // The second map's first fight: a wolf in front of a hunter.
    ASSERT_EQ(StartFirstFight(2), "");
    ASSERT_TRUE(EnemyAt(CombatUnitPosition::FrontCenter));
    ASSERT_TRUE(EnemyAt(CombatUnitPosition::RearCenter));
    const auto signs = [] {
        std::map<std::string, std::set<bool>> shown;
        for (const Ref<SpellCard>& card : Dialogs::FindDialog<BoardUI>()->SpellsPanel->SpellCards()) {
            const Node* sign = card->GetNode().Find(BoardSpellsPanel::GuardSignName);
            shown[card->Source().Data()->SpellData->Kind].insert(sign && sign->IsActiveInHierarchy());
        }
        return shown;
    };
    const auto before = signs();
    ASSERT_TRUE(before.contains("sp_javelin") && before.contains("sp_attack")) << "a hand of both cards";
    EXPECT_EQ(before.at("sp_javelin"), std::set<bool>{true});
    EXPECT_EQ(before.at("sp_attack"), std::set<bool>{false});

    CombatEnv& env = GameRules::CombatEnv();
    const EnemyPtr wolf = EnemyAt(CombatUnitPosition::FrontCenter);
    env.ApplyDamage(*wolf, wolf->CurrentHealth(), false, true);
    env.CheckUnitConditions();
    Mediator().ApplyCombatActions();
    ASSERT_TRUE(PlayOutReplay());
    ASSERT_FALSE(EnemyAt(CombatUnitPosition::FrontCenter));
    for (const auto& [kind, shown] : signs())
        EXPECT_EQ(shown, std::set<bool>{false}) << kind;
}

// Held, the ability's hint stands above the whole panel at the foot of the screen in either language, never over its
// edge: the Russian text takes a line more.
TEST_F(FightScreenTest, TheAbilitysHintStandsAboveTheHeroesPanel) {
    Launch();
    ASSERT_EQ(PlayScript("skip_tutorial\nadvance 3\n"), "");
    ASSERT_EQ(StartFirstFight(2), "");
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        SCOPED_TRACE(static_cast<int>(locale));
        if (locale != Lang::locale()) {
            Lang::SetLocale(locale);
            ASSERT_EQ(PlayScript("relaunch\nwait EndTurnBt 30\nadvance 2\n"), "");
        }
        BoardUI& screen = *Dialogs::FindDialog<BoardUI>();
        ActiveSpellButton& button = screen.HeroPanelView->ActiveSpell();
        button.HintRequested(&button);
        Frame();
        ASSERT_TRUE(screen.ActiveSpellHint->IsShown());
        EXPECT_GE(screen.ActiveSpellHint->HintContent->WorldRect().min.y, screen.BottomBlock->WorldRect().max.y);
        button.HintRequested(nullptr);
    }
    Lang::SetLocale(Lang::Locale::EN);
}

// A fight resumed after the game was closed stands in the arena it stood in, however the screen's own draws fall then.
TEST_F(FightScreenTest, AResumedFightStandsInTheArenaItStoodIn) {
    Launch();
    ASSERT_EQ(PlayScript("skip_tutorial\nadvance 3\n"), "");
    ASSERT_EQ(StartFirstFight(2), "");
    const auto arena = [] {
        const std::vector<CombatBoard*> boards = Scene::Root().GetAllInChildren<CombatBoard>(false);
        return boards.size() == 1 ? boards.front()->ArenaVariant() : -1;
    };
    const int first = arena();
    ASSERT_GE(first, 1);
    for (const std::uint64_t seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(seed);
        Random::ForViews().Seed(seed);
        ASSERT_EQ(PlayScript("relaunch\nwait EndTurnBt 30\nadvance 2\n"), "");
        ASSERT_TRUE(GameRules::CombatEnv().InCombat());
        EXPECT_EQ(arena(), first);
    }
}

// Two cards raised in one press where the second is not paid for: the first is paid and queued, the player is told
// once what is missing, and nothing plays until the next answer, which plays both.
TEST_F(FightScreenTest, AnUpgradeLackingGoldStopsThePressAndThosePaidPlayWithTheNextAnswer) {
    Launch();
    ASSERT_EQ(PlayScript("skip_tutorial\nadvance 3\n"), "");
    DealDistinctDeck();
    ASSERT_EQ(PlayScript("start_level 3\nwait \"Cell 0,1\" 20\nadvance 3\n"), "");
    CombatEnv& env = GameRules::CombatEnv();
    env.CellCardLevelUp(false);
    Mediator().ApplyCombatActions();
    const auto levelOf = [&](const char* kind) {
        for (const PlayerSpell& card : env.PlayerDeck())
            if (card.Spell == kind)
                return env.GetSpellLevel(card);
        ADD_FAILURE() << kind << " is not in the deck";
        return 0;
    };
    const int javelin = levelOf("sp_javelin"), toxic = levelOf("sp_toxic");
    const std::string poor = Lang::GetString("lb_not_enough_gold");
    // Both common: five gold each, and the gold for only one of them when the button is pressed.
    ASSERT_EQ(PlayScript(R"(wait SelectCardLevelUpDialog 10
advance 1
have gold 10
tap "Javelin"
advance 0.5
tap "Toxic Cloud"
advance 0.5
expect OkPrice "10"
have gold 5
tap UpgradeOkBt
)"),
              "");
    Play(0.5);
    EXPECT_EQ(GameRules::UserEnv().GetCost(VOCost::Gold), 0) << "the first is paid";
    EXPECT_EQ(script::FindShown(poor).size(), 1u) << "told once";
    EXPECT_FALSE(Mediator().Replay().IsRunning()) << "nothing plays yet";
    EXPECT_EQ(
        std::ranges::count_if(env.Actions(), [](const QueuedAction& action) { return action.Is<UpgradeCardAction>(); }),
        1);
    EXPECT_FALSE(Mediator().IsControlsLocked());

    ASSERT_EQ(PlayScript(R"(have gold 5
advance 2
tap "Toxic Cloud"
advance 0.5
tap UpgradeOkBt
)"),
              "");
    ASSERT_TRUE(PlayOutReplay());
    EXPECT_FALSE(env.IsActions()) << "both upgrades played";
    EXPECT_EQ(GameRules::UserEnv().GetCost(VOCost::Gold), 0);
    EXPECT_EQ(levelOf("sp_javelin"), javelin + 1) << "paid once, raised once";
    EXPECT_EQ(levelOf("sp_toxic"), toxic + 1);
    EXPECT_EQ(PlayScript("expect UpgradesLeft \"Upgrades left: 0\"\n"), "");
}

constexpr std::uint64_t WitchesSeed = 16;

// Map 6 opens on two witches behind a web mother. Once she has split into two spiderlings, one beside her and one in
// her place, a card let go over either witch's figure strikes that witch and no other: the left one once stepped round
// to the gap on the right, stood on the right one and took the cards meant for it.
TEST_F(FightScreenTest, AfterASpiderSplitACardLetGoOnEachWitchStrikesThatWitch) {
    Launch();
    ASSERT_EQ(PlayScript("skip_tutorial\nadvance 3\n"), "");
    DealOnly("sp_attack");
    // A draw that puts the spiderlings at the front left and in the mother's place.
    Random::SeedAll(WitchesSeed);
    GameRules::ResetGlobalIndexCount(false, true);
    ASSERT_EQ(StartFirstFight(6), "");
    CombatEnv& env = GameRules::CombatEnv();
    const auto at = [](CombatUnitPosition slot) { return EnemyAt(slot); };
    const EnemyPtr left = at(CombatUnitPosition::RearLeft), right = at(CombatUnitPosition::RearRight);
    const EnemyPtr mother = at(CombatUnitPosition::FrontCenter);
    ASSERT_TRUE(left && right && mother) << Outcome(env);
    ASSERT_EQ(left->Kind(), "en_hedge_witch");
    ASSERT_EQ(right->Kind(), "en_hedge_witch");
    ASSERT_EQ(mother->Kind(), "en_web_mother");

    env.ApplyDamage(*mother, mother->CurrentHealth(), false, true);
    env.CheckUnitConditions();
    Mediator().ApplyCombatActions();
    ASSERT_TRUE(PlayOutReplay());
    // The rear row steps aside for the spiderlings, and the split's words fade.
    Play(3);
    ASSERT_TRUE(at(CombatUnitPosition::FrontLeft) && at(CombatUnitPosition::FrontCenter)) << Outcome(env);
    ASSERT_EQ(at(CombatUnitPosition::FrontCenter)->Kind(), "en_spider_summon");
    Renderer::Capture({540, 960}).SavePng(Path(testing::TempDir()) / "vellmoor_witches_after_split.png");

    const CombatBoard& board = *Scene::Root().GetAllInChildren<CombatBoard>().front();
    const auto figureOnScreen = [&](const EnemyPtr& enemy) {
        const BoardUnit* view = board.GetUnitByIndex(enemy->UnitIndex());
        if (!view || !view->UnitPrefab())
            throw std::runtime_error("no figure for " + enemy->Kind());
        return Vec2(Camera::Main()->WorldToScreenPoint(WorldBoundsOf(view->UnitPrefab()->GetNode()).Center()));
    };
    // A blow may be taken by a shield before health.
    const auto standing = [](const EnemyPtr& witch) { return witch->CurrentHealth() + witch->CurrentShield(); };
    for (const auto& [aimed, other] : {std::pair{left, right}, std::pair{right, left}}) {
        SCOPED_TRACE(EnumName(aimed->UnitPosition()));
        const int aimedBefore = standing(aimed), otherBefore = standing(other);
        const Vec2 to = figureOnScreen(aimed);
        CarryFirstCard(to);
        Input::PointerUp(to);
        Frame();
        ASSERT_TRUE(PlayOutReplay());
        EXPECT_LT(standing(aimed), aimedBefore) << Outcome(env);
        EXPECT_EQ(standing(other), otherBefore) << Outcome(env);
    }
}

/// A phone's screen and a language, for the words that tell why a card went back.
struct RefusalScreen {
    Vec2i size;
    Lang::Locale locale;
};

/// A card lifted before a move and let go while it plays, whose drop the rules then refuse.
class HeldCardRefusalTest : public FightScreenTest, public testing::WithParamInterface<RefusalScreen> {
protected:
    void TearDown() override {
        Screen::SetSize({540, 960});
        Lang::SetLocale(Lang::Locale::EN);
    }

    /// Lifts the first card of the hand and carries it over the foe's figure, still held.
    static void LiftOver(const EnemyPtr& foe) {
        const CombatBoard& board = *Scene::Root().GetAllInChildren<CombatBoard>().front();
        const BoardUnit* view = board.GetUnitByIndex(foe->UnitIndex());
        ASSERT_TRUE(view && view->UnitPrefab());
        CarryFirstCard(Vec2(Camera::Main()->WorldToScreenPoint(WorldBoundsOf(view->UnitPrefab()->GetNode()).Center())));
        ASSERT_TRUE(Dialogs::FindDialog<BoardUI>()->SpellsPanel->IsDragActive());
    }

    /// The foe falls, and the move that shows it starts; with the last foe the fight ends.
    static void FellInTheNextMove(const EnemyPtr& foe) {
        CombatEnv& env = GameRules::CombatEnv();
        env.ApplyDamage(*foe, foe->CurrentHealth(), false, true);
        ASSERT_FALSE(env.CheckUnitConditions());
        if (env.Enemies().empty())
            env.CompleteCombatMode();
        Mediator().ApplyCombatActions();
        Frame();
        ASSERT_TRUE(Mediator().IsControlsLocked());
    }

    /// Lets the held card go where it is while the move plays, and plays until the words of the refusal show; gives
    /// the failure of the checks of what the player reads then, empty when they pass.
    static std::string LetGoAndRead(std::string_view key, std::string_view shot) {
        const BoardSpellsPanel& hand = *Dialogs::FindDialog<BoardUI>()->SpellsPanel;
        Input::PointerUp(Input::PointerPosition());
        Frame();
        if (!hand.HoldsRelease())
            return "the card did not wait for the move";
        const std::string words = Lang::GetString(std::string(key));
        const std::string failed =
            PlayScript(fmt::format("wait \"{}\" 30\nexpect no TargetMark\nadvance 0.3\nexpect_legible\n", words));
        Renderer::Capture(Screen::Size()).SavePng(Path(testing::TempDir()) / std::string(shot));
        return failed.empty() ? PlayScript("expect_fight_clear\n") : failed;
    }
};

// A card let go during a move whose foe falls in that move, or whose hand goes with the fight, comes back saying why,
// in words that read over the fight on either phone and in either language, and the aim that it showed goes with it.
TEST_P(HeldCardRefusalTest, ACardThatWaitedOutAMoveSaysWhyItWasNotPlayed) {
    Launch();
    ASSERT_EQ(PlayScript("skip_tutorial\nadvance 3\n"), "");
    DealOnly("sp_attack");
    Lang::SetLocale(GetParam().locale);
    Screen::SetSize(GetParam().size);
    ASSERT_EQ(StartFirstFight(2), "");
    CombatEnv& env = GameRules::CombatEnv();
    const auto at = [](CombatUnitPosition slot) { return EnemyAt(slot); };
    const EnemyPtr wolf = at(CombatUnitPosition::FrontCenter), poacher = at(CombatUnitPosition::RearCenter);
    ASSERT_TRUE(wolf && poacher) << Outcome(env);
    const std::string screen = fmt::format("{}x{}_{}", GetParam().size.x, GetParam().size.y,
                                           GetParam().locale == Lang::Locale::EN ? "en" : "ru");

    // A card is held over the wolf, and the wolf falls in the move that plays.
    LiftOver(wolf);
    FellInTheNextMove(wolf);
    EXPECT_EQ(LetGoAndRead(CardCaster::TargetGoneKey, "vellmoor_target_gone_" + screen + ".png"), "");
    EXPECT_EQ(poacher->CurrentHealth(), poacher->CurrentMaxHealth()) << "the card went to the other foe";
    ASSERT_TRUE(PlayOutReplay());
    Play(2);

    // A card is held over the poacher, the last foe, when it falls: the hand goes with the fight.
    LiftOver(poacher);
    FellInTheNextMove(poacher);
    EXPECT_EQ(LetGoAndRead(BoardSpellsPanel::CardGoneKey, "vellmoor_card_gone_" + screen + ".png"), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, HeldCardRefusalTest,
                         testing::Values(RefusalScreen{{540, 960}, Lang::Locale::EN},
                                         RefusalScreen{{540, 1200}, Lang::Locale::EN},
                                         RefusalScreen{{540, 960}, Lang::Locale::RU},
                                         RefusalScreen{{540, 1200}, Lang::Locale::RU}));

/// A prize chest opened on the fourth map, plain or turned into a mimic, whose foe is then felled.
class ChestGoldTest : public FightScreenTest, public testing::WithParamInterface<bool> {
protected:
    /// Adds the label's values, each time it changes, over some seconds of play.
    static void WatchGold(double seconds, std::vector<int>& seen) {
        for (double played = 0; played < seconds; played += 1.0 / 30) {
            Frame();
            const BoardUI* screen = Dialogs::FindDialog<BoardUI>();
            if (screen && (seen.empty() || seen.back() != screen->GoldValue()))
                seen.push_back(screen->GoldValue());
        }
    }

    static void FellEveryFoe() {
        CombatEnv& env = GameRules::CombatEnv();
        for (const auto& foe : CombatEnv::EnemyList(env.Enemies()))
            env.ApplyDamage(*foe, foe->CurrentHealth(), false, true);
        ASSERT_FALSE(env.CheckUnitConditions());
        ASSERT_TRUE(env.Enemies().empty());
        env.CompleteCombatMode();
        Mediator().ApplyCombatActions();
    }

    /// A seed whose first draw of even chances comes out as asked.
    static std::uint64_t SeedForFirstDraw(bool success) {
        for (std::uint64_t seed = 1;; ++seed) {
            Random::SeedAll(seed);
            if (Utils::TestPercent(50) == success)
                return seed;
        }
    }
};

// The gold won at a prize chest flies to the counter, which counts up to what the player now has and no further: the
// chest's gold, or for a mimic its kill's gold and the chest's prize, both paid as the fight ends. The game opened
// again goes on from the same sum.
TEST_P(ChestGoldTest, TheCounterCountsUpToTheGoldThatTheChestPaid) {
    const bool mimic = GetParam();
    Launch();
    ASSERT_EQ(PlayScript("skip_tutorial\nadvance 3\n"), "");
    UserEnv& user = GameRules::UserEnv();
    for (int map = 1; map <= 3; ++map)
        user.CompleteLevel(map, CombatDifficulty::Normal);
    ASSERT_EQ(StartFirstFight(4), "");
    FellEveryFoe();
    ASSERT_TRUE(PlayOutReplay());
    ASSERT_EQ(PlayScript("wait \"Cell -1,2\" 20\nadvance 1\n"), "");
    CombatEnv& env = GameRules::CombatEnv();
    const int before = user.GetCost(VOCost::Gold);
    ASSERT_EQ(Dialogs::FindDialog<BoardUI>()->GoldValue(), before);

    Random::SeedAll(SeedForFirstDraw(mimic));
    ASSERT_EQ(PlayScript("tap \"Cell -1,2\"\n"), "");
    std::vector<int> seen;
    WatchGold(6, seen);
    ASSERT_EQ(env.InCombat(), mimic);
    if (mimic) {
        ASSERT_EQ(PlayScript("wait EndTurnBt 20\nadvance 2\n"), "");
        FellEveryFoe();
        WatchGold(10, seen);
    }
    // Every prize chest holds 10 gold; a mimic's kill pays six times a foe's 2, and lands first.
    const int now = user.GetCost(VOCost::Gold);
    EXPECT_EQ(now, before + (mimic ? 22 : 10));
    const std::vector<int> counted =
        mimic ? std::vector{before, before + 12, before + 22} : std::vector{before, before + 10};
    EXPECT_EQ(seen, counted) << "the label counts each landing once, and never jumps ahead";

    ASSERT_EQ(PlayScript("relaunch\n"), "");
    ASSERT_TRUE(PlayUntil([] { return Dialogs::FindDialog<BoardUI>() != nullptr; }, 30)) << "the run goes on";
    Play(2);
    EXPECT_EQ(GameRules::UserEnv().GetCost(VOCost::Gold), now);
    EXPECT_EQ(Dialogs::FindDialog<BoardUI>()->GoldValue(), now);
}

INSTANTIATE_TEST_SUITE_P(Chest, ChestGoldTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Mimic" : "Plain"; });

} // namespace
} // namespace vm::game
