/*
 * Builds a loading screen and turns a progress fraction into the visible width of a bar. The gold
 * fill keeps its full size inside a mask, and progress changes only the mask's right padding. The
 * panel listens to the content manager from being enabled until being disabled; choosing the
 * picture is a separate step, made by calling Show.
 */
#include "game/ui/load_panel.h"

#include "base/random.h"
#include "engine/assets/catalogue.h"
#include "engine/ui/canvas.h"
#include "game/content/game_content_manager.h"

namespace vm::game {

ui::Element LoadPanel::Build() {
    using namespace ui;
    const Element fill = Picture(theme::art::BarFill).Tint(theme::Gold).Stretch(Insets::All(5)).Name("Fill");
    const Element bar = Picture(theme::art::BarTrack)
                            .Add({Box({fill}).With<RectMask>().Stretch().Name("Progress").Bind(m_Progress)})
                            .Height(theme::BarHeight)
                            .FillWidth()
                            .Name("Bar");
    return Box({Picture("", Image::Fit::Cover).Stretch().Name("Background").Bind(m_Background),
                Picture(theme::art::Fade).Tint(theme::Night).Span({0, 0}, {1, 0.3f}).Name("Shade"),
                SafeBox({Column({Label("lb_loading", theme::Heading).Name("ProgressLabel").Bind(m_ProgressLabel), bar})
                             .Gap(theme::Gap)
                             .Pad(Insets::Sides(theme::Gap * 4, theme::Gap))
                             .DockBottom(0, theme::Gap * 10)})
                    .Stretch()})
        .Hittable()
        .Name("LoadPanel");
}

void LoadPanel::Show() {
    // A view's own draw, so that the rules' sequence is the same with and without a screen.
    const int index = Random::ForViews().Next(static_cast<int>(m_BackgroundSprites.size()));
    const std::string& key = m_BackgroundSprites.at(static_cast<std::size_t>(index));
    // A key that the catalogue does not have leaves the previous picture in place.
    if (auto sprite = Catalogue::Find<Sprite>(key))
        m_Background->SetSprite(std::move(sprite));
}

void LoadPanel::MeasureBar() {
    progressBarW = m_Progress->GetNode().Size().x;
}

void LoadPanel::OnStart() {
    MeasureBar();
}

void LoadPanel::OnEnabled() {
    // Without a manager there is no subscription, and the bar stays as it was.
    if (GameContentManager* manager = GameContentManager::Instance())
        _listening =
            manager->LoadingProgress.Subscribe([this](float fraction, const std::string*) { OnProgress(fraction); });
}

void LoadPanel::OnDisabled() {
    // The handler captures this, so the connection is given up here rather than kept while the
    // panel is disabled.
    _listening = Connection();
}

void LoadPanel::OnProgress(float fraction) {
    // A width still unknown at OnStart is measured again here. With a width of 0 the padding would
    // be 0 at any fraction, and the bar would look full.
    if (progressBarW <= 0)
        MeasureBar();
    // With a width of 400 and a fraction of 0.25 the right padding is 300, which leaves the left
    // 100 visible.
    m_Progress->Padding = {0, 0, progressBarW - progressBarW * fraction, 0};
}

} // namespace vm::game
