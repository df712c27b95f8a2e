#pragma once

#include "base/event.h"
#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/model/level_entry.h"

namespace vm::game {

/// One region in the regions dialog: its name, how far it is won, its chest, or a lock.
class RegionView : public Component {
public:
    static ui::Of<RegionView> Template();
    void Assign(const RegionViewData& data);
    const RegionViewData& Data() const { return m_Data; }
    /// The region's picture; a region still to come has a picture of its own.
    static std::string RegionIconPath(std::string_view prefix, int regionId);

    Ref<TextLabel> m_NameText;
    Ref<Image> m_Icon;
    Ref<PushButton> m_Button;
    Ref<Node> m_Progressbar;
    Ref<Image> m_ProgressbarFill;
    Ref<TextLabel> m_ProgressbarLabel;
    Ref<Node> m_SelectionFrame;
    Ref<Node> m_LockedOverlay;
    Ref<Node> m_GlowImagesContainer;
    Ref<PushButton> m_ChestButton;
    Ref<Node> m_ChestTakenIcon;

    Event<RegionView&> Clicked;
    Event<int> ChestClicked;

protected:
    void OnCreated() override;

private:
    RegionViewData m_Data;
};

/// Every region of the difficulty shown, with the one on show marked; a tap on an open one goes there.
class RegionsDialog : public BaseDialog {
public:
    ui::Element Build();
    void Assign(const std::vector<RegionViewData>& regions);

    static RegionsDialog* Open();

    Event<RegionView&> RegionClicked;
    /// The chest of a region, by its id.
    Event<int> RegionChestClicked;

protected:
    void OnCreated() override;

private:
    Ref<Node> m_RegionsGrid;
    std::vector<Ref<RegionView>> _cells;
};

} // namespace vm::game
