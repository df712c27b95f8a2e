#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/config/cost.h"

#include <functional>

namespace vm {
class UserEnv;
class BarracksEnv;
} // namespace vm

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
    Ref<Node> m_Grid;
    PossibleDropDialogData _data;
};

/// One row of the hero choice: a class and its heroes, a lock on those not had yet.
struct HeroSelectionDialogData {
    std::string ClassName;
    std::vector<std::string> Heroes;
    std::vector<bool> HeroLocks;
};

/// All heroes by class, each a button; a tap hands the hero's kind to the caller.
class HeroSelectionDialog : public BaseDialog {
public:
    ui::Element Build();
    void Assign(const std::vector<HeroSelectionDialogData>& rows);
    Node& Rows() const { return *m_Grid; }

    /// The rows of every hero, grouped by class in the barracks' order.
    static std::vector<HeroSelectionDialogData> BuildRows(const UserEnv& user, const BarracksEnv& barracks);
    static HeroSelectionDialog* Show(const std::vector<HeroSelectionDialogData>& rows,
                                     std::function<void(const std::string& heroKind)> onSelect);

private:
    Ref<Node> m_Grid;
    std::function<void(const std::string&)> _onSelect;
};

} // namespace vm::game
