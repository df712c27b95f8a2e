#pragma once

#include "engine/ui/builder.h"
#include "game/shell/game_env.h"

namespace vm::game {

class CameraManager;
class FakeRewardedVideoDialog;
class FixedCameraFrameView;
class ScreenBlocker;
class TutorialPanel;
class HudButtonsLeftPanel;
class HudButtonsRightPanel;
class LightManager;
class MainMenuPanel;
class PostProcessingManager;

/// A section that takes the back key itself.
class IBackClickHandler {
public:
    virtual ~IBackClickHandler() = default;
    virtual void OnBackClick() = 0;
};

/// A section that has no screen of its own yet: a page that names it, with the settings at hand. Back goes to the
/// castle, and from the castle asks whether to quit.
class SectionScreen : public Component, public IGameSection, public IBackClickHandler {
public:
    SectionScreen(GameSectionId id, std::string titleKey) : _id(id), _titleKey(std::move(titleKey)) {}

    ui::Element Build();
    GameSectionId GetSectionId() const override { return _id; }
    Task<> ShowSection(int variance) override;
    void HideSection() override;
    void OnBackClick() override;

    Ref<PushButton> SettingsButton;
    Ref<HudButtonsLeftPanel> LeftPanel;
    Ref<HudButtonsRightPanel> RightPanel;

protected:
    void OnCreated() override;

private:
    GameSectionId _id;
    std::string _titleKey;
};

/// The root of the game's screens. It hands them to the facade when the scene is made, and starts the game when the
/// loading screen has done its part. An exception after that ends in an alert whose button quits.
class Main : public Component {
public:
    Main();
    ~Main() override;

    ui::Element Build();

    static Main* Instance;
    const std::string& ABTestingGroup() const { return _abTestingGroup; }
    MainMenuPanel* Menu() const;
    FakeRewardedVideoDialog* FakeVideo() const;

    void PreloadComplete(std::string abGroup, const std::function<void()>& beginGame);
    /// The phone's back button, which is Escape here.
    void OnBackClick();

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void HandleLog(const std::string& condition, const std::string& stackTrace);
    void ShowErrorAlert(const std::string& condition);
    void FitCamera();
    void OpenScreen(int screen);

    std::vector<Ref<SectionScreen>> _sections;
    Ref<class BoardCombat> _combat;
    Ref<class EditorSection> _editor;
    Ref<class RegionMap> _region;
    Ref<class CastleSection> _castle;
    Ref<class BarracksMap> _barracks;
    Ref<Node> _dialogUI;
    Ref<Node> _safeArea, _safeTopLine, _safeBottomLine;
    Ref<Node> _infoUI;
    Ref<MainMenuPanel> _menu;
    Ref<FakeRewardedVideoDialog> _fakeVideo;
    Ref<FixedCameraFrameView> _frame;
    Ref<ScreenBlocker> _screenBlocker;
    Ref<TutorialPanel> _tutorial;
    Ref<Image> _uiLoader;
    static constexpr float UILoaderTurnSeconds = 1.2f;
    Ref<Node> _hintUI;
    NodeRef _camera;
    std::unique_ptr<LightManager> _light;
    std::unique_ptr<PostProcessingManager> _post;
    std::string _abTestingGroup;
    bool _alertShown = false;
};

} // namespace vm::game
