#pragma once

#include "base/frame_loop.h"
#include "base/random.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/screen.h"
#include "game/combat/board/board_camera.h"
#include "game/combat/board/combat_board.h"
#include "game/combat/board/hexagonal_cell.h"
#include "game/settings/lighting.h"
#include "kit/storage/filesystem.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/user_env.h"
#include "support/base/sandbox.h"
#include "support/rules/player_fixture.h"
#include "support/rules/run_walk.h"

#include <gtest/gtest.h>

namespace vm::test {

/// The shipped tables, a player past the tutorial, a run on a map and the board of that run on a 540 by 960 screen.
class BoardFixture : public testing::Test {
protected:
    BoardFixture() {
        Scene::Reset();
        Screen::SetSize({540, 960});
        Conf::Reset();
        Launch(session, std::make_shared<kit::MemoryFilesystem>());
        for (int bit = 1; bit < 63; ++bit)
            GameRules::SetTutorialFlagAsCompleted(static_cast<TutorialFlag>(std::uint64_t{1} << bit));
        GameRules::SetActiveTutorial(TutorialFlag::None);
    }
    ~BoardFixture() override {
        run.reset();
        Scene::Reset();
        session.reset();
        Conf::Reset();
    }

    CombatEnv& Env() { return GameRules::CombatEnv(); }

    /// Starts a run of the map with the same draws each time, and gives its board's cells.
    std::vector<BoardCellData> StartRun(int mapId, std::string hero = "hr_knight") {
        Random::SeedAll(7);
        GameRules::UserEnv().SetHeroKind(std::move(hero));
        Env().InitRegular(mapId, CombatDifficulty::Normal);
        run.emplace(Env());
        std::vector<BoardCellData> cells = run->BoardCells();
        run->Open();
        return cells;
    }
    /// Starts a run and builds its board, in the map's biome or another.
    void Open(int mapId, std::optional<BoardMapBiome> biome = {}, std::string hero = "hr_knight") {
        const std::vector<BoardCellData> cells = StartRun(mapId, std::move(hero));
        Drain();
        board = &game::CombatBoard::Create();
        VOBoardMap map = *Env().BoardMap();
        if (biome)
            map.Biome = *biome;
        light.SetLightMode(game::LightMode::Biome, map.Biome);
        const Task<> built =
            board->InitHexagonalBoard(map, cells, Env().CurrentPositionX(), Env().CurrentPositionY(), false);
        Run(0.5f);
        ASSERT_TRUE(built.IsDone());
        built.Result();
        board->InitCameraPosition();
        board->SetPlayerUnit(Env().PlayerHero());
        board->SetClickableCells(true);
        Run(0.5f);
    }
    /// Steps forward, taking what offers give, until a fight starts; then builds the board over the fight.
    void OpenFight(int mapId, BoardMapBiome biome) {
        StartRun(mapId);
        ASSERT_TRUE(WalkToFirstFight(*run));
        board = &game::CombatBoard::Create();
        VOBoardMap map = *Env().BoardMap();
        map.Biome = biome;
        light.SetLightMode(game::LightMode::Biome, biome);
        const Task<> built = board->InitHexagonalBoard(map, run->BoardCells(), Env().CurrentPositionX(),
                                                       Env().CurrentPositionY(), false);
        Run(0.3f);
        built.Result();
        board->InitCameraPosition();
        board->SetPlayerUnit(Env().PlayerHero());
        Run(0.2f);
    }
    /// A board of these cells alone, with no run behind it, its player at the origin.
    void BuildCells(const std::vector<BoardCellData>& cells, BoardMapBiome biome) {
        VOBoardMap map;
        map.Biome = biome;
        for (const BoardCellData& entry : cells)
            map.Cells.push_back(entry.Cell);
        board = &game::CombatBoard::Create();
        const Task<> built = board->InitHexagonalBoard(map, cells, 0, 0, false);
        Run(0.2f);
        built.Result();
    }
    /// Forgets the queued actions: these tests play them by hand.
    void Drain() { DrainActions(*run); }
    static void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 30)
            FrameLoop::Tick(1.0 / 30);
    }
    /// Where the cell shows on the screen.
    Vec2 ScreenPointOf(const game::HexagonalCell& cell) const {
        const Vec3 point = board->CameraRig().Lens().WorldToScreenPoint(cell.GetNode().Position() + Vec3(0, 0.3f, 0));
        return {point.x, point.y};
    }
    /// The triangles that the running renderers in view hold.
    int VisibleTriangles() const {
        const Camera& lens = board->CameraRig().Lens();
        std::size_t total = 0;
        for (MeshRenderer* renderer : Scene::Root().GetAllInChildren<MeshRenderer>(false))
            if (renderer->IsRunning() && renderer->mesh && lens.Sees(renderer->WorldBounds()))
                total += renderer->mesh->TriangleCount();
        return static_cast<int>(total);
    }

    Sandbox sandbox;
    std::optional<GameSession> session;
    std::optional<RunController> run;
    game::LightManager light;
    game::CombatBoard* board = nullptr;
};

} // namespace vm::test
