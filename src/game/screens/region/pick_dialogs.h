#pragma once

#include "engine/ui/builder.h"
#include "game/shell/game_env.h"
#include "game/ui/base_dialog.h"
#include "rules/config/cost.h"

#include <functional>

namespace vm::game {

/// What a chest or a box may hold, with the odds as a text.
struct PossibleDropDialogData {
    /// The title's language key.
    std::string Kind;
    std::vector<VOCost> Items;
    std::string ProbabilitiesStr;
};

/// Lists what a loot box or a reward can contain, under a title and over the odds.
class PossibleDropDialog : public BaseDialog {
public:
    ui::Element Build();
    void Assign(const PossibleDropDialogData& data);
    int GetItemCount() const { return static_cast<int>(_data.Items.size()); }

    static PossibleDropDialog* Show(const PossibleDropDialogData& data);

private:
    Ref<TextLabel> m_TitleText;
    Ref<TextLabel> m_ProbabilityText;
    Ref<Node> m_Grid, m_Scroll;
    PossibleDropDialogData _data;
};

/// All heroes by class, each a button; a tap hands the hero's kind to the caller's variance handler.
class HeroSelectionDialog : public BaseDialog {
public:
    /// The number the hero buttons send, with the hero's kind as their data.
    static constexpr int HeroVariance = 1;

    ui::Element Build();
    void Assign(const std::vector<HeroSelectionDialogData>& rows);
    Node& Rows() const { return *m_Grid; }

    static HeroSelectionDialog* Show(const std::vector<HeroSelectionDialogData>& rows,
                                     std::function<void(int, const std::any&)> onVariance);

private:
    Ref<Node> m_Grid;
};

} // namespace vm::game
