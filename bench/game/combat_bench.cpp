/*
 * Times a staged fight on the combat screen: frame updates, whole drawn frames, both again with
 * spell effects in the air, and one hand card being shown anew. The benchmarks each build a
 * SixEnemyFight and call Open() before the timed loop, so that the staging stays out of the
 * results. Scene, frame loop and renderer are static state shared by them all, which is why Open()
 * starts with Scene::Reset() and the benchmarks end with it. The frame benchmarks also keep their
 * own time for each frame, as a percentile needs the single samples.
 */
#include "base/frame_loop.h"
#include "base/random.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/combat_board.h"
#include "game/combat/cards/board_spells_panel.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/combat/fx/vfx_manager.h"
#include "game/combat/screen/board_ui.h"
#include "game/settings/lighting.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/run/shipped_run.h"
#include "support/rules/run_walk.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace vm::test {
namespace {

/// A fight of six enemies on its board, under the combat screen with its bars and hand, on a 540 by 960 screen at
/// low quality.
class SixEnemyFight : public ShippedRunTest {
public:
    // The test base class declares this, and an empty body lets a benchmark create the fixture as
    // a plain object.
    void TestBody() override {}
    using ShippedRunTest::Env;

    // Builds the rules first, then the board, then the screen over both. The order matters: the
    // board takes its map and cells from the run, and the screen is handed the finished board.
    void Open() {
        Scene::Reset();
        Screen::SetSize({540, 960});
        Renderer::SetHighQuality(false);
        // A fixed seed makes the draws from Random repeat, so that results can be compared between
        // runs.
        Random::SeedAll(7);
        GameRules::UserEnv().SetHeroKind("hr_knight");
        Env().InitRegular(4, CombatDifficulty::Normal);
        run.emplace(Env());
        run->BoardCells();
        run->Open();
        // Stops with an error instead of timing a screen without a fight.
        if (!WalkToFirstFight(*run))
            throw std::runtime_error("map 4 leads to no fight");
        // Summons fill the free slots of the arena.
        std::vector<std::string> kinds;
        // The kinds are copied first, so that the loop below doesn't walk the enemy list while
        // spawning adds to it.
        for (const auto& enemy : Env().Enemies())
            kinds.push_back(enemy->Kind());
        // Six tries for each kind bound the loop even if a spawn adds nobody. From two enemies,
        // four tries that add one each reach six, and the remaining kinds then add none.
        for (const std::string& kind : kinds)
            for (int tries = 0; tries < 6 && Env().Enemies().size() < 6; ++tries)
                Env().SpawnEnemies(kind, 1);
        Drain();
        board = &game::CombatBoard::Create();
        light.SetLightMode(game::LightMode::Biome, Env().BoardMap()->Biome);
        const Task<> built = board->InitHexagonalBoard(*Env().BoardMap(), run->BoardCells(), Env().CurrentPositionX(),
                                                       Env().CurrentPositionY(), false);
        // Building the board is a task, so frames are ticked before its result is taken.
        Run(0.5);
        built.Result();
        board->SetPlayerUnit(Env().PlayerHero());
        board->EnterCombatMode(true).Forget();
        for (const UpdateEnemyData& enemy : Env().CreateUpdateEnemyData())
            board->AddEnemy(enemy, false).Forget();
        Node& ui = Node::Create("UI");
        ui.Add<Canvas>();
        screen = &ui::View<game::BoardUI>().Instantiate(NodeRef(ui));
        screen->SetBoardShown(true);
        screen->SetBoard(board);
        screen->SetCombatMode(true);
        for (const UpdateEnemyData& enemy : Env().CreateUpdateEnemyData())
            screen->AddEnemyBar(enemy);
        screen->SpellsPanel->InitDeck(true, static_cast<int>(Env().PlayerDeck().size()), 0, 0).Forget();
        screen->SpellsPanel->AddToHand(true, run->CreateSpellCardData(Env().PlayerHand()), true, false).Forget();
        screen->UpdateHero(Env().CreateUpdateHeroData(), 0, &Env());
        // Another second of frames for the tasks started above and not awaited, so that less of
        // the opening falls into the timed loop.
        Run(1);
    }
    void Drain() { DrainActions(*run); }
    // Advances simulated time in steps of 1/30 s without waiting for real time, so half a second
    // is about 15 ticks.
    static void Run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 30)
            FrameLoop::Tick(1.0 / 30);
    }

    // Empty until Open(), since the controller is built over an Env() that must be initialised
    // first.
    std::optional<RunController> run;
    game::LightManager light;
    // Both pointers are null until Open() sets them, and this class doesn't delete what they point
    // to.
    game::CombatBoard* board = nullptr;
    game::BoardUI* screen = nullptr;
};

// Sorts its own copy and takes the sample at share times the count, capped at the last. For 600
// samples and 0.99 that is index 594, with five slower frames above it. An empty list makes at()
// throw.
double Percentile(std::vector<double> samples, double share) {
    std::ranges::sort(samples);
    return samples.at(
        std::min(samples.size() - 1, static_cast<std::size_t>(share * static_cast<double>(samples.size()))));
}

using Clock = std::chrono::steady_clock;

/// Update and layout of frames in which the fighters idle and every bar takes a hit, so that its texts are laid out
/// again.
void SixEnemyFightUpdate(benchmark::State& state) {
    SixEnemyFight fight;
    fight.Open();
    // The hits below lower the health in this copy, which is what the bars are given.
    std::vector<UpdateEnemyData> enemies = fight.Env().CreateUpdateEnemyData();
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (UpdateEnemyData& enemy : enemies) {
            // Health changes each frame and never reaches zero: with a maximum of 3 it runs 3, 2,
            // 1, 3. With a maximum of 1 it stays at 1.
            enemy.CurrentHealth = enemy.CurrentHealth > 1 ? enemy.CurrentHealth - 1 : enemy.MaxHealth;
            fight.screen->UpdateEnemyBar(enemy, -1);
        }
        FrameLoop::Tick(1.0 / 30);
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    // Counted from the fight itself, as spawning may stop short of six.
    state.counters["enemies"] = static_cast<double>(fight.Env().Enemies().size());
    state.counters["nodes"] = static_cast<double>(Scene::NodeCount());
    // Empties the scene while the fight still exists, so its nodes don't outlive the run and light
    // they were set up with.
    Scene::Reset();
}
BENCHMARK(SixEnemyFightUpdate)->Iterations(600)->Unit(benchmark::kMillisecond);

/// Whole frames drawn on the software renderer: update, layout and drawing, read back.
void SixEnemyFightDrawn(benchmark::State& state) {
    SixEnemyFight fight;
    fight.Open();
    // One capture ahead of the loop keeps the cost of a first capture out of the samples.
    Renderer::Capture({540, 960});
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = Clock::now();
        FrameLoop::Tick(1.0 / 30);
        benchmark::DoNotOptimize(Renderer::Capture({540, 960}));
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    double total = 0;
    for (double frame : frames)
        total += frame;
    // The mean rate over all frames: 60 frames in 3000 ms give 20.
    state.counters["fps"] = 1000.0 * static_cast<double>(frames.size()) / total;
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["draw_calls"] = Renderer::DrawCalls();
    Scene::Reset();
}
// With 60 samples the 99th percentile is index 59, which is the slowest frame.
BENCHMARK(SixEnemyFightDrawn)->Iterations(60)->Unit(benchmark::kMillisecond);

/// Starts a bolt from the hero at one enemy after another, so that a few effects are always in the air.
void CastAtTheNextFoe(SixEnemyFight& fight, int frame) {
    // Acts on every tenth frame and moves one enemy along each time. With six enemies, frame 70
    // gives 7 % 6 = 1, the second in the list.
    const auto& enemies = fight.board->EnemyUnitsList();
    if (enemies.empty() || frame % 10 != 0)
        return;
    // Kept between calls and benchmarks, and loaded again when its prefab is gone.
    static std::shared_ptr<game::VFXLoader> fire;
    if (!fire || !fire->GetPrefab())
        fire = game::VFXManager::LoadVFX("spell_fire").Result();
    const Ref<game::BoardUnit> target = enemies[static_cast<std::size_t>(frame / 10) % enemies.size()];
    if (target)
        game::VFXManager::Play(std::make_shared<game::VFXHandler>(), fire, {}, fight.board->PlayerUnit(), target,
                               target->BoardUnitContainer().Position())
            .Forget();
}

/// The update and layout of frames with spells in flight and landing.
void SixEnemyFightUpdateWithEffects(benchmark::State& state) {
    SixEnemyFight fight;
    fight.Open();
    std::vector<UpdateEnemyData> enemies = fight.Env().CreateUpdateEnemyData();
    std::vector<double> frames;
    int frame = 0;
    int live = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // Counting starts at 0, so the first iteration already casts; 600 frames make 60 casts.
        CastAtTheNextFoe(fight, frame++);
        for (UpdateEnemyData& enemy : enemies) {
            enemy.CurrentHealth = enemy.CurrentHealth > 1 ? enemy.CurrentHealth - 1 : enemy.MaxHealth;
            fight.screen->UpdateEnemyBar(enemy, -1);
        }
        FrameLoop::Tick(1.0 / 30);
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Effects come and go, so the peak is kept, not the count at the end.
        live = std::max(live, game::VFXManager::LiveCount());
    }
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["effects"] = live;
    Scene::Reset();
}
BENCHMARK(SixEnemyFightUpdateWithEffects)->Iterations(600)->Unit(benchmark::kMillisecond);

/// Whole frames drawn with spells in flight and landing.
void SixEnemyFightDrawnWithEffects(benchmark::State& state) {
    SixEnemyFight fight;
    fight.Open();
    Renderer::Capture({540, 960});
    std::vector<double> frames;
    int frame = 0;
    int calls = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        CastAtTheNextFoe(fight, frame++);
        FrameLoop::Tick(1.0 / 30);
        benchmark::DoNotOptimize(Renderer::Capture({540, 960}));
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Draw calls vary with the effects on show, so the highest count is reported.
        calls = std::max(calls, Renderer::DrawCalls());
    }
    double total = 0;
    for (double one : frames)
        total += one;
    state.counters["fps"] = 1000.0 * static_cast<double>(frames.size()) / total;
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["draw_calls_max"] = calls;
    Scene::Reset();
}
BENCHMARK(SixEnemyFightDrawnWithEffects)->Iterations(90)->Unit(benchmark::kMillisecond);

/// A card of the hand shown again, as every refresh of the hand shows it, and laid out. Measured, each face fits its
/// name and text anew; remembered, it finds how they fit.
void HandCardShown(benchmark::State& state) {
    SixEnemyFight fight;
    fight.Open();
    // The card of the hand with the longest text, which takes the most tries to fit.
    game::SpellCardBase* longest = nullptr;
    // Only a strictly longer text replaces the choice, so the first of equals stays.
    for (const Ref<game::SpellCard>& card : fight.screen->SpellsPanel->SpellCards())
        if (!longest || card->Source().m_DescText->GetText().size() > longest->m_DescText->GetText().size())
            longest = &card->Source();
    game::SpellCardBase& face = *longest;
    // A copy, so that the data passed to Assign isn't the card's own, which Assign sets.
    const SpellCardData data = face.Data().value();
    const bool measured = state.range(0) == 0;
    for (auto _ : state) {
        // Argument 0 drops the remembered fits before each showing; argument 1 leaves them, so the
        // two results show what remembering saves.
        if (measured)
            game::SpellCardBase::ForgetTextFits();
        face.Assign(data, true, false);
        // Lays the card out at once, without the rest of a frame's work in the timing.
        Layout::Flush();
        benchmark::DoNotOptimize(face.m_DescText->Lines().fontSize);
        benchmark::DoNotOptimize(face.m_NameText->Lines().fontSize);
    }
    state.SetLabel(measured ? "measured each time" : "remembered");
    Scene::Reset();
}
BENCHMARK(HandCardShown)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vm::test
