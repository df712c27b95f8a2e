#pragma once

#include "base/object.h"
#include "game/combat/cards/board_spells_panel.h"
#include "rules/combat/control/run_input.h"
#include "rules/combat/units/combat_unit.h"

#include <functional>
#include <optional>
#include <vector>

namespace vm {
class RunController;
}

namespace vm::game {

/// What the board shows while a card is aimed: the marks on the units that it can reach and hits, and the damage
/// preview on the enemies' bars.
class ICardTargetsView {
public:
    virtual ~ICardTargetsView() = default;
    /// The units, by index, on which the card may be dropped, and those that a drop here would hit; both empty when
    /// no card is held.
    virtual void SetBoardTargets(const std::vector<int>& targets, const UnitSelections& selection) = 0;
    /// The damage that the enemy would take and its predicted health change; 0 and its own change when none.
    virtual void ShowDamage(int unitIndex, int damage, int healthDelta) = 0;
    /// The enemies, by index, that the held card passes over, each with the text key of why; empty when none is held.
    virtual void ShowPassed(const std::vector<std::pair<int, std::string_view>>& units) { (void)units; }
    /// The enemy's ward stops the hit whole: it takes none of the damage shown to it.
    virtual void ShowBlocked(int unitIndex) { (void)unitIndex; }
};

/// Aims a held card and casts it: while the card is dragged it shows what it would hit and for how much, and the drop
/// becomes the run's cast input. A drop that the rules refuse sends the card back to the hand and changes nothing.
class CardCaster : public Object {
public:
    CardCaster(RunController& run, BoardSpellsPanel& panel, ICardTargetsView& view);
    ~CardCaster() override;

    /// A cast was applied: the caller replays what it queued.
    std::function<void()> Casted;
    /// The drop was refused, or the card could not be lifted at all; the verdict may say why.
    std::function<void(const Verdict&)> Refused;
    /// The hero's armour while a card is held (shield, immunity, animation state), and without it afterwards.
    std::function<void(int, bool, std::string)> ShowArmor;

    void SpellSelected(const SpellCardData& card, PlayerTargeting targeting);
    void SpellTargetSelected(const SpellCardData& card, PlayerTargeting targeting,
                             std::optional<SpellTargetData> target);
    void SpellReleased(const SpellCardData& card, int handIndex, std::optional<SpellTargetData> target);
    void UpdateCurrentSpellTargets(std::optional<std::vector<int>> targets);
    void TryRefreshArmor(const SpellCardData& card);

    const std::vector<int>& SelectedTargets() const { return selectedTargetsCache; }
    const std::vector<bool>& SelectedPrimaryTargets() const { return selectedPrimaryTargetsCache; }
    const std::optional<std::vector<int>>& CurrentSpellTargets() const { return currentSpellTargets; }
    /// The key said when the foe that a card was aimed at is gone by the time it is played.
    static constexpr std::string_view TargetGoneKey = "lb_target_gone";
    /// The slot that the rules take a drop at that place for.
    static CombatUnitPosition CastSlot(PlayerTargeting targeting, const std::vector<UnitPtr>& targets,
                                       CombatUnitPosition dropped);

private:
    std::vector<UnitPtr> Targets(const SpellCardData& card, PlayerTargeting targeting) const;
    static std::vector<int> Indexes(const std::vector<UnitPtr>& units);
    void ShowPlainArmor();

    RunController* _run;
    Ref<BoardSpellsPanel> _panel;
    ICardTargetsView* _view;
    std::vector<int> selectedTargetsCache;
    std::vector<bool> selectedPrimaryTargetsCache;
    std::optional<std::vector<int>> currentSpellTargets;
};

/// The marks of the board's units while a card is aimed: a rim on each unit that it can reach, a brighter one on each
/// that it hits with the aimed one brightest, and the damage and health to come under each hit enemy. The marks follow
/// the units' nodes, which the board tells by unit index.
class CardTargetMarks : public Component, public ICardTargetsView {
public:
    ui::Element Build();

    std::function<Node*(int unitIndex)> UnitNode;
    /// The unit's health now, for the health to come.
    std::function<int(int unitIndex)> UnitHealth;
    /// What a word under a unit must leave readable: the rectangles of the other units' bars.
    std::function<std::vector<Rect>(int unitIndex)> KeepClearOf;

    void SetBoardTargets(const std::vector<int>& targets, const UnitSelections& selection) override;
    void ShowDamage(int unitIndex, int damage, int healthDelta) override;
    /// The preview says that the hit is blocked, its health as it is.
    void ShowBlocked(int unitIndex) override;
    /// A word under each enemy that the card passes over, on why it goes to another.
    void ShowPassed(const std::vector<std::pair<int, std::string_view>>& units) override;

    /// The mark of that unit, if shown.
    Node* MarkOf(int unitIndex) const;
    /// The word under an enemy passed over, if shown.
    Node* PassedMarkOf(int unitIndex) const;

private:
    struct Mark {
        int unitIndex;
        Ref<Node> node;
    };
    Node& Take(int unitIndex);
    void Place(Node& mark, int unitIndex) const;
    /// Moves a word under a unit off the other bars: under its own bar, over it, or beside either, whichever covers
    /// the least of them.
    void KeepClear(Node& word, int unitIndex) const;

    std::vector<Mark> _marks, _passed;
    std::vector<Ref<Node>> _pool, _passedPool;
};

} // namespace vm::game
