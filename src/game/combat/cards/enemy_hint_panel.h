#pragma once

#include "engine/ui/builder.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {
class TextLabel;
class CombatEnemy;
class BaseEffect;
} // namespace vm

namespace vm::game {

/// The hint of an enemy while its bar is held: its name, its effects with their numbers, its immunities, its special
/// attack and what it does when it hits and when it dies.
class EnemyHintPanel : public Component {
public:
    ui::Element Build();

    /// Shows the enemy's hint against its bar's rectangle on the screen; null hides it. Given the room between the
    /// screen's buttons, a hint with no room over the bar stands low in that room rather than over the buttons.
    void OnHint(const CombatEnemy* enemy, Rect barWorldRect = {}, std::optional<Rect> room = std::nullopt,
                const Node* about = nullptr);
    /// The unit index of the enemy shown, -1 while hidden.
    int CurrentTarget() const { return m_CurrentTarget; }

    /// The description of an effect kind with its numbers in the value colour, the whole in the bright one.
    std::string EffectDescription(const std::string& kind, const std::vector<std::string>& values,
                                  Color valueColor) const;

    Ref<TextLabel> m_NameLabel, m_RichImmunitiesLabel, m_RichOnHitLabel, m_RichOnDeathLabel, m_RichSpecialLabel;
    Ref<Node> HintContent, m_EffectsContainer, m_OnHitContainer, m_OnDeathContainer;
    std::vector<Ref<Node>> activeInstancesList, cachedInstancesList;

    Color m_RichTextColor = ui::theme::Cream;
    Color m_RichTextColorBright = ui::theme::Gold;
    Color m_RichTextColorValueDefault = ui::theme::Cream;
    Color m_RichTextColorValueIncrease = ui::theme::Good;
    Color m_RichTextColorValueDecrease = ui::theme::Bad;

private:
    void BuildEffects(const CombatEnemy& enemy);
    void BuildImmunities(const CombatEnemy& enemy);
    void BuildSpecial(const CombatEnemy& enemy);
    void BuildOnHit(const CombatEnemy& enemy);
    void BuildOnDeath(const CombatEnemy& enemy);
    void Place(Rect bar, std::optional<Rect> room);

    int m_CurrentTarget = -1;
};

} // namespace vm::game
