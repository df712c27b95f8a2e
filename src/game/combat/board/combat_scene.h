#pragma once

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "rules/config/enums.h"

namespace vm::game {

class BoardUnit;

/// A figure in a slot of the arena, with how far it reaches across the arena from where it stands, its height and how
/// high over the ground its lowest part floats; a height of 0, not measured, is taken as one that hides all of what
/// stands behind it. Its width across, where known, may be less than twice its reach, as for a figure that holds a
/// tail or a staff out to one side.
struct ArenaFigure {
    CombatUnitPosition slot{};
    float halfWidth = 0;
    float height = 0;
    float bottom = 0;
    float width = 0;
};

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

    /// Half the width of an enemy's bar, in the arena's units as the fight's camera shows them on a phone.
    static constexpr float BarHalfWidth = 0.8f;
    /// The same on a screen of that size: a bar keeps its width on the canvas, while a screen wider than a phone's
    /// shows the arena smaller.
    static float BarHalfWidthOn(Vec2 screenSize);
    /// As the fight's camera shows them, in a figure's height units: how far an enemy's bar reaches over its head,
    /// and how much higher the rear row's feet stand on the screen than the front row's.
    static constexpr float BarRise = 1.45f;
    static constexpr float RearRise = 2.6f;
    /// How much of a front figure's width across hides what stands behind it.
    static constexpr float BodyShare = 0.75f;
    /// The share of a rear figure's height that a front figure and its bar hide where they stand in line: all of a
    /// short figure behind a tall one, none of a tall one over a beast's back.
    static float Cover(const ArenaFigure& front, const ArenaFigure& rear);
    /// The share of a rear figure standing at `across` that a front figure hides: with its body up to its head, and
    /// with its bar over that, which is narrower than a broad figure but as wide as a bar over a slim one.
    static float Hidden(const ArenaFigure& front, float frontAcross, const ArenaFigure& rear, float across,
                        float barHalfWidth = BarHalfWidth);
    /// How much wider across the fight's camera shows the front row than the rear row, being nearer to it.
    static constexpr float FrontSpread = 1.18f;
    /// How far a rear figure may stand aside from the middle of the enemy area.
    static constexpr float MaxAside = 1.6f;
    /// How long a shown figure takes to step to its new place.
    static constexpr float StepAsideSeconds = 0.3f;
    /// How far each figure stands aside from its slot, in order: 0 for the front row; for the rear row together the
    /// places where the least of them is hidden by the figures and bars in front, above all none of them more than
    /// half, for the least walk. Rear figures keep their order across the arena and never come nearer each other than
    /// their slots stand unless they and their bars stay clear of each other.
    static std::vector<float> RearShifts(const std::vector<ArenaFigure>& figures, float barHalfWidth = BarHalfWidth);
    /// Stands the loaded enemy views at their slots, the rear row stepped aside by the width of what stands in
    /// front of it; a shown figure walks there.
    void PlaceEnemies(const std::vector<Ref<BoardUnit>>& enemies) const;

    Node& SceneRoot() const { return *_root; }
    Node& EnemyArea() const { return *_enemyArea; }
    Node& PlayerPosition() const { return *_playerPosition; }

protected:
    void OnCreated() override;

private:
    /// Where each enemy view was last sent, and its walk there.
    struct Step {
        Ref<Node> node;
        Vec3 to{0};
        Tween tween;
    };
    mutable std::vector<Step> _steps;
    Ref<Node> _root, _decor1, _decor2, _playerPosition, _enemyArea;
    Vec3 _baseDecor1{0}, _baseDecor2{0};
};

} // namespace vm::game
