#pragma once

#include "base/event.h"
#include "engine/ui/builder.h"

#include <string>
#include <vector>

namespace vm {
class RectMask;
}

namespace vm::game {

/// The full-screen panel shown while a section's content loads: a picture drawn at random and a bar that follows the
/// content manager's progress.
class LoadPanel : public Component {
public:
    ui::Element Build();

    /// Keys of the pictures that it chooses from; there is at least one.
    std::vector<std::string> m_BackgroundSprites{"Intro/1", "Intro/2", "Intro/3", "Intro/4"};

    /// Chooses the picture.
    void Show();
    /// The bar shows this part of its width from the left; the value is not clamped.
    void OnProgress(float fraction);

    Image& Background() const { return *m_Background; }
    RectMask& Progress() const { return *m_Progress; }
    TextLabel& ProgressLabel() const { return *m_ProgressLabel; }
    float ProgressBarWidth() const { return progressBarW; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnStart() override;

private:
    void MeasureBar();

    Ref<Image> m_Background;
    Ref<TextLabel> m_ProgressLabel;
    Ref<RectMask> m_Progress;
    float progressBarW = 0;
    Connection _listening;
};

} // namespace vm::game
