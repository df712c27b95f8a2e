#pragma once

#include "engine/ui/builder.h"

#include <optional>

namespace vm::game {

/// The energy on the region map: the amount against the cap, a bar, the time to the next point, and a plus that
/// offers a refill.
class EnergyBlock : public Component {
public:
    static ui::Of<EnergyBlock> Template();

    /// Without a value it reads the amount from the player.
    void Refresh(std::optional<int> energy = {});

    Ref<TextLabel> m_CountText;
    Ref<PushButton> m_AddButton;
    Ref<TextLabel> m_EnergyRecoveryLabel;
    Ref<Image> m_ProgressbarFiller;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void Tick();

    Connection _costChanged;
    Connection _second;
};

} // namespace vm::game
