#pragma once

#include "base/event.h"
#include "engine/scene/component.h"
#include "engine/ui/builder.h"

#include <string_view>

namespace vm {
class TextLabel;
} // namespace vm

namespace vm::game {

/// The player's gold, and crystals where they matter, over a screen. Only one is meant to show at a time: each
/// announces when it comes and goes, and the combat screen hides its own while a dialog over it shows another.
class ResourcesGlobalPanel : public Component {
public:
    struct Options {
        /// The gold and the crystals follow the player's stock by themselves; otherwise the owner sets them.
        bool autoRefreshGold = false;
        bool showCrystalPanel = false;
        bool autoRefreshCrystal = false;
        /// Steps aside while any other panel shows, and comes back when it goes: the combat screen's own panel.
        bool yieldToOthers = false;
    };

    ResourcesGlobalPanel() = default;
    explicit ResourcesGlobalPanel(Options options) : _options(options) {}

    ui::Element Build();

    static Event<ResourcesGlobalPanel&>& Enabled();
    static Event<ResourcesGlobalPanel&>& Disabled();

    /// Shows the player's stock of a kind on a label.
    static void RefreshText(TextLabel& label, std::string_view kind);
    TextLabel& GoldText() const { return *m_GoldText; }
    TextLabel& CrystalText() const { return *m_CrystalText; }
    bool IsCrystalShown() const;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void OnCostChanged(const std::string& kind, int value);

    Options _options;
    Ref<Node> m_GoldPanel, m_CrystalPanel;
    Ref<TextLabel> m_GoldText, m_CrystalText;
    Connection _costs, _othersShown, _othersHidden;
};

} // namespace vm::game
