#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/config/enums.h"

namespace vm::game {

/// The offer of one level: its number, region and energy price; the enter button pays and starts the fight.
class EnterLevelDialog : public BaseDialog {
public:
    EnterLevelDialog(int mapId = 1, CombatDifficulty difficulty = CombatDifficulty::Normal)
        : _mapId(mapId), _difficulty(difficulty) {}

    ui::Element Build();
    int MapId() const { return _mapId; }
    CombatDifficulty Difficulty() const { return _difficulty; }

    static EnterLevelDialog* Open(int mapId, CombatDifficulty difficulty);

protected:
    void OnCreated() override;

private:
    void Enter();
    void RefreshChest();
    void TakeChest();

    Ref<PushButton> _enterButton;
    Ref<PushButton> _takeChest;
    Ref<TextLabel> _chestState;
    int _mapId;
    CombatDifficulty _difficulty;
    /// The fight is asked for: a second tap on the way out pays nothing.
    bool _entered = false;
};

} // namespace vm::game
