#include "game/combat/board/combat_scene.h"

#include "base/collections.h"
#include "base/error.h"
#include "game/combat/board/board_unit.h"

#include <algorithm>
#include <limits>

namespace vm::game {
namespace {

Node& FindOrAdd(Node& arena, std::string_view name, Vec3 place) {
    if (Node* found = arena.Find(name))
        return *found;
    Node& added = arena.AddChild(std::string(name));
    added.SetLocalPosition(place);
    return added;
}

bool IsRear(CombatUnitPosition slot) {
    return slot == CombatUnitPosition::RearLeft || slot == CombatUnitPosition::RearCenter ||
           slot == CombatUnitPosition::RearRight;
}

// Enemy slot offsets, across and in depth. The rear row stands well behind the front one, so that the front row's bars
// leave its figures in sight.
constexpr std::array<Vec2, 6> Offsets{Vec2{-1.6f, 2.0f},  Vec2{-1.6f, -0.95f}, Vec2{1.6f, 2.0f},
                                      Vec2{1.6f, -0.95f}, Vec2{0, -0.95f},     Vec2{0, 2.0f}};

// A figure stands aside at most this much more readily than it lets a little more of itself be hidden.
constexpr float HiddenWeight = 4;
// Room left between two figures that stand apart.
constexpr float FigureGap = 0.1f;

float Overlap(float min, float max, const std::vector<std::pair<float, float>>& taken) {
    float hidden = 0;
    for (const auto& [from, to] : taken)
        hidden += std::max(0.f, std::min(max, to) - std::max(min, from));
    return hidden;
}

/// A rear figure at x beside another rear figure at otherX, each with the half width of itself and its bar: they keep
/// their order across the arena and come no nearer each other than their slots stand unless they stay clear of each
/// other, so that a figure stepping aside never stands on its neighbour.
bool KeepsApart(float x, float half, float base, float otherX, float otherHalf, float otherBase) {
    if (base == otherBase)
        return true;
    if ((x - otherX) * (base - otherBase) <= 0)
        return false;
    return std::abs(x - otherX) + 1e-4f >= std::min(std::abs(base - otherBase), half + otherHalf + FigureGap);
}

} // namespace

CombatScene& CombatScene::Attach(Node& arena) {
    FindOrAdd(arena, "SceneRoot", Vec3(0));
    Node& root = *arena.Find("SceneRoot");
    // Everything of a plain model goes under the root, so that it grows with it.
    for (Node* child : arena.Children())
        if (child != &root)
            child->SetParent(root, true);
    FindOrAdd(root, "SceneDecor1", {-3.2f, 0, 2.4f});
    FindOrAdd(root, "SceneDecor2", {3.2f, 0, 2.6f});
    FindOrAdd(root, "PlayerPosition", {0, 0, -2.3f});
    FindOrAdd(root, "EnemyArea", {0, 0, 1.9f});
    return arena.GetOrAdd<CombatScene>();
}

void CombatScene::OnCreated() {
    Node& arena = GetNode();
    _root = Require(arena.Find("SceneRoot"), "The arena's root");
    _decor1 = Require(arena.Find("SceneDecor1"), "The arena's first decoration");
    _decor2 = Require(arena.Find("SceneDecor2"), "The arena's second decoration");
    _playerPosition = Require(arena.Find("PlayerPosition"), "The hero's place in the arena");
    _enemyArea = Require(arena.Find("EnemyArea"), "The enemies' area");
    _baseDecor1 = _decor1->LocalPosition();
    _baseDecor2 = _decor2->LocalPosition();
}

void CombatScene::Show(const Sequence& sequence, float startTime) {
    GetNode().SetActive(true);
    _root->SetLocalScale(0);
    _decor1->SetLocalPosition(_baseDecor1 - Vec3(0, 1, 0));
    _decor2->SetLocalPosition(_baseDecor2 - Vec3(0, 1, 0));
    sequence.Insert(startTime, Tweens::Scale(*_root, 1, ANIM_MAIN_DURATION).SetEase(Ease::OutBounce));
    sequence.Insert(startTime, Tweens::LocalMove(*_decor1, _baseDecor1, ANIM_LATE_DURATION).SetEase(Ease::OutElastic));
    // The second piece rises on the tweens' own default curve.
    sequence.Insert(startTime, Tweens::LocalMove(*_decor2, _baseDecor2, ANIM_MAIN_DURATION));
}

void CombatScene::NowShow() {
    _root->SetLocalScale(1);
    _decor1->SetLocalPosition(_baseDecor1);
    _decor2->SetLocalPosition(_baseDecor2);
    GetNode().SetActive(true);
}

void CombatScene::Hide(const Sequence& sequence, float startTime) {
    sequence.Insert(startTime, Tweens::Scale(*_root, 0, ANIM_MAIN_DURATION).SetEase(Ease::OutBounce));
    sequence.Insert(
        startTime,
        Tweens::LocalMove(*_decor1, _baseDecor1 - Vec3(0, 1, 0), ANIM_LATE_DURATION).SetEase(Ease::OutElastic));
    sequence.Insert(
        startTime,
        Tweens::LocalMove(*_decor2, _baseDecor2 - Vec3(0, 1, 0), ANIM_LATE_DURATION).SetEase(Ease::OutElastic));
    const Ref<Node> arena = GetNode();
    sequence.InsertCallback(startTime + ANIM_LATE_DURATION, [arena] {
        if (arena)
            arena->SetActive(false);
    });
}

Vec3 CombatScene::GetPlayerPosition() const {
    return _root->LocalPosition() + _playerPosition->LocalPosition();
}

Vec3 CombatScene::GetEnemyPosition(CombatUnitPosition unitPosition) const {
    const auto slot = static_cast<std::size_t>(unitPosition);
    if (slot >= Offsets.size())
        Fail("unitPosition {} is out of range", static_cast<int>(unitPosition));
    return _root->LocalPosition() + _enemyArea->LocalPosition() + Vec3(Offsets[slot].x, 0, Offsets[slot].y);
}

Vec3 CombatScene::GetVFXPosition() const {
    return _enemyArea->Position();
}

std::vector<float> CombatScene::RearShifts(const std::vector<ArenaFigure>& figures) {
    std::vector<float> shifts(figures.size(), 0.f);
    // What a rear figure must keep clear of: each front figure with the bar over its head, then each rear figure
    // already placed with its own bar.
    std::vector<std::pair<float, float>> taken;
    const auto reach = [](const ArenaFigure& figure) { return std::max(figure.halfWidth, BarHalfWidth) + FigureGap; };
    for (const ArenaFigure& figure : figures) {
        const auto slot = static_cast<std::size_t>(figure.slot);
        if (slot < Offsets.size() && !IsRear(figure.slot))
            taken.emplace_back(Offsets[slot].x - reach(figure), Offsets[slot].x + reach(figure));
    }
    // The outer rear slots first, so that the middle one takes what room is left between them.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < figures.size(); ++i)
        if (IsRear(figures[i].slot))
            order.push_back(i);
    const auto baseOf = [&](std::size_t i) { return Offsets[static_cast<std::size_t>(figures[i].slot)].x; };
    const auto halfOf = [&](std::size_t i) { return std::max(figures[i].halfWidth, BarHalfWidth); };
    StableSortBy(order, [&](std::size_t i) { return -std::abs(baseOf(i)); });
    // Kept apart from the rear figures placed so far where they stand, and from the others at their own slots (their
    // shift is still 0), which each then still finds free: two figures never end on one spot, as when the left one went
    // round to a gap on the right where the right one stood.
    const auto keepsApart = [&](std::size_t i, float x) {
        return std::ranges::all_of(order, [&](std::size_t other) {
            return other == i ||
                   KeepsApart(x, halfOf(i), baseOf(i), baseOf(other) + shifts[other], halfOf(other), baseOf(other));
        });
    };
    for (const std::size_t i : order) {
        const float base = baseOf(i);
        const float half = halfOf(i);
        // The places worth trying: its own, and just beside each thing it must keep clear of.
        std::vector<float> candidates{base};
        for (const auto& [from, to] : taken) {
            candidates.push_back(from - half);
            candidates.push_back(to + half);
        }
        float best = base, bestCost = std::numeric_limits<float>::max();
        for (float x : candidates) {
            x = std::clamp(x, -MaxAside, MaxAside);
            if (!keepsApart(i, x))
                continue;
            const float cost = HiddenWeight * Overlap(x - half, x + half, taken) + std::abs(x - base);
            if (cost < bestCost - 1e-4f) {
                best = x;
                bestCost = cost;
            }
        }
        shifts[i] = best - base;
        taken.emplace_back(best - half - FigureGap, best + half + FigureGap);
    }
    return shifts;
}

void CombatScene::PlaceEnemies(const std::vector<Ref<BoardUnit>>& enemies) const {
    std::vector<BoardUnit*> shown;
    std::vector<ArenaFigure> figures;
    for (const Ref<BoardUnit>& unit : enemies) {
        if (!unit || unit->IsHero() || static_cast<std::size_t>(unit->UnitPosition()) >= Offsets.size())
            continue;
        // The width across the arena of the figure as the view turns it.
        Bounds turned;
        const Bounds own = unit->FigureBounds();
        if (!own.IsEmpty())
            turned.Add(own, glm::mat4_cast(unit->GetNode().LocalRotation()));
        const float half = turned.IsEmpty() ? 0.f : std::max(std::abs(turned.min.x), std::abs(turned.max.x));
        shown.push_back(unit.Get());
        figures.push_back({unit->UnitPosition(), half});
    }
    const std::vector<float> shifts = RearShifts(figures);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        Node& node = shown[i]->GetNode();
        const Vec3 place = GetEnemyPosition(figures[i].slot) + Vec3(shifts[i], 0, 0);
        if (glm::distance(node.LocalPosition(), place) < 1e-3f)
            continue;
        if (node.LocalScale().y < 0.05f)
            node.SetLocalPosition(place);
        else
            Tweens::LocalMove(node, place, StepAsideSeconds).SetEase(Ease::OutQuad);
    }
}

} // namespace vm::game
