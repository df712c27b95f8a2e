#pragma once

#include "base/preferences.h"
#include "engine/scene/scene.h"
#include "engine/text/text_label.h"
#include "game/ui/ui_factory.h"
#include "kit/storage/filesystem.h"
#include "rules/config/conf.h"
#include "rules/game_session.h"
#include "support/engine/ui_fixture.h"
#include "support/rules/player_fixture.h"

#include <memory>
#include <optional>
#include <string>

namespace vm::test {

/// The rules launched over the small tables, with the preferences in a file of the sandbox and the test's area as the
/// canvas that panels, hints and flying texts go to.
class SmallLaunchTest : public UiTest {
protected:
    SmallLaunchTest() {
        Preferences::Open(sandbox.folder / "preferences.json");
        LoadSmallTables();
        Launch(session, save);
        game::UIFactory::CanvasRoot() = *area;
        game::UIFactory::InfoUI() = *area;
    }
    ~SmallLaunchTest() override {
        game::UIFactory::Reset();
        session.reset();
        Conf::Reset();
    }

    /// The text that flies up, or empty when none does.
    static std::string FlyingText() {
        const Node* node = Scene::Find("FlightText");
        const TextLabel* label = node ? node->GetInChildren<TextLabel>() : nullptr;
        return label ? label->GetText() : std::string();
    }

    std::shared_ptr<kit::MemoryFilesystem> save = std::make_shared<kit::MemoryFilesystem>();
    std::optional<GameSession> session;
    /// Where the game's canvas is.
    Node* area = &Area();
};

} // namespace vm::test
