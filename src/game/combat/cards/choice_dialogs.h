#pragma once

#include "game/combat/cards/items_generation_panel.h"
#include "rules/combat/spells/spell_card_data.h"

#include <string>
#include <vector>

namespace vm {
class TextLabel;
class PushButton;
class Image;
} // namespace vm

namespace vm::game {

class SpellCardBase;

/// The offer of a mastery, a lasting effect for the rest of the run: one button per mastery, the level it brings, and
/// the re-roll panel. An offer must be taken; only an empty one can be closed.
class SelectMasteryDialog : public OfferDialogBase {
public:
    static constexpr int MaxItems = 3;
    static constexpr const char* Placement = "SelectMasteryDlg";

    ui::Element Build();
    void Refresh() override;
    void OnSelectMastery(int index);

    /// Opening, and the choice of a mastery.
    std::string m_ShowMasteryEvent = "Sounds/UI/Open", m_SelectSkillEvent = "Sounds/UI/LevelUp";

    Ref<TextLabel> ExpText, m_SelectLabel;
    std::vector<Ref<PushButton>> Items;
    Ref<ItemsGenerationPanel> m_ItemsGenerationPanel;
    /// The picture of each offer's mastery, in the order of the offers.
    std::vector<std::string> ShownIcons() const;

protected:
    void OnCreated() override;
    bool CanLeave() const override;

private:
    std::vector<Ref<TextLabel>> _titles;
    std::vector<Ref<Image>> _backs, _icons;
};

/// The cards of a spell box: up to three faces, each with its own choice button when one is to be picked, or an OK
/// button that takes them all; and the re-roll panel, which a box of fixed cards keeps shut.
class SelectSpellDialog : public OfferDialogBase {
public:
    static constexpr int MaxItems = 3;
    /// How large the offered cards are drawn: two to a row, each whole text reads at the theme's least size.
    static constexpr float CardScale = 1.7f;
    static constexpr const char* Placement = "SelectSpellDlg";

    ui::Element Build();
    void Refresh() override;
    /// Fails with "Maximum 3 spells supported" for more.
    void Assign(const std::vector<SpellCardData>& spells, bool isSelectMode);
    void OnSelectSpell(int index);

    Ref<TextLabel> m_HeaderLabel;
    Ref<PushButton> m_OkButton;
    std::vector<Ref<PushButton>> Buttons;
    std::vector<Ref<SpellCardBase>> Cards;
    Ref<ItemsGenerationPanel> m_ItemsGenerationPanel;

protected:
    void OnCreated() override;
    bool CanLeave() const override { return false; }

private:
    std::vector<Ref<Node>> _items;
    std::vector<Ref<PushButton>> _faces;
    bool _isSelectMode = false;
};

} // namespace vm::game
