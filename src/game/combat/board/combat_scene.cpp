#include "game/combat/board/combat_scene.h"

#include "base/collections.h"
#include "base/error.h"
#include "engine/scene/screen.h"
#include "game/combat/board/board_unit.h"
#include "rules/config/conf.h"

#include <algorithm>
#include <cmath>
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

// A figure stands aside at most this much more readily than it lets a little more of itself be hidden, and far less
// readily than it lets more than about a third of itself be, which leaves room for what the sizes measured miss; the
// more so the more it is hidden, so that two figures rather share the sight than one of them is lost behind a bar.
constexpr float HiddenWeight = 4;
constexpr float OverWeight = 120;
constexpr float FairlyHidden = 0.3f;
// Room left between two figures that stand apart.
constexpr float FigureGap = 0.1f;
// The places a rear figure tries, this far apart across the arena.
constexpr float AsideStep = 0.1f;
// How wide the fight's camera shows the arena on a phone: the tangent of half its view across.
constexpr float PhoneView = 0.2623f;

float Overlap(float min, float max, float otherMin, float otherMax) {
    return std::max(0.f, std::min(max, otherMax) - std::max(min, otherMin));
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

float CombatScene::BarHalfWidthOn(Vec2 screenSize) {
    if (screenSize.x <= 0 || screenSize.y <= 0)
        return BarHalfWidth;
    const float fov =
        Conf::CameraConstants.CombatCameraFOV(static_cast<int>(screenSize.x), static_cast<int>(screenSize.y));
    const float view = std::tan(glm::radians(fov) * 0.5f) * screenSize.x / screenSize.y;
    return BarHalfWidth * std::max(1.f, view / PhoneView);
}

float CombatScene::Cover(const ArenaFigure& front, const ArenaFigure& rear) {
    if (front.height <= 0 || rear.height <= 0)
        return 1;
    return std::clamp((front.height + BarRise - RearRise) / rear.height, 0.f, 1.f);
}

float CombatScene::Hidden(const ArenaFigure& front, float frontAcross, const ArenaFigure& rear, float across,
                          float barHalfWidth) {
    const float own = rear.halfWidth > 0 ? rear.halfWidth : barHalfWidth;
    // A front figure's widest part, its arms or flanks, hides less than all of its width across. The front row shows
    // wider behind it than it stands, being nearer the camera; a bar keeps its size.
    const float body = FrontSpread * std::max(BodyShare * front.halfWidth, 0.5f * barHalfWidth) + FigureGap;
    const float bar = barHalfWidth + FigureGap;
    const float at = FrontSpread * frontAcross;
    const auto acrossShare = [&](float half) {
        return Overlap(across - own, across + own, at - half, at + half) / (2 * own);
    };
    if (front.height <= 0 || rear.height <= 0)
        return acrossShare(std::max(body, bar));
    // Heights as the camera shows them over the front row's feet: the rear figure's, its body's and its bar's.
    const float low = RearRise + std::clamp(rear.bottom, 0.f, 0.9f * rear.height), high = RearRise + rear.height;
    const float bodyShare = Overlap(low, high, 0, front.height) / (high - low);
    const float barShare = Overlap(low, high, front.height, front.height + BarRise) / (high - low);
    return std::min(1.f, acrossShare(body) * bodyShare + acrossShare(bar) * barShare);
}

std::vector<float> CombatScene::RearShifts(const std::vector<ArenaFigure>& figures, float barHalfWidth) {
    std::vector<float> shifts(figures.size(), 0.f);
    std::vector<std::size_t> fronts, rears;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (static_cast<std::size_t>(figures[i].slot) >= Offsets.size())
            continue;
        (IsRear(figures[i].slot) ? rears : fronts).push_back(i);
    }
    if (rears.empty())
        return shifts;
    const auto baseOf = [&](std::size_t i) { return Offsets[static_cast<std::size_t>(figures[i].slot)].x; };
    // Beside each other, rear figures keep their bars and their bodies apart.
    const auto halfOf = [&](std::size_t i) {
        const ArenaFigure& figure = figures[i];
        return std::max(figure.width > 0 ? 0.5f * figure.width : figure.halfWidth, barHalfWidth);
    };
    // Each rear figure's places and what each costs it: how much of it the front row hides there, and the walk.
    struct Place {
        float x, cost;
    };
    std::vector<std::vector<Place>> places(rears.size());
    for (std::size_t r = 0; r < rears.size(); ++r) {
        const ArenaFigure& rear = figures[rears[r]];
        const float base = baseOf(rears[r]);
        // Its own place, places across the arena, and those just clear of each front figure's body and bar.
        std::vector<float> tried{base};
        for (int step = 0; step * AsideStep <= 2 * MaxAside + 1e-4f; ++step)
            tried.push_back(-MaxAside + static_cast<float>(step) * AsideStep);
        const float own = rear.halfWidth > 0 ? rear.halfWidth : barHalfWidth;
        for (const std::size_t f : fronts)
            for (const float side : {-1.f, 1.f}) {
                const float at = FrontSpread * baseOf(f);
                tried.push_back(std::clamp(at + side * (barHalfWidth + FigureGap + own), -MaxAside, MaxAside));
            }
        for (const float x : tried) {
            float hidden = 0;
            for (const std::size_t f : fronts)
                hidden += Hidden(figures[f], baseOf(f), rear, x, barHalfWidth);
            hidden = std::min(hidden, 1.f);
            const float over = std::max(0.f, hidden - FairlyHidden);
            const float cost = HiddenWeight * hidden + OverWeight * over * over + std::abs(x - base);
            places[r].push_back({x, cost});
        }
        // The cheapest first, so that the search below finds a good whole row early and cuts the rest.
        StableSortBy(places[r], [](const Place& place) { return place.cost; });
    }
    // The whole rear row together, since the gap that one takes is the one that another may need.
    std::vector<float> chosen(rears.size()), best(rears.size());
    for (std::size_t r = 0; r < rears.size(); ++r)
        best[r] = baseOf(rears[r]);
    float bestCost = std::numeric_limits<float>::max();
    const auto search = [&](const auto& self, std::size_t r, float cost) -> void {
        if (cost >= bestCost - 1e-4f)
            return;
        if (r == rears.size()) {
            bestCost = cost;
            best = chosen;
            return;
        }
        for (const Place& place : places[r]) {
            if (cost + place.cost >= bestCost - 1e-4f)
                break;
            bool apart = true;
            for (std::size_t o = 0; o < r && apart; ++o)
                apart = KeepsApart(place.x, halfOf(rears[r]), baseOf(rears[r]), chosen[o], halfOf(rears[o]),
                                   baseOf(rears[o]));
            if (!apart)
                continue;
            chosen[r] = place.x;
            self(self, r + 1, cost + place.cost);
        }
    };
    search(search, 0, 0.f);
    for (std::size_t r = 0; r < rears.size(); ++r)
        shifts[rears[r]] = best[r] - baseOf(rears[r]);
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
        const float bottom = own.IsEmpty() ? 0.f : std::max(0.f, own.min.y);
        const float width = turned.IsEmpty() ? 0.f : turned.max.x - turned.min.x;
        shown.push_back(unit.Get());
        figures.push_back({unit->UnitPosition(), half, height, bottom, width});
    }
    const std::vector<float> shifts = RearShifts(figures, BarHalfWidthOn(Screen::Size()));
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
