/*
 * Shows the intro as two stacked image layers that take turns. Assign resets the state, hands out
 * a task and puts up the first image; each press of the next button then raises
 * WaitForAnimationTask with a new PlayChangeImage. Going past the last frame or skipping ends in
 * Finish, which completes the task and hides the node, and OnDisabled then drops the pictures and
 * the source.
 */
#include "game/shell/preloader_intro.h"

#include "engine/tween/tween.h"
#include "kit/lang.h"
#include "rules/game_rules.h"

namespace vm::game {
namespace {

constexpr float FadeSeconds = 0.5f;

std::string FramePicture(int frame) {
    return fmt::format("Intro/{}", frame);
}

std::string FrameCaption(int frame) {
    return fmt::format("intro_caption_{}", frame);
}

} // namespace

ui::Element PreloaderIntro::Build() {
    using namespace ui;
    return Box({
                   Solid(theme::Night).Hittable(),
                   Box({Picture({}, Image::Fit::Cover).Name("IntroLayer2").Bind(_layer2),
                        Picture({}, Image::Fit::Cover).Name("IntroLayer1").Bind(_layer1)}),
                   SafeBox({
                       Panel(theme::Parchment, {Label(theme::InkBody).Name("IntroCaption").Bind(_caption)})
                           .Width(940)
                           .HugHeight()
                           .At(anchor::Bottom, 0, 330),
                       Button("bt_intro_next").Name("IntroNext").Bind(_next).At(anchor::Bottom, 0, 150),
                       Button("bt_intro_skip", theme::Quiet)
                           .Name("IntroSkip")
                           .Bind(_skip)
                           .At(anchor::TopRight, -40, -40),
                   }),
               })
        .Name("Intro");
}

void PreloaderIntro::OnCreated() {
    _next->Clicked.Add(this, [this] { NextImageButton(); });
    _skip->Clicked.Add(this, [this] { Skip(); });
}

void PreloaderIntro::OnDisabled() {
    _layer1->SetSprite(nullptr);
    _layer2->SetSprite(nullptr);
    _source.reset();
}

Task<> PreloaderIntro::Assign() {
    GetNode().SetActive(true);
    _source.emplace();
    // Taken now because OnDisabled drops the source, while the caller still needs the task.
    const Task<> done = _source->GetTask();
    _frame = 0;
    _buttonsActive = false;
    _next->GetNode().SetActive(false);
    _skip->GetNode().SetActive(false);
    // The images are painted from recipes, so they are ready at once: the first shows now.
    NextImageButton();
    return done;
}

void PreloaderIntro::NextImageButton() {
    if (WaitForAnimationTask.ListenerCount() == 0)
        return;
    WaitForAnimationTask(PlayChangeImage());
}

Task<> PreloaderIntro::PlayChangeImage() {
    // Stays off until the fade has ended, so a quick second press cannot swap layers that are
    // still fading.
    _next->SetInteractable(false);
    ++_frame;
    SendFact("ShowImage");
    // Assign shows frame 1 and three presses lead to frame 4; the fourth press makes it 5 and
    // finishes.
    if (_frame > TotalFrames) {
        Finish("Finish");
        co_return;
    }
    // Frame 1 goes on the first layer, frame 2 on the second, frame 3 on the first again.
    const bool odd = _frame % 2 == 1;
    Ref<Image> target = odd ? _layer1 : _layer2;
    Ref<Image> old = odd ? _layer2 : _layer1;
    _caption->SetText(Lang::GetString(FrameCaption(_frame)));
    target->SetSpriteByKey(FramePicture(_frame));
    target->SetColor(Color::White());
    if (!std::exchange(_buttonsActive, true)) {
        _next->GetNode().SetActive(true);
        _skip->GetNode().SetActive(true);
    }
    // The old image lies on top and fades away over the new one, which then becomes the top layer.
    Tweens::Fade(Ref<Graphic>(*old), 0, FadeSeconds).SetOwner(this).OnComplete([this, target, old] {
        target->GetNode().SetAsLastSibling();
        old->SetSprite(nullptr);
        // The fade left this layer at alpha 0, so its colour is restored for its next use.
        old->SetColor(Color::White());
        _next->SetInteractable(true);
    });
    co_return;
}

void PreloaderIntro::Skip() {
    Finish("Skip");
}

void PreloaderIntro::Finish(std::string_view fact) {
    // Completed before the node is hidden: OnDisabled resets _source, and the waiting start-up
    // would otherwise never go on.
    if (_source)
        _source->SetResult();
    GetNode().SetActive(false);
    SendFact(fact);
}

void PreloaderIntro::SendFact(std::string_view action) const {
    GameRules::SendFactToStat("Intro", action, {{"frame", std::to_string(_frame)}});
}

} // namespace vm::game
