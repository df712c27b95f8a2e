#pragma once

#include "base/event.h"
#include "engine/input/pointer.h"
#include "engine/ui/controls.h"

#include <any>
#include <optional>
#include <string>

namespace vm::game {

/// Something above a button that turns its number into an action: normally the dialog, whose mediator switches on it.
class IButtonVariance {
public:
    virtual ~IButtonVariance() = default;
    virtual void OnButtonVariance(int variance, const std::any& data) = 0;
};

/// A button that hands its number and data to the nearest receiver above it instead of running a handler of its own.
class UIButton : public PushButton, public IRaycastFilter {
public:
    /// 0 hands nothing on.
    int Variance = 0;
    std::any Data;
    std::string StringData;
    int IntData = 0;
    /// Played once on every click, when set.
    std::string ClickSound;

    /// Asks the parents, nearest first, for a receiver; the button's own node is not asked.
    void EmitVariance(int variance, const std::any& data);
    /// A key by default; with isKey false the text as it stands.
    void ChangeTitle(const std::string& value, bool isKey = true);

    bool IsRaycastLocationValid(Vec2 screenPoint) const override;

protected:
    void OnCreated() override;

private:
    void OnClick();
};

/// A tap handler for any node; with IsOnce it goes after its first tap.
class ClickComponent : public Component, public IClickHandler {
public:
    std::function<void()> ClickHandler;
    bool IsOnce = false;
    void OnPointerClick(PointerEvent& event) override;

protected:
    void OnDestroyed() override { ClickHandler = nullptr; }
};

} // namespace vm::game
