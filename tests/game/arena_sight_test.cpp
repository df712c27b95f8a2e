#include "board_fixture.h"
#include "engine/assets/catalogue.h"
#include "engine/render/mesh.h"
#include "game/combat/board/combat_scene.h"

#include <fmt/format.h>

namespace vm::test {
namespace {

using game::CombatScene;

/// Whether the segment from `from` to `to` passes through the triangle.
bool Crosses(Vec3 from, Vec3 to, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 direction = to - from;
    const Vec3 ab = b - a, ac = c - a;
    const Vec3 p = glm::cross(direction, ac);
    const float det = glm::dot(ab, p);
    if (std::abs(det) < 1e-8f)
        return false;
    const Vec3 s = from - a;
    const float u = glm::dot(s, p) / det;
    if (u < 0 || u > 1)
        return false;
    const Vec3 q = glm::cross(s, ab);
    const float v = glm::dot(direction, q) / det;
    if (v < 0 || u + v > 1)
        return false;
    const float t = glm::dot(ac, q) / det;
    return t > 1e-4f && t < 1;
}

/// The solid triangles of the arena's models, in the world.
std::vector<std::array<Vec3, 3>> SolidTriangles(Node& arena) {
    std::vector<std::array<Vec3, 3>> triangles;
    for (MeshRenderer* renderer : arena.GetAllInChildren<MeshRenderer>(false)) {
        if (!renderer->mesh)
            continue;
        const Mat4& world = renderer->GetNode().WorldMatrix();
        for (const BlendMode mode : {BlendMode::Opaque, BlendMode::Alpha}) {
            const std::vector<MeshVertex>& list = renderer->mesh->List(mode);
            for (std::size_t i = 0; i + 2 < list.size(); i += 3)
                triangles.push_back({Vec3(world * Vec4(list[i].position, 1)),
                                     Vec3(world * Vec4(list[i + 1].position, 1)),
                                     Vec3(world * Vec4(list[i + 2].position, 1))});
        }
    }
    return triangles;
}

class ArenaSightTest : public BoardFixture {};

// Each arena of each biome leaves the foes of all six places in sight of the fight's camera: no tree, rock or
// decoration stands between the camera and a figure, which would hide what the player must aim at.
TEST_F(ArenaSightTest, NoPropOfAnArenaHidesAFoe) {
    constexpr CombatUnitPosition Slots[] = {CombatUnitPosition::FrontLeft,  CombatUnitPosition::FrontCenter,
                                            CombatUnitPosition::FrontRight, CombatUnitPosition::RearLeft,
                                            CombatUnitPosition::RearCenter, CombatUnitPosition::RearRight};
    for (const BoardMapBiome biome : VOBoardMap::BiomesList) {
        OpenFight(4, biome);
        board->EnterCombat(true).Result();
        Run(2.0f);
        const Vec3 eye = board->CameraRig().Lens().GetNode().Position();
        Node& container = board->CombatContainer();
        for (int variant = 1; variant <= 5; ++variant) {
            const std::string key =
                fmt::format("Objects/Biomes/Combat/{}/CombatArena{}.prefab", VOBoardMap::GetBiomePath(biome), variant);
            Node& arena = Catalogue::Get<Prefab>(key)->Instantiate(container);
            CombatScene& scene = CombatScene::Attach(arena);
            const std::vector<std::array<Vec3, 3>> triangles = SolidTriangles(arena);
            for (const CombatUnitPosition slot : Slots) {
                // A figure's body and head, from the knees up, a little narrower than a small foe.
                const Vec3 feet = container.TransformPoint(scene.GetEnemyPosition(slot));
                int hidden = 0, seen = 0;
                for (const float across : {-0.3f, 0.f, 0.3f})
                    for (const float up : {0.5f, 1.0f, 1.5f}) {
                        const Vec3 point = feet + Vec3(across, up, 0);
                        ++seen;
                        hidden += std::ranges::any_of(
                            triangles, [&](const auto& t) { return Crosses(point, eye, t[0], t[1], t[2]); });
                    }
                EXPECT_EQ(hidden, 0) << key << ": " << hidden << " of " << seen << " points of " << EnumName(slot)
                                     << " are hidden";
            }
            arena.Destroy();
            Run(0.05f);
        }
        board->GetNode().Destroy();
        Run(0.1f);
        run->Close();
        run.reset();
    }
}

} // namespace
} // namespace vm::test
