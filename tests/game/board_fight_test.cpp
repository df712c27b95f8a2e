/*
 * Drives the real combat board frame by frame and compares its views with the state that the rules
 * hold. Most tests open a fight, call EnterCombat to bring up the arena, spawn the foes' views,
 * and then let Run move the frames on. Long actions return tasks, which a test keeps in locals:
 * after enough frames it checks IsDone and calls Result, which throws if the action failed. The
 * board, the run and the sandbox log come from the fixture and are shared by the helpers. Rules
 * and views are matched by unit index, so tests that need an unseen unit use an index that no view
 * has.
 */
#include "board_fixture.h"
#include "engine/animation/animator.h"
#include "engine/assets/catalogue.h"
#include "engine/render/camera.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "game/combat/board/board_marks.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/cell_content_view.h"
#include "game/combat/board/cell_drop.h"
#include "game/combat/board/combat_scene.h"
#include "game/combat/board/enemy_bar.h"
#include "game/combat/playback/action_replay.h"
#include "game/combat/screen/board_ui.h"
#include "game/combat/screen/screen_stage.h"
#include "rules/config/conf.h"

#include <algorithm>

namespace vm::test {
namespace {

using game::BoardEnemyBar;
using game::BoardUnit;
using game::CellDrop;
using game::CombatScene;
using game::EnemyBarsLayer;
using game::HexagonalCell;
using game::LootFlight;
using game::SelectCellEffectPrefab;

// Adds a canvas and the foes' views to the fixture as separate steps, because the tests need them
// at different moments: some spawn foes while the arena is still rising, and some bring in only a
// foe of their own making.
class BoardFightTest : public BoardFixture {
protected:
    /// A screen canvas over the board, as the combat screen has.
    Node& Hud() {
        Node& hud = Node::Create("Hud");
        hud.Add<Canvas>();
        return hud;
    }
    /// Puts the fight's enemies in the arena, as the replay does when the fight opens.
    void ShowEnemies() {
        // The spawn tasks are not kept, so nothing can ask them whether they are done; the time
        // given to Run below has to cover them. Those frames also move on whatever else is in
        // progress, such as an entry that the caller has started.
        for (const UpdateEnemyData& enemy : Env().CreateUpdateEnemyData())
            board->SpawnEnemy(enemy, true).Forget();
        Run(0.3f);
    }
};

TEST_F(BoardFightTest, TheArenaRisesWithTheHeroFacingItsAnimatedFoes) {
    for (const BoardMapBiome biome : {BoardMapBiome::Forest, BoardMapBiome::Japan}) {
        OpenFight(4, biome);
        // The task is held rather than waited for, so that the foes are spawned during the
        // animated entry. The entry has the 0.3 s inside ShowEnemies and the second after it to
        // finish.
        const Task<> entered = board->EnterCombat(false);
        ShowEnemies();
        Run(1.0f);
        ASSERT_TRUE(entered.IsDone());
        entered.Result();
        EXPECT_TRUE(board->CombatMode());
        const CombatScene& arena = *board->GetCombatScene();
        EXPECT_TRUE(arena.GetNode().IsActive());
        EXPECT_EQ(arena.SceneRoot().LocalScale(), Vec3(1));
        // The hero's container is placed in the same local space as the arena's positions, so the
        // two compare directly; the framing test at the end relies on this too.
        EXPECT_EQ(board->PlayerUnit().BoardUnitContainer().LocalPosition(), arena.GetPlayerPosition());
        for (const auto& cell : board->Cells())
            EXPECT_FALSE(cell->GetNode().IsActive()) << "the board makes way for the arena";
        ASSERT_EQ(board->EnemyUnitsList().size(), Env().Enemies().size());
        for (const auto& enemy : Env().Enemies()) {
            BoardUnit* view = board->GetUnitByIndex(enemy->UnitIndex());
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(view->IsLoaded());
            EXPECT_EQ(view->CacheKind(), enemy->Kind());
            // At its slot; one of the rear row may have stepped aside for what stands in front of it.
            const Vec3 at = view->GetNode().LocalPosition(), slot = arena.GetEnemyPosition(enemy->UnitPosition());
            // Only height and depth must match the slot exactly. The sideways check below measures
            // from the middle of the enemy area, not from the slot, with 1e-4 allowed for float
            // rounding.
            EXPECT_EQ(Vec2(at.y, at.z), Vec2(slot.y, slot.z));
            EXPECT_LE(std::abs(at.x - arena.EnemyArea().LocalPosition().x), CombatScene::MaxAside + 1e-4f);
            ASSERT_NE(view->GetAnimator(), nullptr) << enemy->Kind();
        }

        // Figures are alive: the hero idles, a foe attacks and then idles again.
        ASSERT_NE(board->PlayerUnit().GetAnimator(), nullptr);
        EXPECT_EQ(board->PlayerUnit().GetAnimator()->CurrentState().name, "Idle");
        const int foe = Env().Enemies().front()->UnitIndex();
        const Task<> attack = board->PlayUnitClip(foe, "Attack");
        // A fifth of a second falls inside the attack clip, and the further second outlasts it, so
        // one clip is seen both playing and finished.
        Run(0.2f);
        EXPECT_EQ(board->GetUnitByIndex(foe)->GetAnimator()->CurrentState().name, "Attack");
        Run(1.0f);
        EXPECT_TRUE(attack.IsDone());

        Node& hud = Hud();
        // The bars are built once the arena has settled. Each panel is given the current action
        // counter, against which the bar later judges whether an update is out of date.
        EnemyBarsLayer& bars = EnemyBarsLayer::Create(hud, board);
        for (const UpdateEnemyData& enemy : Env().CreateUpdateEnemyData())
            bars.AddEnemyPanel(enemy, Env().RunActionCounter());
        Run(0.5f);
        for (BoardEnemyBar* bar : bars.Bars()) {
            EXPECT_TRUE(bar->GetNode().IsActive());
            EXPECT_EQ(bar->HealthText(), std::to_string(bar->Data().CurrentHealth));
        }
        // The triangle and draw call figures are read right after this capture and before the
        // screen changes size, so that the budget is checked on the crowded picture with arena,
        // figures and bars together.
        const Bitmap picture = Renderer::Capture({540, 960});
        picture.SavePng(Path(testing::TempDir()) / fmt::format("vellmoor_arena_{}.png", EnumName(biome)));
        EXPECT_LT(VisibleTriangles(), 15000);
        EXPECT_LT(Renderer::DrawCalls(), 150);
        std::cout << "arena " << EnumName(biome) << ": " << VisibleTriangles() << " triangles, "
                  << Renderer::DrawCalls() << " draw calls\n";
        // The wider screen is only for a second picture. The size has to be put back before the
        // loop goes on, since it is global and the next biome is captured at 540 by 960 again.
        Screen::SetSize({768, 1024});
        Run(0.1f);
        Renderer::Capture({768, 1024})
            .SavePng(Path(testing::TempDir()) / fmt::format("vellmoor_arena_{}_768.png", EnumName(biome)));
        Screen::SetSize({540, 960});
        hud.Destroy();
        // The loop opens another fight in the same fixture, so this one is taken down by hand. The
        // board goes first and gets a few frames to leave the scene, and only then is the run that
        // it was showing closed and released.
        board->GetNode().Destroy();
        Run(0.1f);
        run->Close();
        run.reset();
    }
}

TEST_F(BoardFightTest, AnAimedCardRingsTheUnitsThatItWouldHitWithTheMainTargetMarked) {
    OpenFight(4, BoardMapBiome::Forest);
    const Task<> entered = board->EnterCombat(true);
    ShowEnemies();
    Run(0.5f);
    entered.Result();
    // Reads a unit's ring as a pair: whether it is shown, and whether it is marked as the main
    // target. The ring's node must exist even while hidden, because a missing one fails in Require
    // instead of passing for no ring.
    const auto ring = [&](const CombatUnit& unit) {
        BoardUnit& view = Require(board->GetUnitByIndex(unit.UnitIndex()), "The unit's view");
        Node& node = Require(view.GetNode().Find("SelectRing"), "The unit's ring");
        return std::pair{node.IsActive(), Require(node.Get<SelectCellEffectPrefab>(), "The ring").IsPrimaryTarget()};
    };
    const std::vector<EnemyPtr>& enemies = Env().Enemies();
    ASSERT_FALSE(enemies.empty());
    const UnitPtr hero = Env().PlayerHero();
    for (const EnemyPtr& enemy : enemies)
        EXPECT_FALSE(ring(*enemy).first) << "no ring before a card is aimed";

    // Each entry pairs a unit with its main target flag. The foe is given false and the hero true,
    // so the expected pairs are (true, false) and (true, true); this shows that the mark follows
    // the flag and not the order of the list or the side of the unit.
    board->SetBoardTargets({}, {{enemies.front(), false}, {hero, true}});
    EXPECT_EQ(ring(*enemies.front()), std::pair(true, false));
    EXPECT_EQ(ring(*hero), std::pair(true, true));
    for (std::size_t i = 1; i < enemies.size(); ++i)
        EXPECT_FALSE(ring(*enemies[i]).first) << "only what the drop hits is ringed";
    // A new list replaces the old one and does not add to it: the hero is left out here and loses
    // its ring with no separate call to clear it. The empty list further down clears the rest in
    // the same way.
    board->SetBoardTargets({}, {{enemies.front(), true}});
    EXPECT_EQ(ring(*enemies.front()), std::pair(true, true));
    EXPECT_EQ(ring(*hero), std::pair(false, true)) << "a ring that goes is left marked as the main one";
    board->SetBoardTargets({}, {});
    for (const EnemyPtr& enemy : enemies)
        EXPECT_FALSE(ring(*enemy).first);
}

TEST_F(BoardFightTest, AResumedFightPutsCameraAndBackgroundWhereTheRisingArenaEnds) {
    // Entering at once, as a relaunch mid-fight does, must frame the arena as the animated entry ends.
    std::vector<std::pair<Vec3, Vec3>> framed;
    // The animated entry runs first and the immediate one second, so framed[0] is the reference
    // that framed[1] has to match.
    for (const bool isNow : {false, true}) {
        OpenFight(4, BoardMapBiome::Forest);
        const Task<> entered = board->EnterCombat(isNow);
        Run(1.5f);
        ASSERT_TRUE(entered.IsDone());
        entered.Result();
        ASSERT_NE(board->Background(), nullptr);
        // The positions are copied out as values because the board, with its camera and
        // background, is destroyed before the two entries are compared.
        framed.emplace_back(board->CameraRig().GetNode().LocalPosition(), board->Background()->LocalPosition());
        board->GetNode().Destroy();
        Run(0.1f);
        run->Close();
        run.reset();
    }
    EXPECT_LT(glm::distance(framed[0].first, framed[1].first), 1e-3f);
    EXPECT_LT(glm::distance(framed[0].second, framed[1].second), 1e-3f) << "the background sits behind the arena";
}

TEST_F(BoardFightTest, TheHeroVanishesIntoTheFightAsTheEnemyStrikesAndComesBackInTheArena) {
    Open(4, BoardMapBiome::Forest);
    // An enemy's cell of the board, whichever; the step does not ask whether it is near.
    HexagonalCell* cell = nullptr;
    // The loop does not stop at a match, so the last enemy cell that has content is taken. Cells
    // may be empty or carry no data, hence the checks before the type is read.
    for (const auto& view : board->Cells())
        if (view && view->Data() && view->Data()->Type == BoardCellType::Enemy && view->Content())
            cell = view.Get();
    ASSERT_NE(cell, nullptr) << "the map shows an enemy on its cell";
    const MapPos at{cell->Data()->PosX, cell->Data()->PosY};
    Node& hero = board->PlayerUnit().BoardUnitContainer();
    const float step = Conf::GameplayConfig.PlayerMoveDuration;
    const Task<> stepped = board->StepIntoFight(at);
    // The two scale checks fall at 50% and 95% of the step, on either side of the moment when the
    // shrinking starts: the scale is still 1 at the first and below 1 at the second.
    Run(step * 0.5f);
    EXPECT_FLOAT_EQ(hero.LocalScale().x, 1) << "whole for most of the step";
    Run(step * 0.45f);
    EXPECT_LT(hero.LocalScale().x, 1) << "shrinking into the fight";
    Run(3.0f);
    ASSERT_TRUE(stepped.IsDone());
    stepped.Result();
    EXPECT_TRUE(cell->Content()->IsActivated()) << "the enemy's figure dissolves from the board";
    // The step leaves the hero shrunk, so entering the arena has to restore its scale; otherwise
    // the fight would open with no hero to be seen.
    const Task<> entered = board->EnterCombat(false);
    Run(1.5f);
    entered.Result();
    EXPECT_FLOAT_EQ(hero.LocalScale().x, 1) << "and the hero stands whole in the arena";
}

TEST_F(BoardFightTest, ASummonThatDiedUnseenIsRetiredWithoutAView) {
    OpenFight(4, BoardMapBiome::Forest);
    board->EnterCombat(true).Result();
    ShowEnemies();
    const std::size_t shown = board->EnemyUnitsList().size();
    // No unit of this fight has this index. Every call below that is given it has to finish
    // quietly, because a summon can die in the rules before the board has made a view for it.
    constexpr int Unseen = 9999;
    const Task<> retired = board->RetireEnemy(Unseen);
    board->MoveToRemoveEnemy(Unseen);
    // The log is emptied after the two removal calls, so that the first warning read below can
    // only come from showing the messages.
    sandbox.log.warnings.clear();
    const Task<> texts =
        board->ShowMessages({{Unseen, "12", VOSpellHitType::None}, {CombatActionMessage::NoUnit, "+5", {}}}, 0.1f);
    ASSERT_FALSE(sandbox.log.warnings.empty());
    // The warning names the message that failed and then lists the whole batch, including the
    // entry that is meant for no unit and is printed with target -1.
    EXPECT_NE(sandbox.log.warnings.front().find("ShowMessage Error at 9999 with message: 12\nMessages data:\n"
                                                "target: 9999, message: 12;\ntarget: -1, message: +5;\n"),
              std::string::npos)
        << sandbox.log.warnings.front();
    board->FloatText(Unseen, "7", VOSpellHitType::Fire);
    const Task<> hit = board->HitUnit(Unseen, false);
    Run(0.5f);
    // The list holds pointers because an initializer list copies its elements, and these are the
    // very tasks that have to be asked for their results.
    for (const Task<>* task : {&retired, &texts, &hit}) {
        ASSERT_TRUE(task->IsDone());
        EXPECT_NO_THROW(task->Result());
    }
    EXPECT_EQ(board->EnemyUnitsList().size(), shown);

    // A hit's texts float once, whichever caller comes first.
    const int target = Env().Enemies().front()->UnitIndex();
    UnitActionAttackData hitData;
    hitData.AddMessage("5", target);
    // Showing a target's texts takes its entry out of the hit's data. That is what keeps them from
    // floating twice when both the cast and another caller show the same hit; the second call
    // finds no entry and must accept that.
    board->ShowUnitActions(hitData, target);
    EXPECT_FALSE(hitData.Data.contains(target));
    board->ShowUnitActions(hitData, target);

    // A real death: the view dissolves and goes, and is found by index only until then.
    const int dying = Env().Enemies().front()->UnitIndex();
    // From here the foe no longer answers for its place, while its view can still be reached by
    // index until RemoveEnemy is done. Texts and effects can therefore still find the dying
    // figure. The rules are untouched, so Env still lists the enemy and its position can be read.
    board->MoveToRemoveEnemy(dying);
    EXPECT_EQ(board->GetUnitByPosition(Env().Enemies().front()->UnitPosition()), nullptr);
    EXPECT_NE(board->GetUnitByIndex(dying), nullptr);
    const Task<> removed = board->RemoveEnemy(dying);
    Run(2.0f);
    ASSERT_TRUE(removed.IsDone());
    removed.Result();
    EXPECT_EQ(board->GetUnitByIndex(dying), nullptr);
    EXPECT_EQ(board->EnemyUnitsList().size(), shown - 1);
}

/// The replay's calls that reach the arena, played on the real board.
class ArenaStage : public game::EmptyStage {
public:
    explicit ArenaStage(game::CombatBoard& board) : board(board) {}
    Task<> SpawnEnemy(UpdateEnemyData enemy, bool isNow) override { return board.SpawnEnemy(std::move(enemy), isNow); }
    Task<> RetireEnemy(int unitIndex) override { return board.RetireEnemy(unitIndex); }
    // The board is not owned: it has to outlive this stage and any replay that plays on it.
    game::CombatBoard& board;
};

// Answers false to both questions and ignores the other calls, so that a replay can run to its end
// with no combat screen behind it and nobody to close a dialog.
class QuietHost : public game::ReplayHost {
public:
    void ChangeLockControls(bool) override {}
    bool PlayerNewTurnActions() override { return false; }
    bool ShowMasteryDialog() override { return false; }
    void ShowTutorialStep() override {}
};

// A summon that dies within the input that brought it in: the rules free its place at once, and the replay shows it
// come and go without an error.
TEST_F(BoardFightTest, ASummonThatDiesAsItComesFreesItsPlaceAndItsViewIsRetired) {
    OpenFight(4, BoardMapBiome::Forest);
    board->EnterCombat(true).Result();
    ShowEnemies();
    Drain();
    const std::size_t shown = board->EnemyUnitsList().size();
    const std::size_t before = Env().Enemies().size();
    Env().SpawnEnemies("en_spider_summon", 1);
    ASSERT_EQ(Env().Enemies().size(), before + 1) << "there was a free place for the summon";
    // The shared pointer keeps the summon alive after the rules have dropped it from their list,
    // since its position and index are still read once it is dead.
    const std::shared_ptr<CombatEnemy> summon = Env().Enemies().back();
    const CombatUnitPosition place = summon->UnitPosition();
    // The damage exceeds the summon's health by 1000, and the check of conditions follows at once.
    // Both happen before the replay shows anything, so the summon is born and dead in the rules
    // while the board has yet to hear of it.
    Env().ApplyDamage(*summon, summon->CurrentHealth() + 1000, false, true);
    Env().CheckUnitConditions();
    ASSERT_EQ(Env().Enemies().size(), before) << "the summon died at once";
    EXPECT_TRUE(std::ranges::none_of(Env().Enemies(), [&](const auto& enemy) {
        return enemy->UnitPosition() == place;
    })) << "the rules hold the places, and the dead summon's is free again";

    ArenaStage stage(*board);
    QuietHost host;
    game::ActionReplay replay(*run, stage, host);
    sandbox.log.errors.clear();
    replay.Apply();
    // The limit of 600 frames at 30 a second is 20 s of game time. A replay that gets stuck then
    // fails the check below instead of hanging the test run.
    for (int frame = 0; frame < 600 && replay.IsRunning(); ++frame)
        FrameLoop::Tick(1.0 / 30);
    EXPECT_FALSE(replay.IsRunning());
    // The streamed message is evaluated only if the check fails, so front() is never called on an
    // empty list of errors.
    EXPECT_TRUE(sandbox.log.errors.empty()) << sandbox.log.errors.front();
    Run(0.5f);
    EXPECT_EQ(board->GetUnitByIndex(summon->UnitIndex()), nullptr) << "its view came and went";
    EXPECT_EQ(board->EnemyUnitsList().size(), shown);
}

// A foe felled by a hit loses its bar at once; the hit's number then rises from over its figure, not from the middle
// of the screen.
TEST_F(BoardFightTest, AFelledFoesNumberRisesFromOverItsFigure) {
    OpenFight(4, BoardMapBiome::Forest);
    board->EnterCombat(true).Result();
    Run(1.0f);
    Node& hud = Hud();
    game::BoardUI& screen = ui::View<game::BoardUI>().Instantiate(hud);
    screen.SetBoard(board);
    Run(0.2f);
    // A foe to one side, so that its place and the middle of the screen differ.
    UpdateEnemyData left = Env().CreateUpdateEnemyData().front();
    // The foe is a copy of a real one with a new index and a place on the left. ShowEnemies is not
    // called in this test, so no other spawned figure shares the arena with it.
    left.UnitIndex = 900;
    left.UnitPosition = CombatUnitPosition::FrontLeft;
    board->SpawnEnemy(left, true).Forget();
    Run(0.5f);
    const int foe = left.UnitIndex;
    // The reference is taken before the foe is marked for removal. It stays valid below because
    // MoveToRemoveEnemy does not destroy the view, and RemoveEnemy is not called here.
    BoardUnit& unit = *board->GetUnitByIndex(foe);
    board->MoveToRemoveEnemy(foe);
    screen.FloatUnitText(foe, nullptr, "210", ui::theme::Cream);
    // Only a moment passes, so that the text has been laid out but has not yet risen far from
    // where it started.
    Run(0.05f);
    Node* text = nullptr;
    for (TextLabel* label : screen.TextLayer().GetAllInChildren<TextLabel>())
        if (label->GetText() == "210")
            text = &label->GetNode();
    ASSERT_NE(text, nullptr);
    const Vec3 figure = board->CameraRig().Lens().WorldToScreenPoint(unit.GetNode().Position());
    const Rect shown = text->WorldRect();
    // Guards the sense of the next check. If the figure stood 70 pixels from the middle, a text
    // wrongly placed in the middle would be 70 away and fail the tolerance of 40; with the figure
    // near the middle, both places would pass.
    ASSERT_GT(std::abs(figure.x - static_cast<float>(Screen::Width()) / 2), 60);
    EXPECT_NEAR(shown.Center().x, figure.x, 40) << "over its figure";
    EXPECT_GT(shown.min.y, figure.y) << "above its feet";
    hud.Destroy();
}

// A text has something to float over while the fighter has its panel, its bar or, once fallen, its figure; after that
// the replay warns of it, and it floats free.
TEST_F(BoardFightTest, ATextKeepsItsAnchorUntilTheFallenFiguresViewHasGone) {
    OpenFight(4, BoardMapBiome::Forest);
    board->EnterCombat(true).Result();
    ShowEnemies();
    Node& hud = Hud();
    game::BoardUI& screen = ui::View<game::BoardUI>().Instantiate(hud);
    game::ScreenStage stage(screen, *run);
    stage.SetBoard(board);
    const std::vector<UpdateEnemyData> foes = Env().CreateUpdateEnemyData();
    stage.AddEnemyBars(foes);
    Run(0.2f);
    const int foe = foes.front().UnitIndex;
    EXPECT_TRUE(stage.HasTextAnchor(Env().PlayerHero()->UnitIndex())) << "the hero's panel";
    EXPECT_TRUE(stage.HasTextAnchor(foe)) << "its bar";
    // With the bar gone, the anchor falls back to the figure, which is still on the board because
    // nothing has retired it yet.
    stage.RemoveEnemyBar(foe);
    EXPECT_TRUE(stage.HasTextAnchor(foe)) << "its fallen figure";
    // Retiring takes the figure away over several frames, and the anchor is lost only once the
    // view has gone. Two seconds leave room for the whole of it.
    const Task<> retired = stage.RetireEnemy(foe);
    Run(2.0f);
    ASSERT_TRUE(retired.IsDone());
    retired.Result();
    EXPECT_FALSE(stage.HasTextAnchor(foe)) << "its view has gone";
    EXPECT_FALSE(stage.HasTextAnchor(9999)) << "a summon never shown";
    // The foe now has neither bar nor view, so this takes the path without an anchor. The label
    // must still be made, or the player would miss the number altogether.
    stage.FloatText(foe, "12", VOSpellHitType::None);
    Run(0.05f);
    const auto labels = screen.TextLayer().GetAllInChildren<TextLabel>();
    EXPECT_TRUE(std::ranges::any_of(labels, [](const TextLabel* label) { return label->GetText() == "12"; }))
        << "the text floats all the same";
    hud.Destroy();
}

TEST_F(BoardFightTest, ASixFoeFightStaysWithinTheBudget) {
    OpenFight(4, BoardMapBiome::Japan);
    const Task<> entered = board->EnterCombat(false);
    // The first enemy of the fight serves as a template: its index, place and configuration are
    // replaced for each of the six, and the rest of its data is shared.
    const std::vector<UpdateEnemyData> present = Env().CreateUpdateEnemyData();
    std::vector<std::string> kinds;
    // Takes the first six configured kinds that have a prefab to load, skipping rows without a
    // model. The figures therefore differ from each other, which costs more to draw than six of
    // one kind.
    for (const VOCombatEnemy& row : Conf::CombatEnemies)
        if (kinds.size() < 6 && Catalogue::Exists<Prefab>("Units/Enemy/" + row.Kind + "/" + row.Kind + ".prefab"))
            kinds.push_back(row.Kind);
    // This has to stop the test and not merely fail it, because the loop below reads kinds[0] to
    // kinds[5].
    ASSERT_EQ(kinds.size(), 6u);
    for (int slot = 0; slot < 6; ++slot) {
        UpdateEnemyData enemy = present.front();
        // The slots 0 to 5 become the indices 100 to 105, and the same number is cast to the place
        // in the arena, so the six foes fill six different places.
        enemy.UnitIndex = 100 + slot;
        enemy.UnitPosition = static_cast<CombatUnitPosition>(slot);
        enemy.UnitConf = Conf::CombatEnemies.Find(kinds[static_cast<std::size_t>(slot)]);
        board->SpawnEnemy(enemy, true).Forget();
    }
    Node& hud = Hud();
    EnemyBarsLayer& bars = EnemyBarsLayer::Create(hud, board);
    for (int slot = 0; slot < 6; ++slot)
        if (BoardUnit* unit = board->GetUnitByIndex(100 + slot)) {
            UpdateEnemyData enemy = present.front();
            enemy.UnitIndex = unit->UnitIndex();
            bars.AddEnemyPanel(enemy, Env().RunActionCounter());
        }
    // These are the first frames since the entry began, so the arena's rise and the loading of all
    // six foes share this second and a half.
    Run(1.5f);
    entered.Result();
    Renderer::Capture({540, 960}).SavePng(Path(testing::TempDir()) / "vellmoor_arena_six.png");
    std::cout << "six foes: " << VisibleTriangles() << " triangles, " << Renderer::DrawCalls() << " draw calls\n";
    EXPECT_LT(VisibleTriangles(), 15000);
    EXPECT_LT(Renderer::DrawCalls(), 150);
}

TEST_F(BoardFightTest, ACastPlaysTheCastersClipThenEachTargetsReaction) {
    OpenFight(4, BoardMapBiome::Badlands);
    board->EnterCombat(true).Result();
    ShowEnemies();
    const int foe = Env().Enemies().front()->UnitIndex();
    const int hero = Env().PlayerHero()->UnitIndex();
    UnitAction attack;
    attack.caster = {foe, false};
    attack.animation = "Attack";
    UnitActionAttackData hit;
    hit.targets = {hero};
    hit.SetUnitHitType(hero, UnitHitType::ShieldHit);
    attack.actionAttackData.push_back(hit);
    std::vector<std::string> heroStates;
    // The event is raised for every animator, so the handler needs the hero's id to leave out the
    // states that the attacking foe enters.
    const int heroAnimator = board->PlayerUnit().GetAnimator()->InstanceId();
    // The connection is declared after the locals that its handler captures by reference, so it is
    // destroyed before them.
    const Connection watch =
        Animator::StateEntered().Subscribe([&](Animator& animator, const AnimatorStateInfo& state) {
            if (animator.InstanceId() == heroAnimator)
                heroStates.push_back(state.name);
        });
    const Task<> cast = board->PlayCast(attack);
    Run(0.2f);
    EXPECT_EQ(board->GetUnitByIndex(foe)->GetAnimator()->CurrentState().name, "Attack");
    Run(3.0f);
    EXPECT_FALSE(heroStates.empty()) << "the hero reacts to the hit";
    ASSERT_TRUE(cast.IsDone());
    cast.Result();

    // A caster or a target with no view leaves the rest of the cast to play.
    UnitAction unseen = attack;
    unseen.caster = {9999, false};
    // One target has a view and the other has none, and the caster has none either. The foe
    // reaching its dead state below shows that neither gap stops the cast before it gets to the
    // targets that can be shown.
    unseen.actionAttackData.front().targets = {foe, 9998};
    unseen.actionAttackData.front().SetUnitHitType(foe, UnitHitType::Death);
    const Task<> second = board->PlayCast(unseen);
    Run(3.0f);
    ASSERT_TRUE(second.IsDone());
    second.Result();
    EXPECT_TRUE(board->GetUnitByIndex(foe)->UnitPrefab()->IsDeadState());
}

TEST_F(BoardFightTest, TheBoardComesBackWhenTheFightEnds) {
    OpenFight(4, BoardMapBiome::Outland);
    EXPECT_NE(board->PlayerUnit().Unit(), nullptr) << "the hero's fighter outlives the reload of its model";
    board->EnterCombat(true).Result();
    // Entering twice is an error that arrives through the task's result. Leaving twice is refused
    // in the same way at the end of the test, so callers must keep the two calls in pairs.
    EXPECT_THROW(board->EnterCombat(true).Result(), Error);
    ShowEnemies();
    // A hint over a figure stays on the screen however high the figure stands.
    for (const auto& unit : board->EnemyUnitsList())
        EXPECT_LE(unit->GetUnitHintPosition().y, static_cast<float>(Screen::Height()) - 20);
    const Task<> left = board->ExitCombat();
    // The cells have to be active early in the exit, since they are seen flying in. The remaining
    // 1.3 s bring the total to 1.5 s, by which time the arena must have gone.
    Run(0.2f);
    for (const auto& cell : board->Cells())
        EXPECT_TRUE(cell->GetNode().IsActive()) << "every cell flies back in";
    Run(1.3f);
    ASSERT_TRUE(left.IsDone());
    left.Result();
    EXPECT_FALSE(board->CombatMode());
    EXPECT_FALSE(board->GetCombatScene()->GetNode().IsActive()) << "the arena sinks and goes";
    EXPECT_FALSE(board->CameraRig().IsCombat());
    // On the board the hero stands at the offset used for a cell's content, so its place in the
    // arena must not be left over after the fight.
    EXPECT_EQ(board->PlayerUnit().BoardUnitContainer().LocalPosition(), HexagonalCell::contentOffset);
    EXPECT_THROW(board->ExitCombat().Result(), Error);
}

TEST_F(BoardFightTest, TheBarPreviewsAHitAndMarksWhatTheFoeCarries) {
    OpenFight(4, BoardMapBiome::Forest);
    board->EnterCombat(true).Result();
    ShowEnemies();
    Node& hud = Hud();
    EnemyBarsLayer& bars = EnemyBarsLayer::Create(hud, board);
    // The fight's own numbers are replaced by small round ones, so that each expected text below
    // can be worked out by hand: 10 of 10 health and 3 of 3 shield.
    UpdateEnemyData data = Env().CreateUpdateEnemyData().front();
    data.CurrentHealth = 10;
    data.MaxHealth = 10;
    data.CurrentShield = 3;
    data.MaxShield = 3;
    data.NegativeEffectsList = {"poison", "holy_damage", "freeze"};
    data.NextTurn = CombatEnemyTurn::Attack;
    const int counter = Env().RunActionCounter();
    BoardEnemyBar& bar = bars.AddEnemyPanel(data, counter);
    Run(0.5f);
    EXPECT_TRUE(bar.IsShieldShown());
    const std::vector<std::string> slots{"poison", "", "freeze", ""};
    EXPECT_EQ(bar.ShownEffectIcons(), slots) << "a skipped entry leaves its slot empty";
    EXPECT_EQ(bar.CurrentTurnType(), CombatEnemyTurn::Attack);

    // The shield takes the first 3 of the 5 points and health the other 2, so health reads 10 - 2
    // = 8 and its bar fills to 8 / 10 = 0.8. This is only a preview: a damage of 0 afterwards
    // brings back the 10.
    bar.ShowDamage(5);
    EXPECT_EQ(bar.ShieldText(), "0");
    EXPECT_EQ(bar.HealthText(), "8");
    EXPECT_FLOAT_EQ(bar.ShieldFill(), 0);
    EXPECT_FLOAT_EQ(bar.HealthFill(), 0.8f);
    EXPECT_TRUE(bar.IsGhostBlinking());
    Renderer::Capture({540, 960}).SavePng(Path(testing::TempDir()) / "vellmoor_enemy_bar_preview.png");

    bar.ShowDamage(0);
    EXPECT_FALSE(bar.IsGhostBlinking());
    EXPECT_EQ(bar.HealthText(), "10");
    // The argument is a change of health, so a loss is negative. A loss of 10 from 10 is deadly
    // and shows the skull, while 9 leaves one point and hides it. The shield of 3 in the data does
    // not soften the loss here.
    bar.UpdateSkull(-10);
    EXPECT_TRUE(bar.IsSkullShown());
    bar.UpdateSkull(-9);
    EXPECT_FALSE(bar.IsSkullShown());

    // An update that the rules have overtaken is dropped; a forced one is not.
    data.CurrentHealth = 4;
    // This call and the next carry the same data and the same counter. Only the third argument
    // differs, and the text goes from 10 to 4 only when it is true.
    bar.UpdateInterface(data, 0, false, counter + 1);
    EXPECT_EQ(bar.HealthText(), "10");
    bar.UpdateInterface(data, 0, true, counter + 1);
    EXPECT_EQ(bar.HealthText(), "4");
    // Large numbers are shortened to fit the bar: 12345 is 12.345 thousand and is shown as 12K,
    // without decimals.
    data.CurrentHealth = 12345;
    data.MaxHealth = 20000;
    bar.UpdateInterface(data, 0, true, counter + 1);
    EXPECT_EQ(bar.HealthText(), "12K");

    // The same icon twice shows twice, each at its own place.
    data.NegativeEffectsList = {"bleeding_stack", "poison", "poison"};
    // The first entry is one that shows no icon, so slot 0 stays empty and the two equal ones land
    // in slots 1 and 2. An icon's place comes from its place in the list, not from its name.
    bar.UpdateInterface(data, 0, true, counter + 1);
    const std::vector<std::string> twice{"", "poison", "poison", ""};
    EXPECT_EQ(bar.ShownEffectIcons(), twice);

    // A broken shield's bar folds away before it goes, and unfolds again with a new shield.
    Node& shield = *bar.GetNode().Find("Shield");
    data.CurrentShield = data.MaxShield = 0;
    bar.UpdateInterface(data, 0, true, counter + 1);
    // The bar reports its shield as gone at once, while the node stays active until the folding
    // ends: still there after 0.1 s, inactive after 0.4 s. Code that needs the state must ask the
    // bar and not the node.
    EXPECT_FALSE(bar.IsShieldShown());
    Run(0.1f);
    EXPECT_TRUE(shield.IsActive()) << "still folding";
    EXPECT_LT(shield.LocalScale().y, 1);
    Run(0.3f);
    EXPECT_FALSE(shield.IsActive());
    data.CurrentShield = data.MaxShield = 3;
    bar.UpdateInterface(data, 0, true, counter + 1);
    EXPECT_TRUE(shield.IsActive());
    Run(0.4f);
    EXPECT_FLOAT_EQ(shield.LocalScale().y, 1);

    std::vector<int> removed;
    const Connection heard = bars.BarRemoved.Subscribe([&](int unit) { removed.push_back(unit); });
    // Removal hands the bar to the pool and does not destroy it, which is why the reference can
    // still be used below. The event is heard once, for the real bar, and not for the index that
    // has none.
    EXPECT_EQ(bars.RemoveEnemyPanel(bar.EnemyUnitIndex), &bar);
    EXPECT_EQ(bars.RemoveEnemyPanel(9999), nullptr) << "an enemy without a bar changes nothing";
    EXPECT_EQ(removed, std::vector<int>{data.UnitIndex});
    EXPECT_EQ(bars.GetEnemyPanel(data.UnitIndex), nullptr);
    EXPECT_EQ(bars.PooledCount(), 1);
    EXPECT_FALSE(bar.IsShieldShown());

    // A pooled bar comes back for the next enemy of its kind, with its shield panel open again.
    data.UnitIndex = 77;
    BoardEnemyBar& again = bars.AddEnemyPanel(data, counter + 1);
    EXPECT_EQ(&again, &bar);
    EXPECT_TRUE(again.IsShieldShown());
    // A reused bar must take its names from the new enemy's place, because the lookup from a node
    // to its slot is made on the child that carries the place in its name.
    EXPECT_EQ(again.GetNode().Name(), "Enemy " + EnumName(data.UnitPosition));
    EXPECT_EQ(bars.SlotAt(again.GetNode().Find("EnemyHealth " + EnumName(data.UnitPosition))), data.UnitPosition);
    bars.MarkTargets({77});
    EXPECT_TRUE(again.IsTargeted());
    bars.MarkTargets({});
    EXPECT_FALSE(again.IsTargeted());
}

// A foe's intent tells its next turn: a strike shows the attack's mark, a special one the glyph of its own ability.
TEST_F(BoardFightTest, TheIntentShowsTheAttackOrTheFoesOwnAbility) {
    OpenFight(4, BoardMapBiome::Forest);
    board->EnterCombat(true).Result();
    ShowEnemies();
    Node& hud = Hud();
    EnemyBarsLayer& bars = EnemyBarsLayer::Create(hud, board);
    UpdateEnemyData data = Env().CreateUpdateEnemyData().front();
    data.Ability = "hex";
    data.NextTurn = CombatEnemyTurn::Special;
    const int counter = Env().RunActionCounter();
    BoardEnemyBar& bar = bars.AddEnemyPanel(data, counter);
    Run(0.5f);
    EXPECT_EQ(bar.IntentIcon(), "UI/Combat/Abilities/hex.png");
    Renderer::Capture({540, 960}).SavePng(Path(testing::TempDir()) / "vellmoor_intent_ability.png");
    data.NextTurn = CombatEnemyTurn::Attack;
    // The update is forced, so it is applied whatever the counter says. The 0.8 s after it give
    // the intent time to change over before its icon is read.
    bar.UpdateInterface(data, 0, true, counter);
    Run(0.8f);
    EXPECT_EQ(bar.IntentIcon(), GameRules::GetStatusIconPath("alldamage"));
    data.NextTurn = CombatEnemyTurn::Wait;
    bar.UpdateInterface(data, 0, true, counter);
    Run(0.8f);
    EXPECT_EQ(bar.IntentIcon(), "");
}

TEST_F(BoardFightTest, LootFliesToItsCountersAndAMissingIconFliesUnseen) {
    // No board is opened in this test, because the loot needs only a clean scene and a canvas to
    // fly over.
    Scene::Reset();
    Node& hud = Hud();
    LootFlight& loot = LootFlight::Create(hud);
    loot.GoldTarget = {900, 1800};
    loot.DropTarget = {150, 1800};
    const Task<> flight = loot.PlayDropAnimation({VOCost(VOCost::Gold, 15), VOCost("no_such_reward", 2)}, {540, 900});
    // After 0.6 s both drops are in mid flight, so the one without an icon must still count as
    // active although nothing of it is seen.
    Run(0.6f);
    Renderer::Capture({540, 960}).SavePng(Path(testing::TempDir()) / "vellmoor_loot_flight.png");
    EXPECT_EQ(loot.ActiveCount(), 2);
    // Each count flies with its icon: a drop stretched over the screen left its count far below it, over the hand.
    int shown = 0;
    for (CellDrop* flying : hud.GetAllInChildren<CellDrop>(false)) {
        const Node& icon = *flying->GetNode().Find("Icon");
        const Node& count = *flying->GetNode().Find("Count");
        // The drop whose icon could not be found keeps it hidden and has no layout worth checking,
        // which is why one drop is counted below and not two.
        if (!icon.IsActiveInHierarchy())
            continue;
        ++shown;
        const Rect iconRect = icon.WorldRect(), countRect = count.WorldRect();
        EXPECT_LT(flying->GetNode().WorldRect().Size().x, 400) << "a drop is the size of its icon";
        EXPECT_GT(countRect.Center().x, iconRect.min.x);
        EXPECT_LT(countRect.Center().x, iconRect.max.x);
        EXPECT_LT(std::abs(countRect.Center().y - iconRect.min.y), iconRect.Size().y) << "the count sits at its foot";
    }
    EXPECT_EQ(shown, 1);
    Run(1.2f);
    ASSERT_TRUE(flight.IsDone());
    flight.Result();
    EXPECT_EQ(loot.ActiveCount(), 0) << "every icon is cleared for the pool";
    EXPECT_TRUE(std::ranges::any_of(sandbox.log.warnings, [](const std::string& line) {
        return line.find("no_such_reward") != std::string::npos;
    }));

    CellDrop& drop = ui::View<CellDrop>().Instantiate(hud);
    drop.Load(VOCost(VOCost::Gold, 3)).Forget();
    Run(0.1f);
    // A drop that is already loaded refuses another reward, and one in flight refuses to be
    // cleared. The order is therefore Load, PlayAnimation to its end, Clear, and only then a new
    // use.
    EXPECT_THROW(drop.Load(VOCost(VOCost::Gold, 1)).Result(), Error);
    // With a delay of 0.5 s and a flight of 1.2 s the task ends at 1.7 s, so it is checked on
    // either side of that, at 1.6 s and at 1.8 s.
    const Task<> alone = drop.PlayAnimation({100, 100, 0}, 0.5f);
    EXPECT_THROW(drop.Clear(), Error);
    Run(1.6f);
    EXPECT_FALSE(alone.IsDone()) << "the flight takes the delay and 1.2 s";
    Run(0.2f);
    EXPECT_TRUE(alone.IsDone());
    drop.Clear();
    EXPECT_EQ(CellDrop::IconKey(VOCost(VOCost::Gold, 1)), "Icons/Rares/rares_small.spriteatlas[gold]");

    // Experience, dust and crystals do not fly; a drop started during another waits behind its entries.
    std::vector<std::string> landed;
    loot.Landed = [&](const VOCost& reward) { landed.push_back(reward.Kind); };
    // None of these rewards flies, so the task is done as soon as it is returned, with no frame
    // run in between.
    const Task<> none =
        loot.PlayDropAnimation({VOCost(VOCost::Exp, 5), VOCost("mdust", 2), VOCost("crystal", 1)}, {540, 900});
    EXPECT_TRUE(none.IsDone());
    const Task<> first = loot.PlayDropAnimation({VOCost(VOCost::Gold, 4), VOCost(VOCost::Exp, 5)}, {540, 900});
    // The counter takes in both entries, even the experience that does not fly, and so it also
    // sets how long the next drop waits.
    EXPECT_EQ(loot.DropsCounter(), 2);
    const Task<> second = loot.PlayDropAnimation({VOCost("sp_fireball", 1)}, {540, 900});
    // The gold lands at about 1.2 s. The fireball waits 0.5 s behind the two entries and lands at
    // about 1.7 s. The checks at 1.3, 1.6 and 1.8 s therefore see one landing, the second still in
    // the air, and both done.
    Run(1.3f);
    EXPECT_EQ(landed, std::vector<std::string>{VOCost::Gold});
    Run(0.3f);
    EXPECT_FALSE(second.IsDone()) << "the second drop starts half a second late, behind two entries";
    Run(0.2f);
    EXPECT_TRUE(first.IsDone());
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(landed, (std::vector<std::string>{VOCost::Gold, "sp_fireball"}));
    EXPECT_EQ(loot.DropsCounter(), 0);
}

// The fight is framed in the part of the screen that the hand and the hero's panel leave free, with the hero standing
// clear below the front row.
class CombatFramingTest : public BoardFightTest, public testing::WithParamInterface<Vec2> {};

TEST_P(CombatFramingTest, TheCameraFramesTheWholeArenaAboveTheHand) {
    constexpr float HeroHeight = 1.6f;
    // The size is set before the fight opens, so that the board and its camera are set up for the
    // screen under test and not resized afterwards.
    Screen::SetSize(GetParam());
    OpenFight(4, BoardMapBiome::Forest);
    const Task<> entered = board->EnterCombat(true);
    Run(1.0f);
    entered.Result();
    const Camera& lens = board->CameraRig().Lens();
    const CombatScene& arena = *board->GetCombatScene();
    const Node& container = *board->PlayerUnit().BoardUnitContainer().Parent();
    // The arena's places are local to the parent of the hero's container. They are taken to world
    // space first and then to the viewport, where both axes run from 0 to 1 and y grows upwards,
    // so one set of limits serves every screen size.
    const auto view = [&](Vec3 local) { return lens.WorldToViewportPoint(container.TransformPoint(local)); };
    const Vec3 hero = view(arena.GetPlayerPosition());
    const Vec3 head = view(arena.GetPlayerPosition() + Vec3(0, HeroHeight, 0));
    // Starts at the top edge of the viewport, so that the first foe lowers it and the minimum ends
    // as the feet of the foe standing lowest on the screen.
    float lowestFoe = 1;
    for (int slot = 0; slot < 6; ++slot) {
        const Vec3 place = arena.GetEnemyPosition(static_cast<CombatUnitPosition>(slot));
        const Vec3 foe = view(place);
        const Vec3 top = view(place + Vec3(0, 2, 0));
        EXPECT_GT(foe.x, 0.08f) << "slot " << slot;
        EXPECT_LT(foe.x, 0.92f) << "slot " << slot;
        EXPECT_LT(top.y, 0.9f) << "slot " << slot << ": under the top bar";
        lowestFoe = std::min(lowestFoe, foe.y);
    }
    EXPECT_GT(hero.y, 0.36f) << "the hero stands above the hand";
    // Compares the hero's head with the lowest feet among the foes, which is stricter than
    // comparing feet with feet: the figures must not overlap on the screen.
    EXPECT_LT(head.y, lowestFoe) << "the hero stands clear of the front row";
    // Close enough to tell the foes apart, far enough that the whole arena is seen.
    const float row = view(arena.GetEnemyPosition(CombatUnitPosition::FrontRight)).x -
                      view(arena.GetEnemyPosition(CombatUnitPosition::FrontLeft)).x;
    // The distance between the two outer places of the front row is a share of the screen's width.
    // On a screen 540 wide the limits are 81 and about 173 pixels.
    EXPECT_GT(row, 0.15f);
    EXPECT_LT(row, 0.32f);
}

// The two sizes differ in shape and not only in scale: width to height is 0.5625 for the first and
// 0.75 for the second, so a camera fitted to one alone could fail on the other.
INSTANTIATE_TEST_SUITE_P(Screens, CombatFramingTest, testing::Values(Vec2{540, 960}, Vec2{768, 1024}));

} // namespace
} // namespace vm::test
