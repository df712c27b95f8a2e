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

/// A stretch across the arena that a figure and its bar take, and how much of the figure being placed it hides.
struct Taken {
    float from, to;
    float weight = 1;
};

float Overlap(float min, float max, const std::vector<Taken>& taken) {
    float hidden = 0;
    for (const Taken& stretch : taken)
        hidden += stretch.weight * std::max(0.f, std::min(max, stretch.to) - std::max(min, stretch.from));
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

float CombatScene::Cover(const ArenaFigure& front, const ArenaFigure& rear) {
    if (front.height <= 0 || rear.height <= 0)
        return 1;
    return std::clamp((front.height + BarRise - RearRise) / rear.height, 0.f, 1.f);
}

std::vector<float> CombatScene::RearShifts(const std::vector<ArenaFigure>& figures) {
    std::vector<float> shifts(figures.size(), 0.f);
    // What a rear figure must keep clear of: each front figure with the bar over its head, then each rear figure
    // already placed with its own bar.
    std::vector<std::size_t> fronts;
    // A front figure's widest part, its arms or flanks, hides less than all of its width across.
    const auto body = [](const ArenaFigure& figure) {
        return std::max(BodyShare * figure.halfWidth, BarHalfWidth) + FigureGap;
    };
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const auto slot = static_cast<std::size_t>(figures[i].slot);
        if (slot < Offsets.size() && !IsRear(figures[i].slot))
            fronts.push_back(i);
    }
    std::vector<Taken> placed;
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
        // What must be seen past the front row is the figure itself, its bar standing over its head, higher than
        // theirs; the rear figures placed so far are kept clear of with the bar, which stands in their row.
        const float own = figures[i].halfWidth > 0 ? figures[i].halfWidth : half;
        std::vector<Taken> front;
        for (const std::size_t other : fronts) {
            const float x = Offsets[static_cast<std::size_t>(figures[other].slot)].x;
            front.push_back({x - body(figures[other]), x + body(figures[other]), Cover(figures[other], figures[i])});
        }
        // The places worth trying: its own, and just beside each thing it must keep clear of.
        std::vector<float> candidates{base};
        for (const Taken& stretch : front) {
            candidates.push_back(stretch.from - own);
            candidates.push_back(stretch.to + own);
        }
        for (const Taken& stretch : placed) {
            candidates.push_back(stretch.from - half);
            candidates.push_back(stretch.to + half);
        }
        float best = base, bestCost = std::numeric_limits<float>::max();
        for (float x : candidates) {
            x = std::clamp(x, -MaxAside, MaxAside);
            if (!keepsApart(i, x))
                continue;
            const float hidden = Overlap(x - own, x + own, front) + Overlap(x - half, x + half, placed);
            const float cost = HiddenWeight * hidden + std::abs(x - base);
            if (cost < bestCost - 1e-4f) {
                best = x;
                bestCost = cost;
            }
        }
        shifts[i] = best - base;
        placed.push_back({best - half - FigureGap, best + half + FigureGap});
    }
    return shifts;
}

void CombatScene::PlaceEnemies(const std::vector<Ref<BoardUnit>>& enemies) const {
    std::erase_if(_steps, [](const Step& step) { return !step.node; });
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
        const float height = own.IsEmpty() ? 0.f : own.max.y;
        shown.push_back(unit.Get());
        figures.push_back({unit->UnitPosition(), half, height});
    }
    const std::vector<float> shifts = RearShifts(figures);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        Node& node = shown[i]->GetNode();
        const Vec3 place = GetEnemyPosition(figures[i].slot) + Vec3(shifts[i], 0, 0);
        // Measured against where it is headed: a figure still walking to an earlier place, placed again once the
        // sizes around it are known, turns to the new one rather than walking on to the old.
        auto step = std::ranges::find_if(_steps, [&](const Step& each) { return each.node.Get() == &node; });
        if (step == _steps.end())
            step = _steps.insert(_steps.end(), Step{Ref<Node>(node), node.LocalPosition(), {}});
        if (glm::distance(step->to, place) < 1e-3f)
            continue;
        step->tween.Kill();
        step->to = place;
        if (node.LocalScale().y < 0.05f)
            node.SetLocalPosition(place);
        else
            step->tween = Tweens::LocalMove(node, place, StepAsideSeconds).SetEase(Ease::OutQuad);
    }
}

} // namespace vm::game
