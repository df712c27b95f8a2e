#pragma once

#include "base/frame_loop.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "engine/assets/catalogue.h"
#include "engine/scene/scene.h"
#include "engine/scene/screen.h"
#include "game/shell/game_env.h"
#include "game/shell/preloader.h"
#include "game/shell/preloader_intro.h"
#include "game/shell/shell.h"
#include "kit/quorvane.h"
#include "rules/game_rules.h"
#include "rules/save/save_manager.h"
#include "support/base/sandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace vm::game {

/// Whole launches of the game on its own server, from an empty data folder at a phone's size. Unless told otherwise,
/// the player has passed the first fight the moment the save has loaded, so that launches land in the castle.
class GameLaunchTest : public testing::Test, public test::Sandbox {
protected:
    GameLaunchTest() {
        Quorvane::Reset();
        Screen::SetSize({540, 960});
        Preferences::Open(folder / "preferences.json");
        Catalogue::Open(Paths::Content());
        PastFirstFight() = true;
    }
    ~GameLaunchTest() override {
        StopGame();
        Scene::Reset();
        FrameLoop::Reset();
        Catalogue::Reset();
        Quorvane::Reset();
    }

    /// False keeps a new player's first fight and its tutorial.
    static bool& PastFirstFight() {
        static bool past = true;
        return past;
    }

    static void Frame() {
        FrameLoop::Tick(1.0 / 30);
        if (PastFirstFight() && SaveManager::HasInstance() && SaveManager::Instance().IsLoaded() &&
            GameRules::TutorialFlagIncomplete(TutorialFlag::InitGame))
            GameRules::CompleteTutorialFlag(TutorialFlag::InitGame);
    }

    static bool PlayUntil(const std::function<bool()>& done, double seconds = 60) {
        for (double played = 0; played < seconds; played += 1.0 / 30) {
            Frame();
            if (done())
                return true;
        }
        return false;
    }

    static void Play(double seconds) {
        PlayUntil([] { return false; }, seconds);
    }

    /// Starts the game and plays past the loading screen and the comic into the first section.
    static void Launch() {
        StartGame({});
        ASSERT_TRUE(PlayUntil([] {
            PreloaderIntro* intro =
                Preloader::Instance ? Preloader::Instance->GetNode().GetInChildren<PreloaderIntro>() : nullptr;
            if (intro && intro->GetNode().IsActiveInHierarchy())
                intro->Skip();
            return Preloader::Instance == nullptr && GameEnv::CurrentSection() != nullptr;
        })) << "the game did not reach its first section";
        Play(1);
    }

    /// Closes the game and opens it again on the same data folder.
    static void Relaunch() {
        StopGame();
        Scene::Reset();
        Launch();
    }

    /// The node of that name under root; a missing one fails the test with its name.
    static Node& Named(const Node& root, const std::string& name) {
        Node* node = root.Find(name);
        if (!node)
            throw std::runtime_error("no node " + name);
        return *node;
    }
};

} // namespace vm::game
