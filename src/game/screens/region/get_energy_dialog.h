#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"

namespace vm::game {

/// Offers a full store of energy for crystals, with the time until it fills up by itself.
class GetEnergyDialog : public BaseDialog {
public:
    ui::Element Build();
    static GetEnergyDialog* Open();

protected:
    void OnCreated() override;

private:
    void Buy();

    Ref<PushButton> _buyButton;
    /// Bought once: a second tap on the way out pays nothing.
    bool _bought = false;
};

} // namespace vm::game
