#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/ui/builder.h"

namespace vm::game {

/// The picture story of the first launch: full-screen images that cross-fade one into the next, with a button to go on
/// and one to skip the rest.
class PreloaderIntro : public Component {
public:
    static constexpr int TotalFrames = 4;

    ui::Element Build();

    /// Shows the story from its first image; the task ends when it is finished or skipped.
    Task<> Assign();
    void NextImageButton();
    void Skip();
    int Frame() const { return _frame; }

    /// Raised with each image change, for the loading screen to wait on. Without a listener the button does nothing.
    Event<Task<>> WaitForAnimationTask;

protected:
    void OnCreated() override;
    void OnDisabled() override;

private:
    Task<> PlayChangeImage();
    void Finish(std::string_view fact);
    void SendFact(std::string_view action) const;

    Ref<Image> _layer1, _layer2;
    Ref<TextLabel> _caption;
    Ref<PushButton> _next, _skip;
    int _frame = 0;
    std::optional<CompletionSource<>> _source;
    bool _buttonsActive = false;
};

} // namespace vm::game
