#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/input/pointer.h"
#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "rules/combat/actions/snapshots.h"
#include "rules/combat/units/combat_enemy.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vm {
class CanvasGroup;
class Image;
class TextLabel;
} // namespace vm

namespace vm::game {

class CombatBoard;

VM_ENUM(BoardEnemyBarType, Unset, Default, Elite, Boss);

/// The counter of bleeding stacks: a mark per stack step and the counters in order, "3,1". With stacks but none
/// counting, it fades away while it stays shown.
class BleedingStackIcon : public Component {
public:
    static constexpr int Parts = 5;

    ui::Element Build();
    void Refresh(const std::vector<int>& counters);
    bool IsHiding() const { return _hiding; }
    int ShownParts() const;
    std::string Text() const;

private:
    Ref<TextLabel> m_Text;
    std::vector<Ref<Node>> m_Parts;
    Ref<Node> _icon;
    bool _hiding = false;
};

/// The bar over a living enemy: health and shield with a blinking preview of a hit, the attack value on a panel that
/// shows what the enemy's hit applies, the intent of its next turn, its negative effects and immunities, and marks for
/// holy and bleeding stacks, a coming spawn, provoke and a predicted death. It shows a copy the rules made.
class BoardEnemyBar : public Component, public IPressHandler {
public:
    static constexpr float BarWidth = 160;
    static constexpr int EffectSlots = 4;
    static constexpr int ImmunitySlots = 3;
    static constexpr float ShrinkSeconds = 0.25f;
    static constexpr float ShieldFoldSeconds = 0.2f;
    /// How long the intent's change may take before it is given up.
    static constexpr double IntentWaitSeconds = 3;

    ui::Element Build();

    /// Pressed and released, for the enemy's hint.
    Event<BoardEnemyBar&> Pressed;
    Event<> Released;

    int EnemyUnitIndex = -1;
    /// The middle of the top of the figure's model, in the frame of its view at full size; 0 until the model has
    /// loaded.
    Vec3 FigureTop{0};

    void OnPointerDown(PointerEvent&) override { Pressed(*this); }
    void OnPointerUp(PointerEvent&) override { Released(); }

    void Assign(const UpdateEnemyData& data);
    /// Names the bar and its labels after the enemy's slot, for scripts and for aiming cards.
    void NameForSlot(CombatUnitPosition slot);
    void SetTargeted(bool targeted);
    bool IsTargeted() const { return _targeted; }
    /// An unforced update is dropped when the rules have played another action since the last forced one.
    void UpdateInterface(const UpdateEnemyData& data, int healthDelta, bool forceUpdate, int runActionCounter);
    void ShowDamage(int totalDamage);
    void UpdateSkull(int delta);
    void Clear();
    Task<> PlayNextTurnAnimation(CombatEnemyTurn turn);

    BoardEnemyBarType BarType() const { return _type; }
    int CurrentHealthDelta() const { return m_CurrentHealthDelta; }
    CombatEnemyTurn CurrentTurnType() const { return currentTurnType; }
    const UpdateEnemyData& Data() const { return _data; }
    /// The icons the effect slots show now, empty for an empty slot.
    std::vector<std::string> ShownEffectIcons() const;
    std::string HealthText() const;
    std::string ShieldText() const;
    std::string AttackText() const;
    float HealthFill() const;
    float ShieldFill() const;
    bool IsShieldShown() const { return shieldPanelVisible; }
    bool IsSkullShown() const;
    bool IsGhostBlinking() const;
    const BleedingStackIcon& Bleeding() const { return *_bleedingIcon; }

    /// The icon the intent shows now: the attack's, or the special ability's; empty while the foe waits.
    const std::string& IntentIcon() const { return _intentKey; }
    /// The icon of an enemy's special ability, by the ability's icon name.
    static std::string AbilityIconKey(std::string_view ability);
    static std::string GetAttackPanelAffixBgFromHitType(VOSpellHitType hitType);
    static std::string AttackPanelAffix(const UpdateEnemyData& data);
    static std::string GetAttackPanelBgSpritePath(const std::string& affix);
    /// What a ghost's blink fades: its canvas group when it has one, else its image.
    static Component& ChoosePriorityGraphic(CanvasGroup* group, Image& image);
    /// Fades an image or a canvas group; any other target is refused.
    static Tween Fade(Component& target, float to, float seconds);

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    static void ShowBar(Image& fill, Image& ghost, Tween& blink, int current, int max, int next);
    void ExpandShield(bool expand);
    void SetIcon(Image& image, const std::string& key);

    BoardEnemyBarType _type = BoardEnemyBarType::Default;
    UpdateEnemyData _data;
    int m_CurrentHealthDelta = 0;
    CombatEnemyTurn currentTurnType = CombatEnemyTurn::Wait;
    bool shieldPanelVisible = false;
    int _runActionCounter = 0;
    int _turnRequest = 0;
    bool _targeted = false;

    Ref<TextLabel> _healthLabel, _shieldLabel, _attackLabel, _holyText, _spawnText;
    Ref<BleedingStackIcon> _bleedingIcon;
    Ref<Image> _healthFill, _healthGhost, _shieldFill, _shieldGhost, _attackPanel, _intentIcon, _abilityIcon;
    Ref<Node> _shieldPanel, _intent, _skull, _provoke, _holy, _spawn, _eliteFrame, _targetFrame;
    std::vector<Ref<Image>> _effectIcons, _immunityIcons;
    Tween _healthBlink, _shieldBlink;
    std::vector<std::string> _shownEffects;
    std::string _abilityKey, _intentKey;
};

/// The bars of a fight on a canvas, pooled by kind, each kept over its enemy's unit view. A bar
/// is named after its enemy's slot, so that a card let go over it is aimed at that enemy. Without a board, or before
/// the enemy's view has loaded, a bar stands at its slot's place over the arena.
class EnemyBarsLayer : public Component {
public:
    /// Between the figure's head and the bar's lower edge.
    static constexpr float HeadGap = 6;
    /// A figure not yet measured is taken to be this tall, in its view's frame.
    static constexpr float DefaultFigureHeight = 1.2f;
    /// The least room between two bars of a row.
    static constexpr float MinGap = 8;
    static constexpr int KeepApartPasses = 4;

    /// A full-screen layer under the parent canvas node, following the units of the board, if any.
    static EnemyBarsLayer& Create(const NodeRef& canvasParent, CombatBoard* board = nullptr);
    void SetBoard(CombatBoard* board);

    /// A mimic's bar is an elite's; a boss's and an elite's are their own.
    static BoardEnemyBarType GetEnemyBarType(const UpdateEnemyData& data);
    BoardEnemyBar& AddEnemyPanel(const UpdateEnemyData& data, int runActionCounter);
    BoardEnemyBar* GetEnemyPanel(int unitIndex) const;
    /// Returns the bar to its pool; none, and no change, for an enemy that had no bar.
    BoardEnemyBar* RemoveEnemyPanel(int unitIndex);
    /// Refreshes the bars of the snapshot, forced, with each unit's predicted health change.
    void UpdateAll(const std::vector<UpdateEnemyData>& enemies, int runActionCounter,
                   const std::function<int(int unitIndex)>& incoming = {});
    std::vector<BoardEnemyBar*> Bars() const;
    int PooledCount() const;
    /// Raised with the unit index when a bar goes back to its pool.
    Event<int> BarRemoved;
    /// A bar held down, and let go: the enemy's hint shows while it is held.
    Event<BoardEnemyBar&> BarPressed;
    Event<> BarReleased;

    /// Lights the bars of the units a card would hit.
    void MarkTargets(const std::vector<int>& unitIndexes);
    /// The slot of the enemy whose bar holds the node, if any.
    std::optional<CombatUnitPosition> SlotAt(const Node* node) const;
    /// Where the bar of an enemy stands now, on the canvas; none without a bar.
    std::optional<Vec2> BarPosition(int unitIndex) const;
    /// The lowest edge of what stands over the arena at the top of the screen, such as a row of buttons or a hint,
    /// which no bar rises into; none leaves the layer's own top.
    std::function<std::optional<float>()> CeilingOf;

protected:
    void OnLateUpdate() override;

private:
    Vec2 SlotPoint(CombatUnitPosition slot) const;
    /// The highest that a bar's top may stand.
    float Ceiling() const;
    void Place(BoardEnemyBar& bar) const;
    void KeepApart() const;

    Ref<CombatBoard> _board;
    std::vector<Ref<BoardEnemyBar>> _active;
    std::map<BoardEnemyBarType, std::vector<Ref<BoardEnemyBar>>> _pools;
};

} // namespace vm::game
