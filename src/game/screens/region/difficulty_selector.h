#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "rules/model/level_entry.h"

#include <array>
#include <optional>

namespace vm::game {

/// One button a difficulty. On the region map it folds into the button of the difficulty on show and unfolds into all
/// three on a tap; in the entry dialog the three stand in a row. It only draws states and moves: whoever holds it
/// decides the states and what a tap does.
class DifficultySelector : public Component {
public:
    /// `prefix` names the buttons, as "DifficultyHard"; `slot` is the distance between two slots.
    static ui::Of<DifficultySelector> Template(const std::string& prefix, float slot, float buttonSize);
    /// The height of the switch and its names, for buttons of that size.
    static float Height(float buttonSize);

    /// Folded, showing only the current difficulty.
    void Assign(CombatDifficulty current, DifficultySelectorState normal, DifficultySelectorState hard,
                DifficultySelectorState heroic, std::optional<int> mapId = {});
    /// Always open, Heroic in the first slot and Normal in the last.
    void AssignStatic(CombatDifficulty current, DifficultySelectorState normal, DifficultySelectorState hard,
                      DifficultySelectorState heroic, std::optional<int> mapId = {});
    Task<> Open();
    Task<> Close();
    void SetInteractable(bool interactable);

    bool IsOpen() const { return m_IsOpen; }
    bool IsStatic() const { return m_IsStatic; }
    CombatDifficulty CurrentDifficulty() const { return currentDifficulty; }
    DifficultySelectorState State(CombatDifficulty difficulty) const;
    /// The level that the buttons were last assigned with.
    std::optional<int> MapId(CombatDifficulty difficulty) const;
    /// A tap on a button: its difficulty and the level it was assigned with.
    Event<CombatDifficulty, std::optional<int>> Clicked;

    float m_AnimationDuration = 0.15f;

    /// One difficulty's button and what it draws.
    struct Slot {
        Ref<Node> container;
        Ref<PushButton> button;
        Ref<Image> image;
        DifficultySelectorState state = DifficultySelectorState::RequiresInit;
        std::optional<int> mapId;
    };

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void AssignStates(CombatDifficulty current, const std::array<DifficultySelectorState, 3>& states,
                      std::optional<int> mapId);
    Slot& SlotOf(CombatDifficulty difficulty);
    const Slot& SlotOf(CombatDifficulty difficulty) const;
    void FitCaptions();
    void ApplyVisibility();
    void ApplyOrder();
    Vec2 Position(int index) const;

    std::array<Slot, 3> _slots;
    float _slot = 0;
    Sequence _sequence;
    bool m_IsOpen = false;
    bool m_IsStatic = false;
    CombatDifficulty currentDifficulty = CombatDifficulty::Normal;
};

} // namespace vm::game
