#pragma once

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "rules/config/enums.h"

namespace vm::game {

/// The arena in which fights are shown: the biome's scenery, the hero's place, the area of the enemies' six slots and
/// two pieces that rise into place. It stays hidden while the hero explores.
class CombatScene : public Component {
public:
    static constexpr float ANIM_MAIN_DURATION = 0.75f;
    static constexpr float ANIM_LATE_DURATION = 1.25f;

    /// Gives an arena model the parts that it lacks, so that a plain one still serves.
    static CombatScene& Attach(Node& arena);

    void Show(const Sequence& sequence, float startTime);
    void NowShow();
    void Hide(const Sequence& sequence, float startTime);
    Vec3 GetPlayerPosition() const;
    /// Throws for the hero's slot or a number outside the six.
    Vec3 GetEnemyPosition(CombatUnitPosition unitPosition) const;
    Vec3 GetVFXPosition() const;

    Node& SceneRoot() const { return *_root; }
    Node& EnemyArea() const { return *_enemyArea; }
    Node& PlayerPosition() const { return *_playerPosition; }

protected:
    void OnCreated() override;

private:
    Ref<Node> _root, _decor1, _decor2, _playerPosition, _enemyArea;
    Vec3 _baseDecor1{0}, _baseDecor2{0};
};

} // namespace vm::game
