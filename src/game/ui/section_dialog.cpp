/*
 * Ties the visibility of a section's node to the life of its dialog: pausing hides the node,
 * resuming shows it, and removal hides it and lets it go.
 */
#include "game/ui/section_dialog.h"

namespace vm::game {

SectionDialog& SectionDialog::SetSection(Ref<Node> section) {
    _section = std::move(section);
    if (_section)
        _section->SetActive(Activity != DialogActivity::AssetsWait);
    return *this;
}

void SectionDialog::OnShow() {
    // The flag is set before the base method runs, so that the base already sees a main dialog.
    Mode |= dialog_mode::Main;
    BaseDialog::OnShow();
}

void SectionDialog::OnPause(bool paused) {
    if (_section)
        _section->SetActive(!paused);
}

void SectionDialog::OnRemove() {
    // The node is hidden while the reference still holds it; once that is cleared, a later OnPause
    // does nothing.
    if (_section) {
        _section->SetActive(false);
        _section = {};
    }
    BaseDialog::OnRemove();
}

} // namespace vm::game
