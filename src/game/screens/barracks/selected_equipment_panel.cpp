/*
 * Builds and fills the barracks' view of one chosen item, with its set counter as a nested
 * component. Build lays out the nodes and binds the refs, so it must run before Assign, which
 * writes through them unchecked. SelectedEquipmentPanel::Assign fills the parts from top to
 * bottom, forces a layout midway to learn the width for the stat lines, and passes the set's
 * numbers on to SetPanel::Assign.
 */
#include "game/screens/barracks/selected_equipment_panel.h"

#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "game/content/text_sprite_manager.h"
#include "game/screens/barracks/equipment_slot.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/model/hero.h"
#include "rules/util/lang_helper.h"

#include <fmt/format.h>

namespace vm::game {

using namespace ui;

namespace {

constexpr float SlotSize = 150;

} // namespace

Element SetPanel::Build() {
    return Row({Literal("", theme::Strong).NoWrap().Name("SetSize").Bind(m_SetSizeLabel),
                Literal("", theme::Caption).Name("SetDesc").Bind(m_DescLabel).FillWidth()})
        .Gap(theme::GapSmall)
        .AlignMiddle()
        .Name("SetPanel");
}

void SetPanel::Assign(int count, int setSize, const std::string& desc) {
    // A count of 2 against a size of 4 gives "2/4" in the incomplete colour. From 4 up it takes
    // the complete one, and the count is written as it comes, without a cap.
    const Color colour = count < setSize ? m_SetIncompleteColor : m_SetCompleteColor;
    m_SetSizeLabel->SetText(fmt::format("<color=#{}>{}/{}</color>", colour.ToHex(), count, setSize));
    m_DescLabel->SetText(desc);
}

Element SelectedEquipmentPanel::Build() {
    return Row({View<EquipmentSlot>().Size(SlotSize, SlotSize).Bind(m_EquipmentSlot).Name("SelectedSlot"),
                Column({Literal("", theme::Strong).NoWrap().Name("SelectedName").Bind(m_EquipmentLabel),
                        Label("barracks_not_for_class", theme::Caption)
                            .Name("SelectedNotForClass")
                            .Bind(m_NotForClassLabel)
                            .Hidden(),
                        View<StatsBlock>().Name("SelectedStats").Bind(m_StatsBlock).FillWidth(),
                        Literal("", theme::Caption).Name("SelectedSpecial").Bind(m_SpecialLabel).FillWidth().Hidden(),
                        View<SetPanel>().Name("SelectedSet").Bind(m_SetPanel).FillWidth().Bind(m_SetBg).Hidden()})
                    .Gap(theme::GapSmall * 0.5f)
                    .AlignTop()
                    .FillWidth()})
        .Gap(theme::GapSmall)
        .AlignTop()
        .Name("SelectedEquipmentPanel");
}

void SelectedEquipmentPanel::Assign(const Hero& hero, const Equipment& item, bool canUse) {
    m_EquipmentLabel->SetText(Lang::GetString(item.Kind));
    m_NotForClassLabel->GetNode().SetActive(!canUse);
    // The cell gets its own copy of the item, so it does not depend on how long the caller's
    // reference lives.
    m_EquipmentSlot->AssignData(EquipmentSlotData::FromEquipment(std::make_shared<Equipment>(item), false), true,
                                false);
    m_StatsBlock->Assign(item, nullptr);
    // A line for each stat, as wide as the column beside the cell.
    Layout::Rebuild(NodeRef(GetNode()));
    const float width = m_StatsBlock->GetNode().Size().x;
    for (const Ref<StatPrefab>& line : m_StatsBlock->ActivePrefabs())
        line->Configure(width, false, true);

    // The row may be null; the item then shows neither special effects nor a set.
    const VOEquipment* row = item.EquipmentData;
    const bool special = row && !row->SpecialEffectDescArr.empty();
    m_SpecialLabel->GetNode().SetActive(special);
    if (special) {
        std::string text;
        for (const CombatEffectDesc& effect : row->SpecialEffectDescArr) {
            // The break goes in before an effect once there is text, so two effects make two lines
            // with no empty one at the end.
            if (!text.empty())
                text += "\n";
            text += LangHelper::GetEffect(effect);
        }
        TextSpriteManager::AddSpritesToText(*m_SpecialLabel, {.String = text});
    }
    const std::string setKind = row ? row->Set : std::string();
    m_SetBg->SetActive(!setKind.empty());
    if (!setKind.empty())
        m_SetPanel->Assign(hero.GetSetCount(setKind), Conf::GetSet(setKind).Amount, Lang::GetString(setKind + "_desc"));
    // Texts and visible parts have changed since the rebuild above, so the layout has to be worked
    // out again.
    Layout::MarkDirty(GetNode());
}

} // namespace vm::game
