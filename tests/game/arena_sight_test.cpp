#include "board_fixture.h"
#include "engine/assets/catalogue.h"
#include "engine/input/collider.h"
#include "engine/render/mesh.h"
#include "engine/ui/canvas.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/combat_scene.h"
#include "game/combat/board/enemy_bar.h"
#include "game/combat/cards/card_aim.h"

#include <fmt/format.h>

namespace vm::test {
namespace {

using game::BoardEnemyBar;
using game::BoardUnit;
using game::CombatScene;
using game::EnemyBarsLayer;
using Slot = CombatUnitPosition;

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

float OverlapArea(const Rect& a, const Rect& b) {
    const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    return w > 0 && h > 0 ? w * h : 0;
}

/// Where the ray first meets the triangle, if it does.
std::optional<float> Hit(const Ray& ray, const std::array<Vec3, 3>& t) {
    return IntersectTriangle(ray, t[0], t[1], t[2]);
}

/// What of a model stands between the camera and the arena: its triangles, less its shadow on the ground, and the
/// rectangle they take on the screen.
struct Seen {
    std::vector<std::array<Vec3, 3>> triangles;
    Rect screen{{1e9f, 1e9f}, {-1e9f, -1e9f}};

    std::optional<float> Nearest(const Ray& ray) const {
        std::optional<float> best;
        for (const auto& t : triangles)
            if (const auto d = Hit(ray, t); d && (!best || *d < *best))
                best = d;
        return best;
    }
};

Seen SeenOf(Node& model, float ground, const Camera& lens) {
    Seen seen;
    for (const auto& t : SolidTriangles(model)) {
        if (std::max({t[0].y, t[1].y, t[2].y}) - ground < 0.06f)
            continue;
        seen.triangles.push_back(t);
        for (const Vec3& corner : t) {
            const Vec2 at(lens.WorldToScreenPoint(corner));
            seen.screen.min = glm::min(seen.screen.min, at);
            seen.screen.max = glm::max(seen.screen.max, at);
        }
    }
    return seen;
}

bool Inside(const Rect& rect, Vec2 point) {
    return point.x >= rect.min.x && point.x <= rect.max.x && point.y >= rect.min.y && point.y <= rect.max.y;
}

/// The share of a figure that the camera sees, over a grid of points across its rectangle on the screen: what of it
/// no other model stands in front of and no bar lies over.
float SeenShare(const Seen& figure, const std::vector<const Seen*>& others, const std::vector<Rect>& bars,
                const Camera& lens) {
    constexpr int Steps = 24;
    int own = 0, covered = 0;
    for (int i = 0; i < Steps; ++i)
        for (int j = 0; j < Steps; ++j) {
            const Vec2 point = figure.screen.min + figure.screen.Size() * Vec2((i + 0.5f) / Steps, (j + 0.5f) / Steps);
            const Ray ray = lens.ScreenPointToRay(point);
            const std::optional<float> at = figure.Nearest(ray);
            if (!at)
                continue;
            ++own;
            covered += std::ranges::any_of(bars, [&](const Rect& bar) { return Inside(bar, point); }) ||
                       std::ranges::any_of(others, [&](const Seen* other) {
                           if (!Inside(other->screen, point))
                               return false;
                           const std::optional<float> before = other->Nearest(ray);
                           return before && *before < *at;
                       });
        }
    return own ? 1.f - static_cast<float>(covered) / static_cast<float>(own) : 0.f;
}

class ArenaSightTest : public BoardFixture {
protected:
    /// The enemies of the table that have a model, with the one that stands widest and tallest first and the
    /// smallest last.
    std::vector<std::string> KindsBySize() {
        std::vector<std::pair<float, std::string>> sized;
        int index = 500;
        for (const VOCombatEnemy& row : Conf::CombatEnemies) {
            if (!Catalogue::Exists<Prefab>("Units/Enemy/" + row.Kind + "/" + row.Kind + ".prefab"))
                continue;
            const int unit = index++;
            board->SpawnEnemy(Foe(unit, Slot::FrontCenter, row.Kind), true).Forget();
            Run(0.1f);
            if (BoardUnit* view = board->GetUnitByIndex(unit); view && view->IsLoaded()) {
                const Bounds figure = view->FigureBounds();
                sized.emplace_back(figure.Size().x * figure.Size().y, row.Kind);
            }
            Remove(unit);
        }
        Run(2.0f);
        std::ranges::sort(sized, std::greater{});
        std::vector<std::string> kinds;
        for (auto& [size, kind] : sized)
            kinds.push_back(std::move(kind));
        return kinds;
    }
    UpdateEnemyData Foe(int unitIndex, Slot slot, const std::string& kind) {
        UpdateEnemyData enemy = Env().CreateUpdateEnemyData().front();
        enemy.UnitIndex = unitIndex;
        enemy.UnitPosition = slot;
        enemy.UnitConf = Conf::CombatEnemies.Find(kind);
        return enemy;
    }
    /// A fight of the map with those foes at their places, counted from `first`, each with its bar over it, and what
    /// the camera sees of them, of the hero and of the arena.
    struct Shown {
        Node* hud = nullptr;
        EnemyBarsLayer* bars = nullptr;
        std::vector<Seen> figures;
        std::vector<Rect> plates;
        Seen hero, props;
    };
    Shown ShowFoes(int map, const std::vector<std::pair<Slot, std::string>>& foes, int first) {
        OpenFight(map, Conf::BoardMaps.Find(map)->Biome);
        board->EnterCombat(true).Result();
        Run(2.0f);
        const Camera& lens = board->CameraRig().Lens();
        Shown shown;
        shown.hud = &Node::Create("Hud");
        shown.hud->Add<Canvas>();
        shown.bars = &EnemyBarsLayer::Create(*shown.hud, board);
        for (std::size_t i = 0; i < foes.size(); ++i)
            board->SpawnEnemy(Foe(first + static_cast<int>(i), foes[i].first, foes[i].second), true).Forget();
        Run(1.0f);
        for (std::size_t i = 0; i < foes.size(); ++i)
            shown.bars->AddEnemyPanel(Foe(first + static_cast<int>(i), foes[i].first, foes[i].second), 0);
        Run(0.5f);
        const float ground = board->GetUnitByIndex(first)->GetNode().Position().y;
        for (std::size_t i = 0; i < foes.size(); ++i) {
            const int unit = first + static_cast<int>(i);
            shown.figures.push_back(SeenOf(board->GetUnitByIndex(unit)->UnitPrefab()->GetNode(), ground, lens));
            shown.plates.push_back(shown.bars->GetEnemyPanel(unit)->GetNode().WorldRect());
        }
        shown.hero = SeenOf(board->PlayerUnit().GetNode(), ground, lens);
        shown.props = SeenOf(board->GetCombatScene()->GetNode(), ground, lens);
        return shown;
    }
    /// A drop on each foe's bar, and on every point of its figure that the camera shows with no other figure before
    /// it and no bar over it, goes to that foe; prints the share of those points that does, and that the nearest bar
    /// would have given it.
    void ExpectDropsGoWhereSeen(const Shown& shown, const std::vector<std::pair<Slot, std::string>>& foes,
                                const std::string& name) {
        const Camera& lens = board->CameraRig().Lens();
        const std::vector<Seen>& figures = shown.figures;
        const std::vector<Rect>& plates = shown.plates;
        const Seen& hero = shown.hero;
        const auto aimed = [&](Vec2 point) -> std::optional<Slot> {
            std::vector<game::AimCandidate> candidates;
            for (const auto& [slot, kind] : foes)
                candidates.push_back(game::AimOnBoard(board, shown.bars, &lens, slot, point));
            const std::optional<std::size_t> picked = game::PickAim(candidates, point);
            return picked ? std::optional(foes[*picked].first) : std::nullopt;
        };
        for (std::size_t i = 0; i < foes.size(); ++i) {
            const Slot slot = foes[i].first;
            EXPECT_EQ(aimed(plates[i].Center()), slot) << name << ": a drop on the bar in " << EnumName(slot);
            // Where the figure is seen: on it, with no other figure before it and no bar over it.
            constexpr int Steps = 24;
            int seen = 0, hits = 0, byBars = 0;
            Vec2 missed{0};
            for (int a = 0; a < Steps; ++a)
                for (int b = 0; b < Steps; ++b) {
                    const Seen& figure = figures[i];
                    const Vec2 point =
                        figure.screen.min + figure.screen.Size() * Vec2((a + 0.5f) / Steps, (b + 0.5f) / Steps);
                    const Ray ray = lens.ScreenPointToRay(point);
                    const std::optional<float> at = figure.Nearest(ray);
                    if (!at || std::ranges::any_of(plates, [&](const Rect& bar) { return Inside(bar, point); }))
                        continue;
                    const std::optional<float> before = hero.Nearest(ray);
                    bool hidden = before && *before < *at;
                    for (std::size_t j = 0; j < figures.size() && !hidden; ++j)
                        if (j != i)
                            if (const std::optional<float> before = figures[j].Nearest(ray); before && *before < *at)
                                hidden = true;
                    if (hidden)
                        continue;
                    ++seen;
                    if (aimed(point) == slot)
                        ++hits;
                    else
                        missed = point;
                    // What the nearest bar would have said, for the record.
                    const auto nearestBar = std::ranges::min_element(
                        plates, {}, [&](const Rect& bar) { return glm::distance(bar.Center(), point); });
                    byBars += nearestBar - plates.begin() == static_cast<std::ptrdiff_t>(i);
                }
            const float share = seen ? static_cast<float>(hits) / static_cast<float>(seen) : 1.f;
            std::printf("%s: %s in %s, %d points seen, %.1f %% hit it (%.1f %% by the nearest bar)\n", name.c_str(),
                        foes[i].second.c_str(), std::string(EnumName(slot)).c_str(), seen, 100 * share,
                        seen ? 100.f * static_cast<float>(byBars) / static_cast<float>(seen) : 100.f);
            EXPECT_GT(seen, 0) << name << ": the foe in " << EnumName(slot) << " is not seen";
            EXPECT_EQ(hits, seen) << name << ": a drop on the figure in " << EnumName(slot) << " at " << missed.x << ","
                                  << missed.y << " goes to another";
        }
    }
    void CloseFight(const Shown& shown) {
        shown.hud->Destroy();
        board->GetNode().Destroy();
        Run(0.1f);
        run->Close();
        run.reset();
    }
    void Remove(int unitIndex) {
        // Out of the fight's list at once; its dissolve may go on meanwhile.
        board->MoveToRemoveEnemy(unitIndex);
        board->RemoveEnemy(unitIndex).Forget();
    }
};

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

// A foe of the rear row, and the bar over it, stay in sight whatever stands in front of it: the biggest foe there
// is straight in front of it, or the biggest that is no boss (a boss stands alone) in two slots of the front row. The
// rear row steps aside for them, and neither the figures in front, nor their bars, nor a prop of the arena hides the
// foe behind.
TEST_F(ArenaSightTest, NoFoeInFrontNorItsBarHidesOneBehind) {
    struct Case {
        std::vector<Slot> front, rear;
    };
    const std::vector<Case> cases{
        {{Slot::FrontLeft}, {Slot::RearLeft}},
        {{Slot::FrontCenter}, {Slot::RearCenter}},
        {{Slot::FrontRight}, {Slot::RearRight}},
        {{Slot::FrontLeft, Slot::FrontRight}, {Slot::RearLeft}},
        {{Slot::FrontLeft, Slot::FrontRight}, {Slot::RearRight}},
        {{Slot::FrontLeft, Slot::FrontCenter}, {Slot::RearLeft}},
        {{Slot::FrontCenter, Slot::FrontRight}, {Slot::RearCenter}},
        {{Slot::FrontCenter}, {Slot::RearLeft, Slot::RearRight}},
    };
    for (const BoardMapBiome biome : {BoardMapBiome::Morrowind, BoardMapBiome::Japan, BoardMapBiome::Badlands}) {
        for (const Vec2 screen : {Vec2{540, 960}, Vec2{768, 1024}}) {
            Screen::SetSize(screen);
            OpenFight(4, biome);
            board->EnterCombat(true).Result();
            Run(2.0f);
            const std::vector<std::string> kinds = KindsBySize();
            ASSERT_GE(kinds.size(), 2u);
            const auto notBoss = std::ranges::find_if(kinds, [](const std::string& kind) {
                return Conf::CombatEnemies.Find(kind)->Type != VOCombatEnemyType::Boss;
            });
            ASSERT_NE(notBoss, kinds.end());
            const Camera& lens = board->CameraRig().Lens();
            const Vec3 eye = lens.GetNode().Position();
            const std::vector<std::array<Vec3, 3>> props = SolidTriangles(board->GetCombatScene()->GetNode());
            Node& hud = Node::Create("Hud");
            hud.Add<Canvas>();
            EnemyBarsLayer& bars = EnemyBarsLayer::Create(hud, board);
            int index = 700;
            for (const Case& layout : cases) {
                std::vector<int> front, rear;
                const std::string& big = layout.front.size() > 1 ? *notBoss : kinds.front();
                for (const Slot slot : layout.front) {
                    front.push_back(index);
                    board->SpawnEnemy(Foe(index++, slot, big), true).Forget();
                }
                for (const Slot slot : layout.rear) {
                    rear.push_back(index);
                    board->SpawnEnemy(Foe(index++, slot, kinds.back()), true).Forget();
                }
                Run(1.0f);
                for (const int unit : front)
                    bars.AddEnemyPanel(Foe(unit, board->GetUnitByIndex(unit)->UnitPosition(), big), 0);
                for (const int unit : rear)
                    bars.AddEnemyPanel(Foe(unit, board->GetUnitByIndex(unit)->UnitPosition(), kinds.back()), 0);
                Run(0.5f);
                std::string name = EnumName(biome) + std::string(" ") + std::to_string(int(screen.x)) + ":";
                for (const Slot slot : layout.front)
                    name += std::string(" ") + std::string(EnumName(slot));
                name += " (" + big + ") before";
                for (const Slot slot : layout.rear)
                    name += std::string(" ") + std::string(EnumName(slot));
                // What may stand between a rear figure and the camera: the figures in front and the arena's props.
                std::vector<std::array<Vec3, 3>> solid = props;
                std::vector<Rect> frontBars;
                for (const int unit : front) {
                    const auto more = SolidTriangles(board->GetUnitByIndex(unit)->GetNode());
                    solid.insert(solid.end(), more.begin(), more.end());
                    frontBars.push_back(bars.GetEnemyPanel(unit)->GetNode().WorldRect());
                }
                for (const int unit : rear) {
                    BoardUnit& view = *board->GetUnitByIndex(unit);
                    const Bounds figure = view.FigureBounds();
                    // The upper half of the figure, which tells what it is, seen from the camera.
                    int hidden = 0, seen = 0;
                    for (const float across : {0.2f, 0.5f, 0.8f})
                        for (const float up : {0.55f, 0.75f, 0.95f}) {
                            const Vec3 local = figure.min + figure.Size() * Vec3(across, up, 0.5f);
                            const Vec3 point = view.GetNode().TransformPoint(local);
                            ++seen;
                            hidden += std::ranges::any_of(
                                solid, [&](const auto& t) { return Crosses(point, eye, t[0], t[1], t[2]); });
                        }
                    EXPECT_LE(hidden, 1) << name << ": " << hidden << " of " << seen << " points of the foe in "
                                         << EnumName(view.UnitPosition()) << " are hidden";
                    // Its bar, and the upper half of its figure, clear of the front row's bars.
                    const Rect bar = bars.GetEnemyPanel(unit)->GetNode().WorldRect();
                    const Bounds world = WorldBoundsOf(view.UnitPrefab()->GetNode());
                    const Vec3 low = lens.WorldToScreenPoint({world.min.x, world.Center().y, world.Center().z});
                    const Vec3 high = lens.WorldToScreenPoint({world.max.x, world.max.y, world.Center().z});
                    const Rect upper{{low.x, low.y}, {high.x, high.y}};
                    for (const Rect& other : frontBars) {
                        EXPECT_LT(OverlapArea(bar, other), 0.1f * bar.Size().x * bar.Size().y)
                            << name << ": a bar of the front row covers the bar in " << EnumName(view.UnitPosition());
                        EXPECT_LT(OverlapArea(upper, other), 0.2f * upper.Size().x * upper.Size().y)
                            << name << ": a bar of the front row covers the foe in " << EnumName(view.UnitPosition());
                    }
                }
                for (const int unit : front)
                    bars.RemoveEnemyPanel(unit);
                for (const int unit : rear)
                    bars.RemoveEnemyPanel(unit);
                for (const int unit : front)
                    Remove(unit);
                for (const int unit : rear)
                    Remove(unit);
                Run(2.0f);
            }
            hud.Destroy();
            board->GetNode().Destroy();
            Run(0.1f);
            run->Close();
            run.reset();
        }
    }
}

// Two big foes in front and two behind, as the late maps set them: each rear foe shows at least half of its figure
// past the figures and bars in front, its bar clear of the others. One of them once stood at its slot wholly behind
// the bar of the big foe in front, since the other had taken the one gap between the front pair; and a row placed to
// hide the least in all once left one foe almost wholly hidden so that the other was wholly seen.
TEST_F(ArenaSightTest, TwoFoesBehindTwoBigOnesAreEachHalfSeen) {
    struct Case {
        int map;
        std::string frontLeft, rearLeft, frontRight, rearRight;
    };
    const std::vector<Case> cases{
        {64, "en_masked_blade", "en_lantern_ghost", "en_masked_blade", "en_lantern_ghost"},
        {16, "en_ice_troll", "en_snow_wisp", "en_rime_wolf", "en_frost_seer"},
        {40, "en_spore_hulk", "en_cinder_priest", "en_spore_hulk", "en_ash_bat"},
        {52, "en_shard_golem", "en_star_imp", "en_shard_golem", "en_void_eye"},
        {64, "en_river_ogre", "en_paper_fox", "en_river_ogre", "en_lantern_ghost"},
    };
    for (const Vec2 screen : {Vec2{540, 960}, Vec2{540, 1200}}) {
        for (const Case& layout : cases) {
            Screen::SetSize(screen);
            const std::vector<std::pair<Slot, std::string>> foes{{Slot::FrontLeft, layout.frontLeft},
                                                                 {Slot::RearLeft, layout.rearLeft},
                                                                 {Slot::FrontRight, layout.frontRight},
                                                                 {Slot::RearRight, layout.rearRight}};
            const Shown shown = ShowFoes(layout.map, foes, 900);
            const Camera& lens = board->CameraRig().Lens();
            const std::vector<Seen>& figures = shown.figures;
            const std::vector<Rect>& plates = shown.plates;
            const Seen &hero = shown.hero, &props = shown.props;
            const std::string name =
                fmt::format("{}x{}, {} and {} before {} and {}", screen.x, screen.y, layout.frontLeft,
                            layout.frontRight, layout.rearLeft, layout.rearRight);
            for (const std::size_t rear : {std::size_t{1}, std::size_t{3}}) {
                std::vector<const Seen*> others{&hero, &props};
                std::vector<Rect> otherPlates;
                for (std::size_t j = 0; j < foes.size(); ++j)
                    if (j != rear) {
                        others.push_back(&figures[j]);
                        otherPlates.push_back(plates[j]);
                        EXPECT_LT(OverlapArea(plates[rear], plates[j]),
                                  0.05f * plates[rear].Size().x * plates[rear].Size().y)
                            << name << ": a bar covers the bar in " << EnumName(foes[rear].first);
                    }
                EXPECT_GE(SeenShare(figures[rear], others, otherPlates, lens), 0.5f)
                    << name << ": the foe in " << EnumName(foes[rear].first) << " is more than half hidden";
            }
            CloseFight(shown);
        }
    }
}

// However the rear row steps aside, two rear figures keep their order across the arena and never come nearer each
// other than their slots stand unless they stay clear of each other. After a spider split on the left, with the front
// left and the front centre taken and the front right free, the left witch once went round to the gap on the right
// and stood on the right one, and a card aimed at one of them hit the other.
TEST(ArenaPlacesTest, TwoRearFiguresNeverStandOnOneAnother) {
    constexpr std::array Slots{Slot::RearLeft,   Slot::FrontLeft,   Slot::RearRight,
                               Slot::FrontRight, Slot::FrontCenter, Slot::RearCenter};
    const auto isRear = [](Slot slot) {
        return slot == Slot::RearLeft || slot == Slot::RearCenter || slot == Slot::RearRight;
    };
    const auto across = [](Slot slot) {
        return slot == Slot::RearLeft || slot == Slot::FrontLeft     ? -1.6f
               : slot == Slot::RearRight || slot == Slot::FrontRight ? 1.6f
                                                                     : 0.f;
    };
    for (int layout = 1; layout < 64; ++layout)
        for (const float frontHalf : {0.3f, 0.9f, 1.3f})
            for (const float rearHalf : {0.3f, 0.9f, 1.3f}) {
                std::vector<game::ArenaFigure> figures;
                for (std::size_t i = 0; i < Slots.size(); ++i)
                    if (layout & (1 << i))
                        figures.push_back({Slots[i], isRear(Slots[i]) ? rearHalf : frontHalf});
                const std::vector<float> shifts = CombatScene::RearShifts(figures);
                ASSERT_EQ(shifts.size(), figures.size());
                for (std::size_t a = 0; a < figures.size(); ++a) {
                    if (!isRear(figures[a].slot)) {
                        EXPECT_EQ(shifts[a], 0.f) << "the front row stands at its slots";
                        continue;
                    }
                    for (std::size_t b = a + 1; b < figures.size(); ++b) {
                        if (!isRear(figures[b].slot))
                            continue;
                        const float slotsApart = across(figures[b].slot) - across(figures[a].slot);
                        const float apart = slotsApart + shifts[b] - shifts[a];
                        const float clear = 2 * std::max(rearHalf, CombatScene::BarHalfWidth) + 0.1f;
                        const std::string name =
                            fmt::format("layout {}, halves {} and {}: {} and {}", layout, frontHalf, rearHalf,
                                        EnumName(figures[a].slot), EnumName(figures[b].slot));
                        EXPECT_GT(apart * slotsApart, 0) << name << " changed sides";
                        EXPECT_GE(std::abs(apart) + 1e-3f, std::min(std::abs(slotsApart), clear))
                            << name << " stand " << std::abs(apart) << " apart";
                    }
                }
            }
}

// Two foes behind two, with one gap between the front pair: a tall foe behind a beast is seen over its back and keeps
// its place, so the short one behind the tall foe takes the gap, rather than the tall one taking it and leaving the
// short one wholly hidden.
TEST(ArenaPlacesTest, TheGapGoesToTheRearFoeThatTheFrontHidesMost) {
    const std::vector<game::ArenaFigure> figures{{Slot::FrontLeft, 0.5f, 1.1f},
                                                 {Slot::FrontRight, 0.45f, 2.4f},
                                                 {Slot::RearLeft, 0.45f, 2.4f},
                                                 {Slot::RearRight, 0.3f, 1.0f}};
    const std::vector<float> shifts = CombatScene::RearShifts(figures);
    EXPECT_FLOAT_EQ(shifts[2], 0) << "the tall foe behind the beast moved";
    EXPECT_LT(std::abs(1.6f + shifts[3]), 0.7f) << "the short foe behind the tall one stands at " << 1.6f + shifts[3];
    EXPECT_FLOAT_EQ(CombatScene::Cover(figures[0], figures[2]), 0) << "a beast hides the tall foe behind it";
    EXPECT_FLOAT_EQ(CombatScene::Cover(figures[1], figures[3]), 1) << "a tall foe leaves the short one behind it seen";
    EXPECT_FLOAT_EQ(CombatScene::Cover({Slot::FrontLeft, 0.5f}, figures[2]), 1) << "unmeasured hides all";
}

// Two tall foes in front and two behind: the rear pair shares the gap between the front pair's bars, each half out
// from behind them, rather than one taking the gap and the other standing at its slot behind a bar.
TEST(ArenaPlacesTest, TwoBehindTwoTallOnesShareTheGap) {
    const std::vector<game::ArenaFigure> figures{{Slot::FrontLeft, 1.0f, 2.7f},
                                                 {Slot::RearLeft, 0.6f, 1.8f},
                                                 {Slot::FrontRight, 1.0f, 2.7f},
                                                 {Slot::RearRight, 0.6f, 1.8f}};
    const std::vector<float> shifts = CombatScene::RearShifts(figures);
    EXPECT_LT(-1.6f + shifts[1], -0.6f) << "the left one stands right of the middle";
    EXPECT_GT(-1.6f + shifts[1], -1.2f) << "the left one stands behind the bar in front of it";
    EXPECT_GT(1.6f + shifts[3], 0.6f) << "the right one stands left of the middle";
    EXPECT_LT(1.6f + shifts[3], 1.2f) << "the right one stands behind the bar in front of it";
}

// The fight of that split on the board: each witch stands apart with its own bar over it, and a card let go over a
// figure goes to the bar nearest it, which is that figure's own.
TEST_F(ArenaSightTest, AfterASpiderSplitEachFoeKeepsItsOwnPlaceAndBar) {
    OpenFight(6, BoardMapBiome::Forest);
    board->EnterCombat(true).Result();
    Run(2.0f);
    Node& hud = Node::Create("Hud");
    hud.Add<Canvas>();
    EnemyBarsLayer& bars = EnemyBarsLayer::Create(hud, board);
    const std::vector<std::pair<Slot, std::string>> before{
        {Slot::RearLeft, "en_hedge_witch"}, {Slot::FrontCenter, "en_web_mother"}, {Slot::RearRight, "en_hedge_witch"}};
    int index = 800;
    for (const auto& [slot, kind] : before)
        board->SpawnEnemy(Foe(index++, slot, kind), true).Forget();
    Run(1.0f);
    // The mother falls and two spiderlings take the front left and her place.
    Remove(801);
    board->SpawnEnemy(Foe(803, Slot::FrontLeft, "en_spider_summon"), false).Forget();
    board->SpawnEnemy(Foe(804, Slot::FrontCenter, "en_spider_summon"), false).Forget();
    Run(2.0f);
    const std::vector<std::pair<int, std::string>> after{
        {800, "en_hedge_witch"}, {802, "en_hedge_witch"}, {803, "en_spider_summon"}, {804, "en_spider_summon"}};
    std::vector<int> shown;
    for (const auto& [unit, kind] : after) {
        const BoardUnit* view = board->GetUnitByIndex(unit);
        ASSERT_TRUE(view && view->IsLoaded()) << unit;
        bars.AddEnemyPanel(Foe(unit, view->UnitPosition(), kind), 0);
        shown.push_back(unit);
    }
    Run(0.5f);
    const Camera& lens = board->CameraRig().Lens();
    const auto onScreen = [&](int unit) {
        const Bounds world = WorldBoundsOf(board->GetUnitByIndex(unit)->UnitPrefab()->GetNode());
        return Vec2(lens.WorldToScreenPoint(world.Center()));
    };
    const Bounds left = WorldBoundsOf(board->GetUnitByIndex(800)->UnitPrefab()->GetNode());
    const Bounds right = WorldBoundsOf(board->GetUnitByIndex(802)->UnitPrefab()->GetNode());
    EXPECT_LT(left.max.x, right.min.x) << "the left witch stands left of the right one, clear of it";
    for (const int unit : shown) {
        const Vec2 figure = onScreen(unit);
        int nearest = -1;
        float distance = 0;
        for (const int other : shown) {
            const float d = glm::distance(Vec2(bars.GetEnemyPanel(other)->GetNode().WorldRect().Center()), figure);
            if (nearest < 0 || d < distance) {
                nearest = other;
                distance = d;
            }
        }
        EXPECT_EQ(nearest, unit) << "the bar nearest the figure in "
                                 << EnumName(board->GetUnitByIndex(unit)->UnitPosition()) << " is another's";
    }
    hud.Destroy();
}

// A card let go over a foe's figure, where the camera shows that figure and no bar lies over it, goes to that foe,
// as it does over the foe's bar: tall foes beside and behind short ones, short ones behind tall ones, and foes that
// stand apart, on both phones' screens. Where a short foe's bar hangs low, most of a tall neighbour's body was once
// nearer that bar than its own, and a card dropped on the tall one hit the short one.
TEST_F(ArenaSightTest, ADropGoesToTheFoeWhoseFigureItIsOn) {
    struct Case {
        int map;
        std::vector<std::pair<Slot, std::string>> foes;
    };
    const std::vector<Case> cases{
        // The first fights of the second level: a wolf before a poacher; a bandit between a wolf and a toadcap.
        {2, {{Slot::FrontCenter, "en_bramble_wolf"}, {Slot::RearCenter, "en_poacher"}}},
        {2,
         {{Slot::FrontLeft, "en_toadcap"},
          {Slot::RearLeft, "en_poacher"},
          {Slot::FrontCenter, "en_poacher"},
          {Slot::RearCenter, "en_bramble_wolf"}}},
        // The sixth: two witches behind the spider, and behind the spiderlings it splits into.
        {6,
         {{Slot::RearLeft, "en_hedge_witch"},
          {Slot::FrontCenter, "en_web_mother"},
          {Slot::RearRight, "en_hedge_witch"}}},
        {6,
         {{Slot::RearLeft, "en_hedge_witch"},
          {Slot::FrontLeft, "en_spider_summon"},
          {Slot::FrontCenter, "en_spider_summon"},
          {Slot::RearRight, "en_hedge_witch"}}},
        // A full front of small foes before tall ones, and tall ones apart with nothing behind.
        {2,
         {{Slot::FrontLeft, "en_bramble_wolf"},
          {Slot::FrontCenter, "en_toadcap"},
          {Slot::FrontRight, "en_bramble_wolf"},
          {Slot::RearLeft, "en_poacher"},
          {Slot::RearCenter, "en_poacher"},
          {Slot::RearRight, "en_hedge_witch"}}},
        {6, {{Slot::FrontLeft, "en_hedge_witch"}, {Slot::FrontRight, "en_web_mother"}}},
        // Big foes of the late maps, two before two.
        {16,
         {{Slot::FrontLeft, "en_ice_troll"},
          {Slot::RearLeft, "en_snow_wisp"},
          {Slot::FrontRight, "en_rime_wolf"},
          {Slot::RearRight, "en_frost_seer"}}},
        {64,
         {{Slot::FrontLeft, "en_river_ogre"},
          {Slot::RearLeft, "en_paper_fox"},
          {Slot::FrontRight, "en_river_ogre"},
          {Slot::RearRight, "en_lantern_ghost"}}},
    };
    for (const Vec2 screen : {Vec2{540, 960}, Vec2{540, 1200}}) {
        for (const Case& layout : cases) {
            Screen::SetSize(screen);
            const Shown shown = ShowFoes(layout.map, layout.foes, 950);
            std::string name = fmt::format("{}x{}, level {}:", screen.x, screen.y, layout.map);
            for (const auto& [slot, kind] : layout.foes)
                name += fmt::format(" {} {}", kind, EnumName(slot));
            ExpectDropsGoWhereSeen(shown, layout.foes, name);
            CloseFight(shown);
        }
    }
}

// Every way the shipped maps set foes out, with the tallest foes in front of the smallest, the smallest in front of the
// tallest, and the two by turns: a drop on a figure where it is seen goes to that foe, on both phones' screens.
TEST_F(ArenaSightTest, ADropGoesToTheFoeItIsOnInEveryLayoutOfTheMaps) {
    // The six digits of a map's cell name the places in this order; those of the maps' fights that are not empty.
    constexpr std::array Order{Slot::FrontLeft,  Slot::RearLeft,   Slot::FrontCenter,
                               Slot::RearCenter, Slot::FrontRight, Slot::RearRight};
    std::vector<std::vector<Slot>> layouts;
    for (const VOBoardMap& map : Conf::BoardMaps)
        for (const VOBoardCell& cell : map.Cells) {
            std::vector<Slot> taken;
            for (std::size_t i = 0; i < cell.Enemies().size() && i < Order.size(); ++i)
                if (cell.Enemies()[i] != VOBoardEnemyType::Empty)
                    taken.push_back(Order[i]);
            if (!taken.empty() && !Contains(layouts, taken))
                layouts.push_back(taken);
        }
    ASSERT_GE(layouts.size(), 8u);
    OpenFight(2, BoardMapBiome::Forest);
    board->EnterCombat(true).Result();
    Run(2.0f);
    std::vector<std::string> kinds = KindsBySize();
    board->GetNode().Destroy();
    Run(0.1f);
    run->Close();
    run.reset();
    // A boss stands alone: the tallest of the rest stand for the big ones.
    std::erase_if(
        kinds, [](const std::string& kind) { return Conf::CombatEnemies.Find(kind)->Type == VOCombatEnemyType::Boss; });
    ASSERT_GE(kinds.size(), 2u);
    const auto isRear = [](Slot slot) {
        return slot == Slot::RearLeft || slot == Slot::RearCenter || slot == Slot::RearRight;
    };
    for (const Vec2 screen : {Vec2{540, 960}, Vec2{540, 1200}})
        for (const std::vector<Slot>& layout : layouts)
            for (int filling = 0; filling < 3; ++filling) {
                std::vector<std::pair<Slot, std::string>> foes;
                for (std::size_t i = 0; i < layout.size(); ++i) {
                    const bool big = filling == 2 ? i % 2 == 0 : isRear(layout[i]) == (filling == 1);
                    foes.emplace_back(layout[i], big ? kinds.front() : kinds.back());
                }
                Screen::SetSize(screen);
                const Shown shown = ShowFoes(2, foes, 950);
                std::string name = fmt::format("{}x{}:", screen.x, screen.y);
                for (const auto& [slot, kind] : foes)
                    name += fmt::format(" {} {}", kind, EnumName(slot));
                ExpectDropsGoWhereSeen(shown, foes, name);
                CloseFight(shown);
            }
}

} // namespace
} // namespace vm::test
