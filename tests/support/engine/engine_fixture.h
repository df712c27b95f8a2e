#pragma once

#include "engine/scene/prefab.h"
#include "support/base/sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm::test {

/// A sandbox with an empty scene, no assets and no sound, torn down again after the test.
class EngineSandbox : public Sandbox {
public:
    EngineSandbox();
    ~EngineSandbox();

    /// Runs that many frames of a sixtieth of a second.
    static void Frames(int count = 1);
};

/// Empties the scene before the test's own members go, since hooks may still write to them.
struct EngineTest : testing::Test, EngineSandbox {
    void TearDown() override;
};

/// Writes each hook that it runs to a shared journal, as "name:hook".
class HookRecorder : public Component {
public:
    HookRecorder(std::string name, std::vector<std::string>& journal) : _name(std::move(name)), _journal(journal) {}

protected:
    void OnCreated() override { Write("created"); }
    void OnEnabled() override { Write("enabled"); }
    void OnStart() override { Write("start"); }
    void OnDisabled() override { Write("disabled"); }
    void OnDestroyed() override { Write("destroyed"); }
    void OnUpdate() override { Write("update"); }
    void OnLateUpdate() override { Write("late"); }

private:
    void Write(const char* hook) { _journal.push_back(_name + ":" + hook); }

    std::string _name;
    std::vector<std::string>& _journal;
};

/// A node of that size, its bottom left corner at that point of its parent.
Node& Placed(Node& parent, std::string name, Vec2 corner, Vec2 size);

} // namespace vm::test
