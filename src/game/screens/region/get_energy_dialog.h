#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"

#include <optional>

namespace vm::game {

/// Where the refill hangs: against a node, above it for a factor of 0 or more, below it otherwise.
struct GetEnergyDialogArgs {
    NodeRef Target;
    float VerticalOffsetFactor = 0;
};

/// Offers a full store of energy for crystals, or a smaller one for an advert within its limit, with the time until
/// the energy fills up by itself.
class GetEnergyDialog : public BaseDialog {
public:
    ui::Element Build();
    static GetEnergyDialog* Open(std::optional<GetEnergyDialogArgs> args = {});

    void OnSecondPassed();

    /// "Full in" and the time until full, or "Full" alone.
    Ref<TextLabel> m_FullText;
    Ref<TextLabel> m_TimeText;
    /// What the crystals buy: a refill, or as much again over a full bar.
    Ref<TextLabel> m_BuyAmountText;

protected:
    void OnCreated() override;
    void OnLateUpdate() override;

private:
    void Buy();
    void ShowAds();
    void AddEnergy(int energy, const std::string& button);
    void Place();

    Ref<Node> m_Content;
    Ref<Image> m_ProgressbarFiller;
    Ref<PushButton> m_BuyButton;
    Ref<PushButton> m_ShowAdsButton;
    Ref<TextLabel> m_ShowAdsButtonCooldownTimer;
    std::optional<GetEnergyDialogArgs> _args;
    Connection _second;
    /// Paid once: a second tap on the way out pays nothing.
    bool _done = false;
    bool _placed = false;
};

} // namespace vm::game
