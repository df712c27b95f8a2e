#pragma once

#include "engine/ui/builder.h"
#include "rules/model/barracks_storage.h"

#include <string>

namespace vm {
class TextLabel;
} // namespace vm

namespace vm::game {

class EquipmentSlot;
class StatsBlock;

/// How much of a set the hero wears against its size, and what the whole set gives.
class SetPanel : public Component {
public:
    ui::Element Build();
    void Assign(int count, int setSize, const std::string& desc);

    Ref<TextLabel> m_SetSizeLabel, m_DescLabel;
    Color m_SetCompleteColor = ui::theme::Good;
    Color m_SetIncompleteColor = ui::theme::Lilac;
};

/// The item chosen in the storage: its name, its cell, a line for each stat it gives, its special effects and its
/// set.
class SelectedEquipmentPanel : public Component {
public:
    ui::Element Build();
    void Assign(const Hero& hero, const Equipment& item, bool canUse);

    Ref<TextLabel> m_EquipmentLabel, m_SpecialLabel, m_NotForClassLabel;
    Ref<EquipmentSlot> m_EquipmentSlot;
    Ref<StatsBlock> m_StatsBlock;
    Ref<Node> m_SetBg;
    Ref<SetPanel> m_SetPanel;
};

} // namespace vm::game
