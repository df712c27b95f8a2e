#pragma once

#include "engine/ui/builder.h"
#include "rules/config/equipment.h"

#include <vector>

namespace vm {
class Hero;
} // namespace vm

namespace vm::game {

class StatPrefab;

/// The screen-wide tooltip of a held equipment item or hero stat: the item's name, its story for the rarest ones,
/// its stats, the progress of its set on the hero and a lock when the hero cannot use it; for a stat, its title and
/// what it means. One lives for the whole run.
class EquipmentHintPanel : public Component {
public:
    ui::Element Build();
    /// The one panel, made over the info layer on first use.
    static EquipmentHintPanel& Shared();
    static EquipmentHintPanel* Instance();

    /// For a kind alone, at level 1 and fusion 0, as the shop's reward cells show it.
    void ShowForEquipment(const std::string& kind, const Node& anchor, const Hero* hero);
    /// For an item held on a cell; null hides it.
    void ShowForItem(const Equipment* item, bool canUse, const Node* anchor, const Hero* hero);
    void OnStatHint(const StatPrefab* line);
    void Hide();
    bool IsShown() const;

    /// The stat rows an item shows, in order: icon name and text.
    static std::vector<std::pair<std::string, std::string>> StatRows(const Equipment& item);

    Ref<Node> HintPanel, HintContent, HintLock, SetContainer, HintStatsPanel;
    Ref<TextLabel> HintTitle, HintDesc, SetProgress, SetDesc;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void BuildItemHint(const Equipment& item, const Hero* hero, bool canUse, const Node& anchor);
    void PlaceBy(const Node& anchor);
    void FillStats(const Equipment& item);
};

} // namespace vm::game
