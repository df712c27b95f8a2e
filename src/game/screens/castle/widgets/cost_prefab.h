#pragma once

#include "engine/ui/builder.h"
#include "game/ui/hint_panel.h"
#include "game/ui/ui_grid.h"
#include "rules/config/cost.h"

#include <optional>

namespace vm::game {

/// A price line of the castle's screens: the resource's icon on its frame and the price, which turns to the
/// not-enough colour and offers a way to the shop while the player holds less. It follows the player's amount while
/// it is shown.
class CostPrefab : public Component, public IHintData {
public:
    ui::Element Build();

    void Assign(const VOCost& cost, int haveCount, bool applyRarity);
    void Assign(const std::string& kind, int count, int haveCount, bool applyRarity);
    void Assign(const VOHaveCost& cost, bool applyRarity);
    /// Colour, text and shop shortcut for that held amount; nothing before the first Assign.
    void Refresh(int haveCount);
    void RefreshBg(bool applyRarity);
    void Clear();
    void GetHintData(std::string& title, std::string& desc) override;

    const std::optional<std::string>& Kind() const { return m_Kind; }
    int Count() const { return m_Count; }
    bool IsEnough() const { return _enough; }

    Ref<Image> m_Bg, m_Icon;
    Ref<TextLabel> m_Text;
    Color m_NotEnoughTextColor = ui::theme::Bad;
    Ref<HintComponent> m_HintComponent;
    Ref<PushButton> m_ShopButton;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    std::optional<std::string> m_Kind;
    int m_Count = 0;
    bool _enough = true;
    Connection _costChanged;
};

/// A compact cost cell of a grid: the count and the resource's small icon.
class CostPanelSmall : public GridCell {
public:
    ui::Element Build();
    static ui::Of<CostPanelSmall> Template();
    void Assign(const VOCost& cost);

    Ref<Image> m_Icon;
    Ref<TextLabel> m_CountLabel;
};

} // namespace vm::game
