#include "game/combat/board/combat_scene.h"

#include "base/error.h"

namespace vm::game {
namespace {

Node& FindOrAdd(Node& arena, std::string_view name, Vec3 place) {
    if (Node* found = arena.Find(name))
        return *found;
    Node& added = arena.AddChild(std::string(name));
    added.SetLocalPosition(place);
    return added;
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
    // The rear row stands well behind the front one, so that the front row's bars leave its figures in sight.
    static constexpr std::array<Vec2, 6> Offsets{Vec2{-1.6f, 2.0f},  Vec2{-1.6f, -0.95f}, Vec2{1.6f, 2.0f},
                                                 Vec2{1.6f, -0.95f}, Vec2{0, -0.95f},     Vec2{0, 2.0f}};
    const auto slot = static_cast<std::size_t>(unitPosition);
    if (slot >= Offsets.size())
        Fail("unitPosition {} is out of range", static_cast<int>(unitPosition));
    return _root->LocalPosition() + _enemyArea->LocalPosition() + Vec3(Offsets[slot].x, 0, Offsets[slot].y);
}

Vec3 CombatScene::GetVFXPosition() const {
    return _enemyArea->Position();
}

} // namespace vm::game
