#pragma once

#include "engine/ui/builder.h"
#include "game/shell/game_env.h"
#include "game/shell/main_object.h"

namespace vm::game {

class BoardUI;
class CombatBoard;

/// The combat section: showing it opens the combat screen with a new mediator over the run that the rules prepared,
/// and hiding it closes them. The back key opens the pause dialog while the screen is on top.
class BoardCombat : public Component, public IGameSection, public IBackClickHandler {
public:
    ui::Element Build();
    GameSectionId GetSectionId() const override { return GameSectionId::BoardCombat; }
    Task<> ShowSection(int variance) override;
    void HideSection() override;

    /// The open combat screen, or null.
    BoardUI* GetDialog() const;
    void OnBackClick() override;

protected:
    void OnCreated() override;

private:
    void StopReplay();

    Ref<BoardUI> _screen;
    Ref<CombatBoard> _board;
    Connection _reload;
};

} // namespace vm::game
