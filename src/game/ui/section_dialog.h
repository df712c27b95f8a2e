#pragma once

#include "game/ui/base_dialog.h"

namespace vm::game {

/// The dialog of a whole game section: a main dialog that shows its section's objects while it is drawn.
class SectionDialog : public BaseDialog {
public:
    /// Shown at once unless the dialog still waits for its image.
    SectionDialog& SetSection(Ref<Node> section);
    Ref<Node> Section() const { return _section; }

    void OnShow() override;
    void OnPause(bool paused) override;
    void OnRemove() override;

private:
    Ref<Node> _section;
};

} // namespace vm::game
