#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"

#include <optional>

namespace vm {
class Image;
class TextLabel;
} // namespace vm

namespace vm::game {

/// Sells the day's allowance of dice for crystals, as many at a time as the player picks.
class BuyDiceDialog : public BaseDialog {
public:
    static constexpr const char* LimitKey = "buy_dice_limit_info";

    ui::Element Build();
    /// Clears the add-dice badge first.
    static BuyDiceDialog* Open();

    /// None picks all that are left today.
    void Assign(std::optional<int> selectedDiceCount);
    void OnBuyButtonClicked();
    int SelectedDiceCount() const { return _selectedDiceCount; }

    Ref<TextLabel> m_LimitText, m_LimitProgressbarText, m_BuyButtonPriceText, m_LockedButtonText, m_CountText;
    Ref<Image> m_LimitProgressbarFiller, m_BuyButtonPriceIcon;
    Ref<PushButton> m_DecButton, m_IncButton, m_BuyButton, m_LockedButton;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void RefreshLockedTimer();

    Ref<PushButton> _closeButton;
    int _selectedDiceCount = 0;
    int _leftDiceCounter = 0;
    std::vector<Connection> _enabledConnections;
};

} // namespace vm::game
