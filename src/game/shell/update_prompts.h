#pragma once

#include "base/task.h"
#include "engine/ui/builder.h"
#include "kit/quorvane.h"

namespace vm::game {

/// The prompt over the loading screen that a newer version of the game exists. A required update has no way on.
class UpdateAppDialog : public Component {
public:
    ui::Element Build();

    /// Shows the prompt for a required or recommended update and completes the source when the player goes on; any
    /// other status completes it at once.
    void TryShow(UpdateStatus status, CompletionSource<> source);
    void ContinueGame();
    void Hide();

protected:
    void OnCreated() override;

private:
    std::optional<CompletionSource<>> _source;
    Ref<TextLabel> _desc;
    Ref<PushButton> _update, _later, _cheatContinue;
};

/// The prompt that the game's content could not be made ready, with a retry.
class UpdateErrorDialog : public Component {
public:
    ui::Element Build();

    void Show(std::function<void()> retry);
    void Hide();

protected:
    void OnCreated() override;

private:
    void OnUpdateClicked();

    std::function<void()> _retry;
    Ref<PushButton> _update;
};

} // namespace vm::game
