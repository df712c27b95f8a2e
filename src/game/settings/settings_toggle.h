#pragma once

#include "base/event.h"
#include "engine/scene/component.h"
#include "engine/ui/builder.h"

#include <optional>
#include <string>
#include <vector>

namespace vm::game {

/// A switch of two or three positions, some of which may be locked: a row of handles with a selector over the active
/// one and a bar filled up to it. Tapping the active handle moves to its neighbour at either end.
class SettingsToggle : public Component {
public:
    explicit SettingsToggle(int handleCount = 2) : _handleCount(handleCount) {}

    ui::Element Build();

    /// Null locks every handle.
    void Assign(int activeIndex, const std::optional<std::vector<bool>>& locked);
    int ActiveIndex() const { return _activeIndex; }
    bool IsLocked(int index) const;
    int HandleCount() const { return _handleCount; }

    /// Raised on every tap that reaches a handle, locked or not: (toggle, handle, whether it is locked).
    Event<SettingsToggle&, int, bool> Clicked;

    /// What a tap on a handle or on the selector does.
    void ClickHandle(int index);
    void ClickSelector();

    Ref<PushButton> Handle(int index) const { return _handles.at(static_cast<std::size_t>(index)); }
    Ref<PushButton> Selector() const { return _selector; }
    Ref<Image> Filler() const { return _filler; }
    /// The sprite key that the handle's image shows.
    const std::string& HandleSprite(int index) const { return _handleSprites.at(static_cast<std::size_t>(index)); }

    static constexpr const char* EmptyHandleSprite = "UI/Theme/lock";
    static constexpr const char* FilledHandleSprite = "UI/Theme/medallion";
    static constexpr float HandleStep = 200;

protected:
    void OnCreated() override;

private:
    std::optional<int> NextHandle(int index) const;
    void Apply(int index);
    void Refresh();
    float HandleX(int index) const;

    int _handleCount;
    int _activeIndex = 0;
    std::vector<bool> _isLockedArr;
    Ref<Image> _filler;
    std::vector<Ref<PushButton>> _handles;
    std::vector<Ref<Image>> _handleImages;
    std::vector<std::string> _handleSprites;
    Ref<PushButton> _selector;
};

} // namespace vm::game
