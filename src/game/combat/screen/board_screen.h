#pragma once

#include "engine/scene/node.h"
#include "game/ui/dialogs.h"

namespace vm::game {

/// Shows a section's main screen over the board that the section keeps: the screen shown before is closed, the board
/// is built the first time and shown again, and the screen learns its section. `makeMediator` is given the board.
template <class Screen, class BoardT, class Template, class MakeMediator>
Screen* ShowScreenOverBoard(Node& section, Ref<Screen>& screen, Ref<BoardT>& board, const Template& prefab,
                            MakeMediator makeMediator) {
    if (screen)
        screen->WeakClose();
    section.SetActive(true);
    if (!board)
        board = BoardT::Create();
    board->GetNode().SetActive(true);
    Screen* shown = Dialogs::ShowDialog<Screen>(prefab, makeMediator(board), dialog_mode::Main | dialog_mode::NoBg);
    screen = shown;
    if (shown)
        shown->SetSection(Ref<Node>(section));
    return shown;
}

/// Closes the section's screen and clears and hides its board, which stays for the next visit.
template <class Screen, class BoardT>
void HideScreenOverBoard(Node& section, Ref<Screen>& screen, Ref<BoardT>& board) {
    if (screen)
        screen->WeakClose();
    screen = nullptr;
    if (board) {
        board->ClearBoard();
        board->GetNode().SetActive(false);
    }
    section.SetActive(false);
}

} // namespace vm::game
