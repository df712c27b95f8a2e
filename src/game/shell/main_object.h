#pragma once

#include "engine/ui/builder.h"
#include "game/shell/game_env.h"

namespace vm::game {

/// A section that has no screen of its own yet: a page that names it.
class SectionScreen : public Component, public IGameSection {
public:
    SectionScreen(GameSectionId id, std::string titleKey) : _id(id), _titleKey(std::move(titleKey)) {}

    ui::Element Build();
    GameSectionId GetSectionId() const override { return _id; }
    Task<> ShowSection(int variance) override;
    void HideSection() override;

private:
    GameSectionId _id;
    std::string _titleKey;
};

/// The root of the game's screens. It hands them to the facade when the scene is made, and starts the game when the
/// loading screen has done its part. An exception after that ends in an alert whose button quits.
class Main : public Component {
public:
    ui::Element Build();

    static Main* Instance;
    const std::string& ABTestingGroup() const { return _abTestingGroup; }

    void PreloadComplete(std::string abGroup, const std::function<void()>& beginGame);

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void HandleLog(const std::string& condition, const std::string& stackTrace);
    void ShowErrorAlert(const std::string& condition);

    std::vector<Ref<SectionScreen>> _sections;
    Ref<class BoardCombat> _combat;
    Ref<Node> _dialogUI;
    std::string _abTestingGroup;
    bool _alertShown = false;
};

} // namespace vm::game
